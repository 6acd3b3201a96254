#pragma once

#include "controls/theme_color.h"

#include <QAbstractButton>
#include <QHBoxLayout>

#include <functional>

// The clickable surface under every button of the console: a background with rounded corners and an
// optional border, a hover and pressed highlight, a focus ring when reached by the keyboard, and a
// row of content controls that let the mouse through to it. Enter and Space press it too.
class SurfaceButton : public QAbstractButton {
    Q_OBJECT
public:
    using Tap = std::function<void()>;

    explicit SurfaceButton(QWidget *parent = nullptr);

    // The content row; controls added here are made transparent for the mouse.
    QHBoxLayout *row() const { return m_row; }
    void addContent(QWidget *content, int stretch = 0, Qt::Alignment alignment = {});

    void setOnTap(Tap tap);
    void setBackground(ThemeColor color);
    void setRadius(int radius);
    void setBorder(ThemeColor color, int width);
    // The highlight while pressed; unset: the surface-variant colour.
    void setPressedColor(ThemeColor color);
    // The highlight under the mouse; unset: the on-surface colour at 8 %.
    void setHoverColor(ThemeColor color);
    void setPadding(int horizontal, int vertical);
    void setPadding(const QMargins &margins);

    ThemeColor background() const { return m_background; }
    int radius() const { return m_radius; }
    int borderWidth() const { return m_borderWidth; }
    QColor effectiveBorderColor() const { return m_border.resolve(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Paints background, highlight and border; subclasses that draw more call it first.
    void paintSurface(QPainter &painter);

private:
    QHBoxLayout *m_row;
    Tap m_tap;
    ThemeColor m_background;
    ThemeColor m_border;
    ThemeColor m_pressed;
    ThemeColor m_hover;
    int m_radius = 0;
    int m_borderWidth = 0;
    bool m_keyboardFocus = false;
};
