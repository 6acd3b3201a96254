#pragma once

#include "qshop.pb.h"

#include <QAbstractListModel>
#include <QList>

// The project list's items as a model for the grid. It reads the controller's list and follows it
// with sync(): pages appended to the same list become inserted rows, an emptied list a reset.
class ProdGridModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        AliasRole,
        TagsRole, // with every "," shown as " | "
        SaleRole,
        StockRole,
        StatRole,
        CoverUrlRole,
    };

    explicit ProdGridModel(const QList<qshop::GoodsItem> *items, QObject *parent = nullptr);

    // After the list changed: epoch is the controller's list epoch (raised whenever it was emptied).
    void sync(quint64 epoch);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const qshop::GoodsItem *item(int row) const;

    // "a,b,c" → "a | b | c"
    static QString tagsText(const QString &tags);

private:
    const QList<qshop::GoodsItem> *m_items;
    int m_rows = 0;
    quint64 m_epoch = 0;
};
