/*
 * Presents the index controller's list for the selected tab as a nine-column table, reading each
 * cell from the controller's records on demand instead of keeping its own copies. sync compares
 * the controller's tab, list epoch and row count with those last shown. When only the count grew,
 * it announces the new rows as an insertion; otherwise it resets the model. m_rows, not the
 * controller's list size, is what the view sees, so rows that arrive are invisible until sync
 * runs.
 */
#include "pages/requ/requ_list_model.h"

#include "i18n/fixed_texts.h"
#include "models/requ_codes.h"
#include "pages/requ/requ_index_controller.h"
#include "utils/time_util.h"

RequListModel::RequListModel(RequIndexController *controller, QObject *parent)
    : QAbstractTableModel(parent), m_controller(controller)
{
    sync();
}

void RequListModel::sync()
{
    if (!m_controller)
        return;
    const int tab = m_controller->tabIndex;
    const quint64 generation = m_controller->listEpoch();
    const int rows = int(m_controller->lists.at(size_t(tab)).size());
    // Example: tab 0, epoch 3 and 20 rows shown; a second page brings the list to 40 with the same
    // epoch, so rows 20..39 are inserted. A shorter list, another tab or a new epoch falls through
    // to the reset below.
    if (tab == m_tab && generation == m_generation && rows >= m_rows) {
        // The lists only grow between first pages: what arrived goes below.
        if (rows > m_rows) {
            beginInsertRows({}, m_rows, rows - 1);
            m_rows = rows;
            endInsertRows();
        }
        return;
    }
    beginResetModel();
    m_tab = tab;
    m_generation = generation;
    m_rows = rows;
    endResetModel();
}

int RequListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int RequListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

const qcart::RequInfo *RequListModel::requAt(int row) const
{
    // m_rows bounds the row even when the controller's list has grown since the last sync; the
    // size check below covers a list that has shrunk.
    if (!m_controller || row < 0 || row >= m_rows)
        return nullptr;
    const QList<RequIndexController::Requ> &list = m_controller->lists.at(size_t(m_tab));
    return row < list.size() ? list.at(row).get() : nullptr;
}

QVariant RequListModel::data(const QModelIndex &index, int role) const
{
    // The tool tip repeats the cell's text, so a value cut off by its column can still be read in
    // full.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const qcart::RequInfo *r = requAt(index.row());
    if (!r)
        return {};
    switch (index.column()) {
    case 0:
        return RequCodes::flowLabel(r->act());
    case 1:
        return QString::fromStdString(r->sn());
    case 2:
        return TimeUtil::getTime(r->createat(), TimeUtil::kDefaultPattern);
    case 3:
        return QString::fromStdString(r->buyer());
    case 4:
        return QString::fromStdString(r->alias());
    case 5:
        return QString::number(r->num());
    case 6:
        return QString::fromStdString(r->shop());
    case 7:
        return RequCodes::deliveryLabel(r->exp());
    case 8:
        return RequCodes::statusLabel(r->stat());
    default:
        return {};
    }
}

QVariant RequListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal sections 0..8 have headers; anything else gets an empty variant.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return {};
    if (role == Qt::DisplayRole) {
        static const char *const titles[kColumns] = {"类型", "单号", "创建时间", "申请人", "项目",
                                                     "数量", "商家", "配送",     "状态"};
        return fixedText(titles[section]);
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}
