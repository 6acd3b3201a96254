/*
 * Presents the paged user records as an eleven-column table for ItemCellDelegate. Each cell is
 * either text or, in the review and action columns, a button whose kind actionOf picks from the
 * user's cert and stat. data derives every role of a cell from that one choice of action, so the
 * label, colour, icon and button width stay consistent. The static width helpers size the columns
 * from a fixed table, and headerData supplies the titles in the same column order.
 */
#include "pages/user/user_list_model.h"

#include "components/hd_user_widget.h"
#include "controls/avatar_widget.h"
#include "controls/item_cell_delegate.h"
#include "i18n/fixed_texts.h"
#include "models/logo_info.h"
#include "pages/user/user_index_controller.h"
#include "ui/app_theme.h"
#include "utils/time_util.h"

#include <QColor>

namespace {

// One title width per Column, in enum order; a column added to the enum needs its width added at
// the same position.
constexpr int kTitleWidths[UserListModel::kColumns] = {52, 160, 60, 200, 100, 120, 100, 200, 180, 70, 120};
constexpr int kButtonWidth = 100;

} // namespace

int UserListModel::titleWidth(int column)
{
    // Columns outside 0 to kColumns−1 get width 0.
    return column >= 0 && column < kColumns ? kTitleWidths[column] : 0;
}

int UserListModel::columnWidth(int column)
{
    // For example, nick spans 160 plus ItemCellDelegate::kCellSpacing.
    return titleWidth(column) + ItemCellDelegate::kCellSpacing;
}

qint64 UserListModel::userId(int row) const
{
    // A row outside the records gives id 0.
    return row >= 0 && row < users().size() ? users()[row].id() : 0;
}

UserListModel::Action UserListModel::actionAt(const QModelIndex &index) const
{
    const quser::UserItem *found = recordAt(index);
    return found ? actionOf(*found, index.column()) : Action::none;
}

UserListModel::Action UserListModel::actionOf(const quser::UserItem &user, int column)
{
    // The review column gets a button only when canApprove accepts the cert. The action column
    // always gets one: stat −1 offers enable and every other stat offers disable.
    if (column == review)
        return UserIndexController::canApprove(user.cert()) ? Action::approve : Action::none;
    if (column == action)
        return user.stat() == -1 ? Action::enable : Action::disable;
    return Action::none;
}

QString UserListModel::actionLabel(Action action)
{
    switch (action) {
    case Action::approve:
        return fixedText("审核通过");
    case Action::enable:
        return fixedText("激活");
    case Action::disable:
        return fixedText("禁用");
    case Action::none:
        break;
    }
    return {};
}

int UserListModel::columnCount(const QModelIndex &parent) const
{
    // Only the invisible root has columns, which keeps the model flat.
    return parent.isValid() ? 0 : kColumns;
}

// avatar, review and action have no text, so they fall to the empty default.
QString UserListModel::text(const quser::UserItem &user, int column) const
{
    switch (column) {
    case nick:
        return QString::fromStdString(user.nick());
    case gender:
        return HDUserWidget::genderLabel(user.gender());
    case acct:
        return QString::fromStdString(user.acct());
    case cert:
        return UserIndexController::certLabel(user.cert());
    case inviter:
        return UserIndexController::inviterLabel(user.inviter());
    case createAt:
        return TimeUtil::getTime(user.createat());
    case last:
        return TimeUtil::getTime(user.last());
    case stat:
        return UserIndexController::statLabel(user.stat());
    default:
        return {};
    }
}

QVariant UserListModel::data(const QModelIndex &index, int role) const
{
    const quser::UserItem *found = recordAt(index);
    if (!found)
        return {};
    const quser::UserItem &user = *found;
    const int column = index.column();
    // The action is worked out once and drives all the roles below.
    const Action act = actionAt(index);
    switch (role) {
    case Qt::DisplayRole:
        // Button cells show their label in place of text. A review cell without a button shows
        // nothing.
        return act == Action::none ? text(user, column) : actionLabel(act);
    case Qt::ToolTipRole:
        return column == nick || column == acct ? QVariant(text(user, column)) : QVariant();
    case Qt::ForegroundRole:
        // The cert column and the approve button share the cert colour. An invalid colour means no
        // override, so the view's default applies.
        if (column == cert || act == Action::approve) {
            const QColor color = UserIndexController::certColor(user.cert());
            return color.isValid() ? QVariant(color) : QVariant();
        }
        if (act == Action::enable)
            return AppColors::green();
        if (act == Action::disable)
            return AppColors::red();
        return {};
    // Icon names for the delegate's button; cells without a button get none.
    case ItemRoles::ButtonIcon:
        switch (act) {
        case Action::approve:
            return QStringLiteral("verified");
        case Action::enable:
            return QStringLiteral("check_circle");
        case Action::disable:
            return QStringLiteral("block");
        case Action::none:
            return {};
        }
        return {};
    case ItemRoles::ButtonWidth:
        // A width is given only for button cells, which is how the delegate can tell them apart.
        return act == Action::none ? QVariant() : QVariant(kButtonWidth);
    case ItemRoles::PictureUrl:
        // The picture roles apply to the avatar column alone: URL, fallback asset, side and corner
        // radius.
        return column == avatar ? QVariant(LogoInfo(QelOss::user, user.id()).url()) : QVariant();
    case ItemRoles::PictureFallback:
        return column == avatar ? QVariant(AvatarWidget::kUserFailedAsset) : QVariant();
    case ItemRoles::PictureSize:
        return column == avatar ? QVariant(kAvatarSide) : QVariant();
    case ItemRoles::PictureRadius:
        return column == avatar ? QVariant(4.0) : QVariant();
    // The user id is available from any column of the row.
    case kUserIdRole:
        return qint64(user.id());
    default:
        return {};
    }
}

QVariant UserListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal DisplayRole titles are given, for sections 0 to kColumns−1.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return {};
    if (role != Qt::DisplayRole)
        return {};
    // The titles are built on each call; their order must follow Column.
    const QStringList titles{fixedText("头像"), fixedText("昵称"),     fixedText("性别"),     fixedText("帐户"),
                             fixedText("认证"), fixedText("审核"),     fixedText("注册"),     fixedText("注册时间"),
                             fixedText("最后登录"), fixedText("状态"), fixedText("操作")};
    return titles.value(section);
}
