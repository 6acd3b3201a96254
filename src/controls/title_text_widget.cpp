/*
 * Shows a title and a value as two fixed-width text widgets in one top-aligned row, the title
 * right-aligned and the value left-aligned, with a stretch taking any spare width; setValue
 * replaces only the value's text.
 */
#include "controls/title_text_widget.h"

#include "controls/text_widget.h"

#include <QHBoxLayout>

TitleTextWidget::TitleTextWidget(const QString &title, int titleWidth, const QString &value, int valueWidth,
                                 QWidget *parent)
    : QWidget(parent), m_title(new TextWidget(title, 15, 500)), m_value(new TextWidget(value, 15, 500))
{
    m_title->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_title->setFixedWidth(titleWidth);
    m_value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_value->setFixedWidth(valueWidth);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 5, 0, 0);
    row->setSpacing(10);
    row->addWidget(m_title, 0, Qt::AlignTop);
    row->addWidget(m_value, 0, Qt::AlignTop);
    // The stretch keeps both boxes at their fixed widths on the left when the row is wider than
    // they need.
    row->addStretch();
}

void TitleTextWidget::setValue(const QString &value)
{
    m_value->setText(value);
}
