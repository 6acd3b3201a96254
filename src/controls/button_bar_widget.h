#pragma once

#include "controls/surface_button.h"

#include <QString>

class TextWidget;
class ButtonWidget;

enum class ButtonBarWidgetType {
    drop, // a text filling the row and a red delete icon at its end
};

// A full-width row button.
class ButtonBarWidget : public SurfaceButton {
    Q_OBJECT
public:
    // 50 high, inner spacing 16 across and 10 down: the text (15 pixels, weight 500, in the colour)
    // then a red "delete forever" icon of 22 that runs onDelete; elsewhere the row runs onTap.
    static ButtonBarWidget *drop(const QString &text, ThemeColor color, Tap onDelete, Tap onTap,
                                 QWidget *parent = nullptr);

    ButtonBarWidgetType kind() const { return m_kind; }
    TextWidget *label() const { return m_label; }
    // The delete icon button (objectName "drop_delete").
    ButtonWidget *deleteButton() const { return m_delete; }

private:
    ButtonBarWidget(ButtonBarWidgetType kind, QWidget *parent);

    ButtonBarWidgetType m_kind;
    TextWidget *m_label = nullptr;
    ButtonWidget *m_delete = nullptr;
};
