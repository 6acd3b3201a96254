/*
 * Draws a switch from QAbstractButton's checkable state: clicks and Space come from the base
 * class, and each paint reads isChecked() afresh.
 */
#include "components/toggle_switch.h"

#include "ui/app_theme.h"

#include <QKeyEvent>
#include <QPainter>

ToggleSwitch::ToggleSwitch(bool on, QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setChecked(on);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Fixed to 44x26, the size the geometry in paintEvent assumes.
    setFixedSize(sizeHint());
    connect(&AppTheme::instance(), &AppTheme::changed, this, qOverload<>(&QWidget::update));
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 40x18 track; a radius of half its height gives round ends.
    const QRectF track = QRectF(rect()).adjusted(2, 4, -2, -4);
    QColor trackColor = isChecked() ? AppColors::primary() : AppColors::outline();
    trackColor.setAlphaF(isChecked() ? 0.5f : 0.35f);
    p.setPen(hasFocus() ? QPen(AppColors::primary(), 1.5) : QPen(Qt::NoPen));
    p.setBrush(trackColor);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The thumb is 22 px across and sits at x 2 when off or 20 when on, so it overhangs the track
    // above and below.
    const qreal d = height() - 4;
    const QRectF thumb(isChecked() ? width() - d - 2 : 2, 2, d, d);
    p.setPen(QPen(QColor(0, 0, 0, 40), 1));
    p.setBrush(isChecked() ? AppColors::primary() : QColor(Qt::white));
    p.drawEllipse(thumb);
}

void ToggleSwitch::keyPressEvent(QKeyEvent *event)
{
    // click() toggles and emits the same signals as a mouse click; all other keys, Space included,
    // go to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
