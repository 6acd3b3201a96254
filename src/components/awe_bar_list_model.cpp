/*
 * Holds the bar lines and the one selected row, and serves them to views through the display,
 * tooltip, kind and selected roles.
 */
#include "components/awe_bar_list_model.h"

void AweBarListModel::setRows(QList<Row> rows, int selected)
{
    // An out-of-range selected, also on an empty list, becomes -1.
    if (selected < 0 || selected >= rows.size())
        selected = -1;
    if (rows.size() == m_rows.size()) {
        // Same number of lines: change them in place, so the view keeps its scroll position.
        const int oldSelected = m_selected;
        const QList<Row> old = std::exchange(m_rows, std::move(rows));
        m_selected = selected;
        // A row is refreshed when its contents changed or it gains or loses the selection; e.g.
        // moving the selection from 2 to 4 over equal rows refreshes rows 2 and 4 only.
        for (int i = 0; i < m_rows.size(); ++i)
            if (old.at(i) != m_rows.at(i) || i == oldSelected || i == selected)
                emit dataChanged(index(i), index(i));
        return;
    }
    // A different count resets the model, which invalidates every index the views hold.
    beginResetModel();
    m_rows = std::move(rows);
    m_selected = selected;
    endResetModel();
}

int AweBarListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AweBarListModel::data(const QModelIndex &index, int role) const
{
    // Invalid indexes and indexes with a parent give an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return row.label;
    case KindRole:
        return row.kind ? QVariant(*row.kind) : QVariant();
    case SelectedRole:
        return index.row() == m_selected;
    default:
        return {};
    }
}
