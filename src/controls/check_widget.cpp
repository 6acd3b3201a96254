/*
 * Check boxes and radio buttons built on SurfaceButton. An empty fixed-size child reserves the
 * mark's space in the row, and the button's paintEvent draws the mark centred in that child's
 * geometry after painting the surface. Hover and press show a round halo in the primary colour,
 * because SurfaceButton's own highlights are set to transparent. Neither control changes its state
 * on a tap: CheckWidget waits for setValue, and RadioWidget reports its value and waits for
 * setGroupValue.
 */
#include "controls/check_widget.h"

#include "controls/text_widget.h"
#include "ui/app_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The space the mark takes in the row; the mark itself is drawn by the row.
QWidget *markSpace(int side)
{
    auto *w = new QWidget;
    w->setFixedSize(side, side);
    // Translucent so the button surface painted behind the mark shows through.
    w->setAttribute(Qt::WA_TranslucentBackground);
    return w;
}

void paintHalo(QPainter &p, const QRectF &mark, bool down, bool hovered)
{
    if (!down && !hovered)
        return;
    QColor halo = AppColors::primary();
    // A press is twice as strong as a hover. The halo reaches 6 pixels beyond the mark on every
    // side.
    halo.setAlphaF(down ? 0.2f : 0.1f);
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(mark.center(), mark.width() / 2 + 6, mark.height() / 2 + 6);
}

QColor idleMarkColor()
{
    QColor c = AppColors::onSurface();
    // The unselected mark uses the text colour at 60% opacity.
    c.setAlphaF(0.6f);
    return c;
}

} // namespace

CheckWidget::CheckWidget(const QString &label, bool value, Tap onTap, QWidget *parent)
    : SurfaceButton(parent), m_box(markSpace(32)), m_label(new TextWidget(label, 15, 500)), m_value(value)
{
    row()->setSpacing(4);
    addContent(m_box, 0, Qt::AlignVCenter);
    addContent(m_label, 0, Qt::AlignVCenter);
    row()->addStretch();
    setText(label);
    setHoverColor(Qt::transparent);
    setPressedColor(Qt::transparent);
    setRadius(4);
    setOnTap(std::move(onTap));
    // The state is stated for accessibility because the tick itself is only painted.
    setAccessibleDescription(value ? QStringLiteral("checked") : QStringLiteral("unchecked"));
}

void CheckWidget::setValue(bool value)
{
    // An equal value returns early, skipping both the repaint and the description update.
    if (value == m_value)
        return;
    m_value = value;
    setAccessibleDescription(value ? QStringLiteral("checked") : QStringLiteral("unchecked"));
    update();
}

void CheckWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintSurface(p);
    const QRectF space = m_box->geometry();
    // An 18 by 18 mark centred in the 32-pixel space leaves 7 pixels around it, enough for the
    // 6-pixel halo.
    const QRectF box(space.center() - QPointF(9, 9), QSizeF(18, 18));
    paintHalo(p, box, isDown(), underMouse());
    if (m_value) {
        QPainterPath path;
        path.addRoundedRect(box, 2, 2);
        p.fillPath(path, AppColors::primary());
        QPen tick(AppColors::onPrimary(), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        p.setPen(tick);
        p.setBrush(Qt::NoBrush);
        const QPointF o = box.topLeft();
        p.drawPolyline(QPolygonF{o + QPointF(4, 9.5), o + QPointF(7.5, 13), o + QPointF(14, 5.5)});
    } else {
        p.setPen(QPen(idleMarkColor(), 2));
        p.setBrush(Qt::NoBrush);
        // Inset by 1 so the 2-pixel pen stays inside the 18-pixel box.
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    }
}

RadioWidget::RadioWidget(const QString &label, QVariant value, QVariant groupValue, Changed onChanged, QWidget *parent)
    : SurfaceButton(parent), m_mark(markSpace(20)), m_label(new TextWidget(label, 15, 500)), m_value(std::move(value)),
      m_groupValue(std::move(groupValue))
{
    row()->setSpacing(6);
    setPadding(QMargins(2, 0, 2, 0));
    addContent(m_mark, 0, Qt::AlignVCenter);
    addContent(m_label, 0, Qt::AlignVCenter);
    row()->addStretch();
    setText(label);
    setHoverColor(Qt::transparent);
    setPressedColor(Qt::transparent);
    setRadius(4);
    setFixedHeight(32);
    // A tap reports the button's own value, and the selection changes only when the owner calls
    // setGroupValue. An empty onChanged makes the tap do nothing.
    setOnTap([this, onChanged = std::move(onChanged)] {
        if (onChanged)
            onChanged(m_value);
    });
}

void RadioWidget::setGroupValue(const QVariant &groupValue)
{
    m_groupValue = groupValue;
    update();
}

void RadioWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintSurface(p);
    const QRectF space = m_mark->geometry();
    // The 18-pixel ring is centred in the 20-pixel space, so the halo spills past that space into
    // the padding around it.
    const QRectF ring(space.center() - QPointF(9, 9), QSizeF(18, 18));
    paintHalo(p, ring, isDown(), underMouse());
    paintRadioMark(p, ring, isSelected());
}

void paintRadioMark(QPainter &p, const QRectF &ring, bool selected)
{
    const QColor color = selected ? AppColors::primary() : idleMarkColor();
    // save and restore let item delegates call this without losing their own pen, brush and render
    // hints.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring.adjusted(1, 1, -1, -1));
    if (selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // A dot of radius 5 in the ring's centre marks the selection.
        p.drawEllipse(ring.center(), 5, 5);
    }
    p.restore();
}
