#pragma once

// The summary of one health card, taken from its protocol message.

#include <QString>

namespace quser {
class CardInfo;
}

// Health-card kinds.
enum HDCardKind : qint64 {
    kCardSelf = 0,      // 自助卡
    kCardFollowUp = 1,  // 随访单
    kCardDoctor = 2,    // 医生单
    kCardDevice = 3,    // 设备
    kCardInstitute = 4, // 机构
};

struct HDCardModel {
    qint64 kind = 0;  // CardInfo.BTP
    qint64 time = 0;  // CardInfo.CreateAt, Unix seconds
    qint64 share = 0; // CardInfo.Share
    QString title;
    QString author;

    static HDCardModel fromPb(const quser::CardInfo &card);

    // The name of the card's kind, "健康卡" for a kind outside the table.
    QString cardName() const;
    // Resource path of the kind's picture ("assets/svgs/card_ai.svg" for unknown kinds).
    QString cardSvg() const;
    // Creation time as "HH:mm:ss".
    QString cardTime() const;

    // The name of a kind, empty for a kind outside the table.
    static QString kindName(qint64 kind);
};
