/*
 * Paints list cells in one fixed font, caching the elided form of each text per column width so
 * repainting the same rows skips measuring them again.
 */
#include "components/requ_item_delegate.h"

#include "ui/app_theme.h"

#include <QPainter>

namespace {
// Enough for many screens of rows; beyond it the kept texts start over.
constexpr int kKeptTexts = 8192;
} // namespace

RequItemDelegate::RequItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent), m_font(AppTextStyles::font(14)), m_metrics(m_font)
{
}

const QString &RequItemDelegate::fitted(const QString &text, int width) const
{
    // Width digits never contain the separator, so the first separator always ends the width: 120
    // and "ab" give "120", separator, "ab", and no other pair shares that key.
    const QString key = QString::number(width) + QLatin1Char('\x1f') + text;
    auto it = m_fitted.constFind(key);
    if (it != m_fitted.cend())
        return *it;
    // Clearing everything at kKeptTexts bounds memory; the returned reference must be used before
    // the next call, as a later insert or clear can move or drop it.
    if (m_fitted.size() >= kKeptTexts)
        m_fitted.clear();
    return *m_fitted.insert(key, m_metrics.elidedText(text, Qt::ElideRight, width));
}

void RequItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect cell = option.rect;
    if (option.state & QStyle::State_Selected)
        painter->fillRect(cell, AppColors::lightBlue());
    // Leaves kCellSpacing free on the right as the gap before the next cell and one pixel at the
    // bottom for the divider.
    const QRect box = cell.adjusted(0, 0, -kCellSpacing, -1);
    painter->setFont(m_font);
    painter->setPen(AppColors::onSurface());
    painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                      fitted(index.data(Qt::DisplayRole).toString(), box.width()));
    QColor divider = AppColors::outline();
    divider.setAlphaF(0.25f);
    painter->setPen(divider);
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
}

QSize RequItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Every row has the same fixed height, and the width is taken from the option.
    Q_UNUSED(index)
    return {option.rect.width(), kRowHeight};
}
