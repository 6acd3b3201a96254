#pragma once

#include "controls/paged_records_model.h"
#include "qshop.pb.h"

#include <QAbstractTableModel>

// The reviews of a project as a table: the author's picture and name, the kind, the score, the
// comment, the attached pictures, the time and a delete button. Cells are described for
// ItemCellDelegate; the pictures column for ProdStarPicturesDelegate (PictureUrlsRole).
class ProdStarModel final : public PagedRecordsModel<qshop::StarInfo, QAbstractTableModel, SameMessage> {
    Q_OBJECT
public:
    enum Column { avatar, author, kind, hat, body, pictures, time, del, kColumns };
    static constexpr int kStarIdRole = Qt::UserRole + 1;
    static constexpr int kPictureUrlsRole = Qt::UserRole + 2; // QStringList
    static constexpr int kAvatarSide = 60;

    using PagedRecordsModel::PagedRecordsModel;

    qint64 starId(int row) const;
    int rowOf(qint64 starId) const;
    // Widths of the columns (the comment takes what is left).
    static int columnWidth(int column);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
