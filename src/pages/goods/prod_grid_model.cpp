/*
 * Presents a goods list that lives elsewhere as a flat Qt list model. It reads the list through a
 * pointer and keeps its own row count. sync() brings that count up to the list's size: it inserts
 * the new tail rows, or it resets everything when the epoch changed or the list got shorter.
 * data() maps each role onto one field of the item, and roleNames() publishes the same roles under
 * short names.
 */
#include "pages/goods/prod_grid_model.h"

#include "models/logo_info.h"

ProdGridModel::ProdGridModel(const QList<qshop::GoodsItem> *items, QObject *parent)
    : QAbstractListModel(parent), m_items(items)
{
}

void ProdGridModel::sync(quint64 epoch)
{
    const int now = int(m_items->size());
    // The same epoch with no shrink means rows were only appended. With 20 rows known and 40 now,
    // rows 20 to 39 are inserted. A new epoch or a shorter list resets the model instead.
    if (epoch == m_epoch && now >= m_rows) {
        if (now > m_rows) {
            beginInsertRows({}, m_rows, now - 1);
            m_rows = now;
            endInsertRows();
        }
        return;
    }
    beginResetModel();
    m_epoch = epoch;
    m_rows = now;
    endResetModel();
}

int ProdGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

const qshop::GoodsItem *ProdGridModel::item(int row) const
{
    // Checks both the model's count and the list's actual size, because the list can change before
    // sync() catches up.
    if (row < 0 || row >= m_rows || row >= m_items->size())
        return nullptr;
    return &m_items->at(row);
}

QString ProdGridModel::tagsText(const QString &tags)
{
    QString out = tags;
    return out.replace(QLatin1Char(','), QStringLiteral(" | "));
}

QVariant ProdGridModel::data(const QModelIndex &index, int role) const
{
    const qshop::GoodsItem *g = index.isValid() ? item(index.row()) : nullptr;
    if (!g)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case AliasRole:
        return QString::fromStdString(g->alias());
    case Qt::ToolTipRole:
        return QString::fromStdString(g->alias()) + QLatin1Char('\n') + QString::fromStdString(g->intro());
    case IdRole:
        return qint64(g->id());
    case TagsRole:
        return tagsText(QString::fromStdString(g->tags()));
    case SaleRole:
        return qint64(g->sale());
    case StockRole:
        return qint64(g->stock());
    case StatRole:
        return qint64(g->stat());
    case CoverUrlRole:
        // The cover URL is built from the item's id alone; no other field of the item is used.
        return LogoInfo(QelOss::goods, g->id()).url();
    default:
        return {};
    }
}

QHash<int, QByteArray> ProdGridModel::roleNames() const
{
    return {{AliasRole, "alias"}, {IdRole, "id"},       {TagsRole, "tags"},        {SaleRole, "sale"},
            {StockRole, "stock"}, {StatRole, "stat"}, {CoverUrlRole, "coverUrl"}};
}
