#pragma once

#include "controls/icon_widget.h"
#include "controls/theme_color.h"

// A Material icon whose colour follows the theme when the colour is a theme role.
IconWidget *themedIcon(const QString &name, int size, ThemeColor color, QWidget *parent = nullptr);
