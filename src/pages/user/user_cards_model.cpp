/*
 * Gives each row's title for display and accessibility, its id under kCardIdRole, and an empty
 * QVariant otherwise.
 */
#include "pages/user/user_cards_model.h"

QVariant UserCardsModel::data(const QModelIndex &index, int role) const
{
    const quser::CardInfo *found = recordAt(index);
    if (!found)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return QString::fromStdString(found->title());
    if (role == kCardIdRole)
        return qint64(found->id());
    return {};
}
