/*
 * Places layout items in lines of text order: arrange walks the items with a running x and y and a
 * pending line, and when an item would cross the right edge it flushes that line, placing each
 * item vertically centred in the line's height. setGeometry calls arrange to place the items;
 * heightForWidth calls it with place false, only to measure. The layout owns its items and deletes
 * them when destroyed.
 */
#include "controls/flow_layout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget *parent, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpacing(hSpacing), m_vSpacing(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt answers null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // The minimum is the largest single item's minimum, since any item may end up alone on its own
    // line.
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool place) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    QList<QPair<QLayoutItem *, QPoint>> line;
    // flush reads lineHeight of the line just finished, so it must run before lineHeight is reset
    // for the next line.
    const auto flush = [&] {
        if (place)
            for (const auto &[item, at] : line) {
                const QSize size = item->sizeHint();
                item->setGeometry(QRect(QPoint(at.x(), at.y() + (lineHeight - size.height()) / 2), size));
            }
        line.clear();
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // The x > area.x() test keeps an item wider than the area alone on its line instead of
        // leaving an empty line before it. Example: area 0 to 99, x at 60 after a 52-wide item and
        // 8 spacing; a 50-wide item would end at 110, past 100, so it wraps.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            flush();
            x = area.x();
            y += lineHeight + m_vSpacing;
            lineHeight = 0;
        }
        line.append({item, QPoint(x, y)});
        x += size.width() + m_hSpacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    flush();
    // y + lineHeight is the bottom of the last line; less rect.y() and plus the bottom margin
    // gives the height from rect's top, top margin included.
    return y + lineHeight - rect.y() + m.bottom();
}
