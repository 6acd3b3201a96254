#pragma once

#include "models/ad_entry.h"

#include <QAbstractListModel>
#include <QList>

// The entries of a promotion list, one row each. Display: the project's name; the roles below give
// the rest.
class AdListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, ProjectRole, TagsRole, OnlineRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<AdEntry> &entries() const { return m_entries; }
    AdEntry entry(int row) const { return m_entries.value(row); }
    // Replaces the rows; false (and nothing signalled) when they are the same.
    bool setEntries(const QList<AdEntry> &entries);

private:
    QList<AdEntry> m_entries;
};
