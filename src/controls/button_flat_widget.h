#pragma once

#include "controls/surface_button.h"

#include <QString>

class TextWidget;
class IconWidget;

struct ButtonFlatOptions {
    ThemeColor color = {};
    int width = 0;  // 0: as wide as the content
    int height = 0; // 0: as high as the content
    bool outlined = false;
    int iconSize = 20;
};

// An icon and a label on a transparent button: the action buttons of every app bar. Inner spacing
// 10, corners 3, label 15 pixels weight 500; icon and label in the colour (the primary colour when
// none is given). Outlined adds a border 2 wide in that colour (the outline colour when none is given).
// An empty label shows the icon alone.
class ButtonFlatWidget : public SurfaceButton {
    Q_OBJECT
public:
    using Options = ButtonFlatOptions;

    ButtonFlatWidget(const QString &label, const QString &icon, Tap onTap, Options options = {},
                     QWidget *parent = nullptr);

    TextWidget *label() const { return m_label; }
    IconWidget *icon() const { return m_icon; }
    QColor effectiveColor() const;

private:
    TextWidget *m_label;
    IconWidget *m_icon;
    Options m_options;
};
