#include "components/requ_item_delegate.h"

#include "ui/app_theme.h"

#include <QPainter>

void RequItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    const QRect cell = option.rect;
    if (option.state & QStyle::State_Selected)
        painter->fillRect(cell, AppColors::lightBlue());
    const QFont font = AppTextStyles::font(14);
    painter->setFont(font);
    painter->setPen(AppColors::onSurface());
    const QRect textBox = cell.adjusted(0, 0, -kCellSpacing, -1);
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(text, Qt::ElideRight, textBox.width()));
    QColor divider = AppColors::outline();
    divider.setAlphaF(0.25f);
    painter->setPen(divider);
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    painter->restore();
}

QSize RequItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(index)
    return {option.rect.width(), kRowHeight};
}
