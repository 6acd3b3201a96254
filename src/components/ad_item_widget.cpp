/*
 * Wraps a one-entry AdListView so a single placement row gets the same painting, hover and click
 * handling as the lists. The row-less callbacks are adapted to the list's row-taking ones. The
 * widget's height is fixed to one row plus its divider line.
 */
#include "components/ad_item_widget.h"

#include "components/ad_list_model.h"

#include <QVBoxLayout>

namespace {
// Turns a callback without a row into one that ignores the row. An empty callback stays empty, so
// the list's run() still skips it.
std::function<void(int)> ignoringRow(std::function<void()> callback)
{
    if (!callback)
        return {};
    return [callback = std::move(callback)](int) { callback(); };
}
} // namespace

AdItemWidget::AdItemWidget(const AdEntry &entry, double ratio, Callbacks callbacks, QWidget *parent) : QWidget(parent)
{
    AdListView::Options options;
    options.ratio = ratio;
    options.dividers = true;
    options.onState = ignoringRow(std::move(callbacks.onState));
    options.onUp = ignoringRow(std::move(callbacks.onUp));
    options.onDown = ignoringRow(std::move(callbacks.onDown));
    options.onDelete = ignoringRow(std::move(callbacks.onDelete));
    m_list = new AdListView(std::move(options));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Passing true reloads the pictures even when the entry is the same.
    m_list->setEntries({entry}, true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_list);
    // kHeight + 1 matches the delegate's row size when dividers are on.
    setFixedHeight(AdItemRow::kHeight + 1);
}

AdEntry AdItemWidget::entry() const
{
    return m_list->listModel()->entry(0);
}

void AdItemWidget::setEntry(const AdEntry &entry)
{
    m_list->setEntries({entry}, true);
}
