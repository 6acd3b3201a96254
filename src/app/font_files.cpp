/*
 * Loads the system's font configuration, adds a rule rejecting WOFF and WOFF2 files, and makes the
 * result current only when the rule parses and the font set builds.
 */
#include "app/font_files.h"

#include <fontconfig/fontconfig.h>

void preferDesktopFontFiles()
{
    static const char kRejectWebFonts[] =
        "<?xml version=\"1.0\"?><fontconfig><selectfont><rejectfont>"
        "<glob>*.woff</glob><glob>*.woff2</glob>"
        "</rejectfont></selectfont></fontconfig>";
    // The loaded configuration already holds the system's own files; the rule is added on top.
    FcConfig *config = FcInitLoadConfig();
    if (!config)
        return;
    // Without the rule the system's own configuration stays as it is.
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(kRejectWebFonts), FcFalse)
        && FcConfigBuildFonts(config))
        FcConfigSetCurrent(config);
    FcConfigDestroy(config);
}
