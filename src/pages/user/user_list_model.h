#pragma once

#include "controls/paged_records_model.h"
#include "quser.pb.h"

#include <QAbstractTableModel>
#include <QList>

// The user rows as a table: avatar, nickname, gender, account, certification (in its colour), the
// approve button of a pending check, self-registered or on someone's behalf, registration and
// last sign-in times, account state, and the ban or activate button. Cells are described for
// ItemCellDelegate.
class UserListModel final : public PagedRecordsModel<quser::UserItem, QAbstractTableModel, SameMessage> {
    Q_OBJECT
public:
    enum Column { avatar, nick, gender, acct, cert, review, inviter, createAt, last, stat, action, kColumns };
    // What a row's button does.
    enum class Action { none, approve, enable, disable };
    static constexpr int kUserIdRole = Qt::UserRole + 1;
    static constexpr int kAvatarSide = 52;

    using PagedRecordsModel::PagedRecordsModel;

    // Takes the controller's rows (see setRecords).
    void setUsers(const QList<quser::UserItem> &users) { setRecords(users); }
    const QList<quser::UserItem> &users() const { return records(); }
    qint64 userId(int row) const;
    // The action of a button cell (review or action column); none elsewhere.
    Action actionAt(const QModelIndex &index) const;
    // The same for a user's record and a column; the button's label.
    static Action actionOf(const quser::UserItem &user, int column);
    static QString actionLabel(Action action);
    // The record drawn in a row, or null.
    const quser::UserItem *user(const QModelIndex &index) const { return recordAt(index); }

    // The width of a column's title and the cell it spans (title plus the 10 between cells).
    static int titleWidth(int column);
    static int columnWidth(int column);

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(const quser::UserItem &user, int column) const;
};
