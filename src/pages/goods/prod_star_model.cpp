/*
 * ProdStarModel shows the StarInfo records that the page hands it through setRecords, one row per
 * review and one column per Column value. data answers each role for the column it concerns.
 * ItemCellDelegate reads text, tooltip, colour, button icon and avatar roles, and the pictures
 * column's delegate reads the URL list under kPictureUrlsRole. starId and rowOf map between rows
 * and review ids, so the page can follow the controller's selectedId.
 */
#include "pages/goods/prod_star_model.h"

#include "controls/avatar_widget.h"
#include "controls/item_cell_delegate.h"
#include "i18n/fixed_texts.h"
#include "models/logo_info.h"
#include "pages/goods/prod_star_controller.h"
#include "ui/app_theme.h"
#include "utils/time_util.h"

// An out-of-range row gives 0 instead of touching records().
qint64 ProdStarModel::starId(int row) const
{
    return row >= 0 && row < records().size() ? records()[row].id() : 0;
}

// -1 when the id is not among the rows. The page then clears the selection.
int ProdStarModel::rowOf(qint64 starId) const
{
    for (int row = 0; row < records().size(); ++row)
        if (records()[row].id() == starId)
            return row;
    return -1;
}

// Body has no case, so it gets the default 300, but the page stretches that column and never
// applies this width to it. Example: avatar 75 plus author 120 makes the 195 of the header's "用户"
// title.
int ProdStarModel::columnWidth(int column)
{
    switch (column) {
    case avatar:
        return 75; // with author: the 195 of the "用户" title
    case author:
        return 120;
    case kind:
        return 110;
    case hat:
        return 50;
    case pictures:
        return 210;
    case time:
        return 200;
    case del:
        return 50;
    default:
        return 300;
    }
}

int ProdStarModel::columnCount(const QModelIndex &parent) const
{
    // A flat table: only the invalid root has columns.
    return parent.isValid() ? 0 : kColumns;
}

QVariant ProdStarModel::data(const QModelIndex &index, int role) const
{
    // A null from recordAt, such as for an index past the records, answers every role with an
    // empty value.
    const qshop::StarInfo *found = recordAt(index);
    if (!found)
        return {};
    const qshop::StarInfo &star = *found;
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case author:
            return QString::fromStdString(star.author());
        case kind:
            return ProdStarController::kindText(star.tp());
        case hat:
            return QString::number(star.hat());
        case body:
            return QString::fromStdString(star.body());
        case time:
            return TimeUtil::getTime(star.createat());
        default:
            return {};
        }
        return {};
    case Qt::ToolTipRole:
        // The tooltip carries the full body or author text, which can be cut short in its cell.
        if (column == body || column == author)
            return QString::fromStdString(column == body ? star.body() : star.author());
        return column == del ? QVariant(fixedText("删除")) : QVariant();
    case Qt::ForegroundRole:
        return column == del ? QVariant(AppColors::red()) : QVariant();
    case ItemRoles::ButtonIcon:
        return column == del ? QVariant(QStringLiteral("delete")) : QVariant();
    case ItemRoles::PictureUrl:
        // The avatar address comes from the review's aid through LogoInfo, and the fallback asset
        // below is used when it fails to load.
        return column == avatar ? QVariant(LogoInfo(QelOss::user, star.aid()).url()) : QVariant();
    case ItemRoles::PictureFallback:
        return column == avatar ? QVariant(AvatarWidget::kUserFailedAsset) : QVariant();
    case ItemRoles::PictureSize:
        return column == avatar ? QVariant(kAvatarSide) : QVariant();
    case ItemRoles::PictureRadius:
        return column == avatar ? QVariant(4.0) : QVariant();
    case kPictureUrlsRole:
        return column == pictures ? QVariant(ProdStarController::bannerUrls(QString::fromStdString(star.banner())))
                                  : QVariant();
    // Answered in every column, so any cell of a row gives the review's id.
    case kStarIdRole:
        return qint64(star.id());
    default:
        return {};
    }
}
