/*
 * Converts a health card's protocol message into its summary, and turns the stored kind into a
 * display name, a picture path and a readable creation time.
 */
#include "models/hd_card_model.h"

#include "i18n/fixed_texts.h"
#include "quser.pb.h"
#include "utils/time_util.h"

HDCardModel HDCardModel::fromPb(const quser::CardInfo &card)
{
    // The braces fill the fields in declaration order: kind from BTP, then creation time, share,
    // title and author.
    return HDCardModel{card.btp(), card.createat(), card.share(), QString::fromStdString(card.title()),
                       QString::fromStdString(card.author())};
}

QString HDCardModel::kindName(qint64 kind)
{
    switch (kind) {
    case kCardSelf:
        return fixedText("自助卡");
    case kCardFollowUp:
        return fixedText("随访单");
    case kCardDoctor:
        return fixedText("医生单");
    case kCardDevice:
        return fixedText("设备");
    case kCardInstitute:
        return fixedText("机构");
    // Kinds outside the table, such as 7, give an empty name, which cardName replaces with the
    // general card name.
    default:
        return {};
    }
}

QString HDCardModel::cardName() const
{
    const QString name = kindName(kind);
    return name.isEmpty() ? fixedText("健康卡") : name;
}

QString HDCardModel::cardSvg() const
{
    switch (kind) {
    case kCardFollowUp:
        return QStringLiteral("assets/svgs/card_cale.svg");
    case kCardDoctor:
        return QStringLiteral("assets/svgs/card_dr.svg");
    case kCardDevice:
        return QStringLiteral("assets/svgs/card_plug.svg");
    case kCardInstitute:
        return QStringLiteral("assets/svgs/card_shop.svg");
    // kCardSelf has no case of its own, so it shares the picture of unknown kinds.
    default:
        return QStringLiteral("assets/svgs/card_ai.svg");
    }
}

QString HDCardModel::cardTime() const
{
    return TimeUtil::getTime(time, TimeUtil::kClockPattern);
}
