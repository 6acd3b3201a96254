#pragma once

#include "controls/surface_button.h"

#include <QString>
#include <QVariant>

#include <functional>

class TextWidget;

// A check box in the primary colour followed by its label (15 pixels, weight 500). It shows the value
// it is given; tapping the box or the label calls onTap, and the owner flips its own value.
class CheckWidget : public SurfaceButton {
    Q_OBJECT
public:
    CheckWidget(const QString &label, bool value, Tap onTap, QWidget *parent = nullptr);

    bool value() const { return m_value; }
    void setValue(bool value);
    TextWidget *label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_box;
    TextWidget *m_label;
    bool m_value;
};

// A radio button in the primary colour followed by its label (15 pixels, weight 500), 32 high. It is
// on when its value equals the group value; tapping the button or the label calls onChanged with
// the button's value.
class RadioWidget : public SurfaceButton {
    Q_OBJECT
public:
    using Changed = std::function<void(const QVariant &value)>;

    RadioWidget(const QString &label, QVariant value, QVariant groupValue, Changed onChanged,
                QWidget *parent = nullptr);

    QVariant value() const { return m_value; }
    QVariant groupValue() const { return m_groupValue; }
    void setGroupValue(const QVariant &groupValue);
    bool isSelected() const { return m_value == m_groupValue; }
    TextWidget *label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_mark;
    TextWidget *m_label;
    QVariant m_value;
    QVariant m_groupValue;
};

// The ring of a radio button in ring (18 across in the widget), filled when selected; item
// delegates that draw radio buttons use it too.
void paintRadioMark(class QPainter &painter, const QRectF &ring, bool selected);
