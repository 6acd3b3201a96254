#pragma once

#include "controls/surface_button.h"

#include <QString>

class TextWidget;

enum class ButtonWidgetType {
    primary,          // text on the primary colour, the given size, radius 6
    textFilled,       // text on a given colour with a given radius
    textRoundFilled,  // text on a given colour, 60 × 36, radius 5
    iconText,         // icon, 5, text in green
    iconTextOutlined, // icon, 5, text, the given width × 40, no visible border
    textIcon,         // text, 5, an icon control, 60 × 32
    icon,             // an icon control alone
};

// A flat button (no elevation, no minimum size) in one of the kinds the screens use. The pressed
// highlight is the surface-variant colour, except for primary, which darkens its own colour.
class ButtonWidget : public SurfaceButton {
    Q_OBJECT
public:
    static ButtonWidget *primary(const QString &text, int width, int height, Tap onTap, ThemeColor color = {},
                                 QWidget *parent = nullptr);
    static ButtonWidget *textFilled(const QString &text, ThemeColor background, ThemeColor textColor, int radius,
                                    Tap onTap, QWidget *parent = nullptr);
    static ButtonWidget *textRoundFilled(const QString &text, ThemeColor background, Tap onTap,
                                         QWidget *parent = nullptr);
    // icon: a Material icon name.
    static ButtonWidget *iconText(const QString &icon, const QString &text, Tap onTap, QWidget *parent = nullptr);
    static ButtonWidget *iconTextOutlined(const QString &icon, const QString &text, Tap onTap, int width,
                                          ThemeColor textColor = {}, int weight = 500, QWidget *parent = nullptr);
    // The button takes ownership of the icon control.
    static ButtonWidget *textIcon(const QString &text, QWidget *icon, Tap onTap, ThemeColor textColor = {},
                                  QWidget *parent = nullptr);
    static ButtonWidget *icon(QWidget *icon, Tap onTap, ThemeColor background = {}, QWidget *parent = nullptr);

    ButtonWidgetType kind() const { return m_kind; }
    // The label, or null for the icon kind.
    TextWidget *label() const { return m_label; }
    void setLabelText(const QString &text);

private:
    ButtonWidget(ButtonWidgetType kind, QWidget *parent);
    TextWidget *addLabel(const QString &text, int size, int weight, ThemeColor color);

    ButtonWidgetType m_kind;
    TextWidget *m_label = nullptr;
};
