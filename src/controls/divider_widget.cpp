/*
 * Paints a full-width strip of fixed height in the theme's outline colour at a quarter alpha,
 * repainting whenever the theme signals a change so the colour follows it.
 */
#include "controls/divider_widget.h"

#include "ui/app_theme.h"

#include <QPainter>

DividerWidget::DividerWidget(int height, QWidget *parent) : QWidget(parent)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&AppTheme::instance(), &AppTheme::changed, this, qOverload<>(&QWidget::update));
}

void DividerWidget::paintEvent(QPaintEvent *)
{
    QColor c = AppColors::outline();
    c.setAlphaF(0.25f);
    QPainter(this).fillRect(rect(), c);
}
