#pragma once

#include "controls/paged_records_model.h"
#include "quser.pb.h"

#include <QAbstractListModel>

// A user's health cards, one row per card (DisplayRole: the title; kCardIdRole: the card id).
class UserCardsModel final : public PagedRecordsModel<quser::CardInfo, QAbstractListModel, SameMessage> {
    Q_OBJECT
public:
    static constexpr int kCardIdRole = Qt::UserRole + 1;

    using PagedRecordsModel::PagedRecordsModel;

    const quser::CardInfo *card(const QModelIndex &index) const { return recordAt(index); }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
