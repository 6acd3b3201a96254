/*
 * Implements the rounded, clickable surface that buttons are built on. paintSurface stacks the
 * background, a pressed or hover overlay, the border, the keyboard focus ring and a disabled veil,
 * in that order. Content widgets go into a horizontal row layout and ignore the mouse, so the
 * button itself gets every press. A click runs the tap callback, and Return or Enter animates a
 * click.
 */
#include "controls/surface_button.h"

#include "ui/app_theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

// m_row is created with this as parent, so it becomes the button's layout.
SurfaceButton::SurfaceButton(QWidget *parent) : QAbstractButton(parent), m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // An unset tap makes clicks do nothing beyond the clicked signal.
        if (m_tap)
            m_tap();
    });
    connect(&AppTheme::instance(), &AppTheme::changed, this, qOverload<>(&QWidget::update));
}

void SurfaceButton::addContent(QWidget *content, int stretch, Qt::Alignment alignment)
{
    // Without this, a press on an icon or label would go to that child and the button would never
    // see it.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_row->addWidget(content, stretch, alignment);
}

void SurfaceButton::setOnTap(Tap tap)
{
    m_tap = std::move(tap);
}

void SurfaceButton::setBackground(ThemeColor color)
{
    m_background = color;
    update();
}

void SurfaceButton::setRadius(int radius)
{
    m_radius = radius;
    update();
}

void SurfaceButton::setBorder(ThemeColor color, int width)
{
    m_border = color;
    m_borderWidth = width;
    update();
}

void SurfaceButton::setPressedColor(ThemeColor color)
{
    // There is no repaint here; the colour only shows while pressed, and paints when that state
    // changes.
    m_pressed = color;
}

void SurfaceButton::setHoverColor(ThemeColor color)
{
    m_hover = color;
}

void SurfaceButton::setPadding(int horizontal, int vertical)
{
    m_row->setContentsMargins(horizontal, vertical, horizontal, vertical);
}

void SurfaceButton::setPadding(const QMargins &margins)
{
    m_row->setContentsMargins(margins);
}

void SurfaceButton::paintSurface(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Insetting by half the border width keeps the stroke inside the widget; a 2-pixel border
    // insets each side by 1.
    const qreal inset = m_borderWidth / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath shape;
    shape.addRoundedRect(box, m_radius, m_radius);

    const QColor bg = m_background.resolve();
    // An invalid or fully transparent background leaves the area unpainted.
    if (bg.isValid() && bg.alpha() > 0)
        p.fillPath(shape, bg);
    if (isEnabled()) {
        QColor overlay;
        // Pressed takes precedence over hover; each falls back to its default colour when unset.
        if (isDown())
            overlay = m_pressed.orElse(ColorRole::surfaceVariant).resolve();
        else if (underMouse())
            overlay = m_hover.isSet() ? m_hover.resolve() : ThemeColor(ColorRole::onSurface).resolve(0.08);
        if (overlay.isValid())
            p.fillPath(shape, overlay);
    }
    if (m_borderWidth > 0) {
        const QColor border = m_border.resolve();
        if (border.isValid() && border.alpha() > 0) {
            p.setPen(QPen(border, m_borderWidth));
            p.setBrush(Qt::NoBrush);
            p.drawPath(shape);
        }
    }
    // The ring shows only for focus gained by Tab or Backtab; its corner radius is at least 2, so
    // square buttons still get rounded corners.
    if (hasFocus() && m_keyboardFocus) {
        p.setPen(QPen(AppColors::primary(), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), qMax(2, m_radius), qMax(2, m_radius));
    }
    // The veil is painted last, so it dims the background, the border and the ring alike.
    if (!isEnabled()) {
        QColor veil = AppColors::background();
        veil.setAlphaF(0.45f);
        p.fillPath(shape, veil);
    }
}

void SurfaceButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintSurface(p);
}

void SurfaceButton::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeat is ignored, so holding Return does not click again and again; other keys, Space
    // included, go to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SurfaceButton::focusInEvent(QFocusEvent *event)
{
    // Records whether focus came from the keyboard, which decides whether the focus ring is drawn.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void SurfaceButton::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}
