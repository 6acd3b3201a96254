/*
 * Draws a round button holding one icon. A translucent disc in the icon colour marks hover, press
 * or keyboard focus, and the icon's name is drawn in the icon font. The button repaints on
 * AppTheme::changed, so an invalid colour picks up the new outline colour.
 */
#include "ui/glyph_button.h"

#include "ui/app_theme.h"

#include <QPainter>

GlyphButton::GlyphButton(const QString &icon, int iconSize, QColor color, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon), m_iconSize(iconSize), m_color(std::move(color))
{
    setCursor(Qt::PointingHandCursor);
    // Tab focus only, so a click does not move the keyboard focus onto the button.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(icon);
    connect(&AppTheme::instance(), &AppTheme::changed, this, qOverload<>(&QWidget::update));
}

void GlyphButton::setIcon(const QString &icon)
{
    m_icon = icon;
    setAccessibleName(icon);
    update();
}

void GlyphButton::setIconSize(int size)
{
    m_iconSize = size;
    updateGeometry();
    update();
}

void GlyphButton::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize GlyphButton::sizeHint() const
{
    // 18 px of padding around the icon: an 18-px icon gives a 36 by 36 button.
    const int side = m_iconSize + 18;
    return {side, side};
}

void GlyphButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_color.isValid() ? m_color : AppColors::outline();
    if (m_hover || isDown() || hasFocus()) {
        QColor wash = color;
        // Alpha 46 of 255 while pressed and 26 for hover or focus.
        wash.setAlpha(isDown() ? 46 : 26);
        p.setPen(Qt::NoPen);
        p.setBrush(wash);
        p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    }
    QColor ink = color;
    // Disabled icons are drawn at 38% opacity, replacing whatever alpha the colour had.
    if (!isEnabled())
        ink.setAlphaF(0.38);
    p.setPen(ink);
    p.setFont(AppTextStyles::iconFont(m_iconSize));
    p.drawText(rect(), Qt::AlignCenter, m_icon);
}

void GlyphButton::enterEvent(QEnterEvent *event)
{
    // m_hover is read by paintEvent to decide whether the disc is drawn.
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GlyphButton::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}
