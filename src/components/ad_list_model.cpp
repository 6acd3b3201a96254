/*
 * Exposes a list of AdEntry values as a flat Qt list model. It serves display text, a tooltip and
 * four custom roles read straight from each entry, and names those roles for role-based access.
 * Replacing the list resets the whole model.
 */
#include "components/ad_list_model.h"

#include "components/ad_item_row.h"

int AdListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant AdListModel::data(const QModelIndex &index, int role) const
{
    // checkIndex rejects invalid indexes and child indexes, so data() only reads rows of this flat
    // list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AdEntry &e = m_entries[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return e.alias;
    case Qt::ToolTipRole:
        // The tooltip shows the name, the tags and the state text on separate lines, using the
        // same texts as the painted row.
        return e.alias + QLatin1Char('\n') + AdItemRow::tagsText(e.tags) + QLatin1Char('\n') +
               AdItemRow::stateText(e);
    case IdRole:
        return e.id;
    case ProjectRole:
        return e.oid;
    case TagsRole:
        return e.tags;
    case OnlineRole:
        return e.online();
    default:
        return {};
    }
}

QHash<int, QByteArray> AdListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "id");
    names.insert(ProjectRole, "project");
    names.insert(TagsRole, "tags");
    names.insert(OnlineRole, "online");
    return names;
}

bool AdListModel::setEntries(const QList<AdEntry> &entries)
{
    // An equal list skips the reset, so views keep their current row and scroll position instead
    // of rebuilding.
    if (entries == m_entries)
        return false;
    beginResetModel();
    m_entries = entries;
    endResetModel();
    return true;
}
