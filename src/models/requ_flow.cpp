/*
 * Holds the rules of the application's approval flow. It gives the actions each side may take at a
 * status, the status an approval leads to under each flow and delivery method, the right each
 * action needs, and the words that record the action.
 */
#include "models/requ_flow.h"

#include "models/requ_codes.h"

// The platform acts only on status 1 and the merchant only on status 2; either may ship at status
// 10; status 20 offers nothing; every other status offers archive.
QList<RequAction> RequFlow::actions(qint64 stat, bool platform)
{
    switch (stat) {
    case RequCodes::kPlatformReview:
        return platform ? QList<RequAction>{RequAction::approve, RequAction::reject} : QList<RequAction>{};
    case RequCodes::kMerchantReview:
        return platform ? QList<RequAction>{} : QList<RequAction>{RequAction::approve, RequAction::reject};
    case RequCodes::kAwaitShipment:
        return {RequAction::ship};
    case RequCodes::kAwaitReceipt:
        return {};
    default:
        return {RequAction::archive};
    }
}

// For example, stat 1 with flow 2 goes on to merchant review (2), and stat 2 with flow 3 goes back
// to platform review (1). When a review is final, express delivery goes to 10 and other delivery
// methods to 20. A flow that never reviews at the given status gives no next status.
std::optional<qint64> RequFlow::approveNext(qint64 stat, qint64 act, qint64 exp)
{
    const qint64 reviewed = exp == RequCodes::kExpress ? RequCodes::kAwaitShipment : RequCodes::kAwaitReceipt;
    if (stat == RequCodes::kPlatformReview) {
        switch (act) {
        case RequCodes::kFlowPlatformFirst:
            return RequCodes::kMerchantReview;
        case RequCodes::kFlowNone:
        case RequCodes::kFlowPlatform:
        case RequCodes::kFlowMerchantFirst:
            return reviewed;
        default:
            return std::nullopt;
        }
    }
    if (stat == RequCodes::kMerchantReview) {
        switch (act) {
        case RequCodes::kFlowMerchantFirst:
            return RequCodes::kPlatformReview;
        case RequCodes::kFlowPlatformFirst:
        case RequCodes::kFlowMerchant:
            return reviewed;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Archive needs no right, so it gives no value.
std::optional<QelMods> RequFlow::right(RequAction action)
{
    switch (action) {
    case RequAction::approve:
    case RequAction::reject:
        return QelMods::requAct;
    case RequAction::ship:
        return QelMods::requExp;
    case RequAction::archive:
        break;
    }
    return std::nullopt;
}

// Archive has no word and gives the empty text.
QString RequFlow::actionWord(RequAction action)
{
    switch (action) {
    case RequAction::approve:
        return QStringLiteral("审核");
    case RequAction::reject:
        return QStringLiteral("审核拒绝");
    case RequAction::ship:
        return QStringLiteral("发货");
    case RequAction::archive:
        break;
    }
    return {};
}

QString RequFlow::approvedInfo()
{
    return QStringLiteral("通过");
}
