#pragma once

// Small pieces shared by the health-data views and editors.

#include "controls/surface_button.h"
#include "controls/theme_color.h"

#include <QString>

class QWidget;

namespace awe_parts {

// Width of the labels before the editors' inputs, the same in every editor so that they line up.
inline constexpr int kTitleWidth = 60;

// The fixed blue of branch marks and filter buttons.
ThemeColor blue();

// An outlined button with an icon before its text (border in the outline colour, radius 4, 32 high).
SurfaceButton *outlinedButton(const QString &icon, const QString &text, SurfaceButton::Tap onTap,
                              ThemeColor color = ColorRole::primary, int weight = 500, QWidget *parent = nullptr);

// A red circled-minus button that removes something at once.
SurfaceButton *removeButton(SurfaceButton::Tap onTap, int size = 22, QWidget *parent = nullptr);

// A plain icon button of the given width in the colour.
SurfaceButton *iconButton(const QString &icon, int iconSize, int width, ThemeColor color, SurfaceButton::Tap onTap,
                          QWidget *parent = nullptr);

// Empties a layout: its widgets leave at once and are deleted when control returns to the event
// loop (one of them may be running the tap that asked for this); nested layouts are emptied too.
void clearLayout(class QLayout *layout);

} // namespace awe_parts
