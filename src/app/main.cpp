#include "app/app_services.h"
#include "app/font_files.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    preferDesktopFontFiles();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qel-console"));
    QApplication::setOrganizationName(QStringLiteral("qel"));
    QApplication::setApplicationDisplayName(QStringLiteral("管理后台"));
    // The window manager matches the window with the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("qel-console"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Qel admin console"));
    parser.addHelpOption();
    const QCommandLineOption configOption(QStringLiteral("config"), QStringLiteral("Settings file (INI)."),
                                          QStringLiteral("FILE"));
    parser.addOption(configOption);
    parser.process(app);

    AppServices services(AppSettings::load(parser.value(configOption)));
    QTimer::singleShot(0, &app, [&services] { services.start(); });
    const int code = QApplication::exec();
    // Preferences and tokens are written as they change. Once the screens are gone the process ends
    // at once: the network library would otherwise wait for connection attempts still under way.
    services.closeScreens();
    std::fflush(nullptr);
    std::_Exit(code);
}
