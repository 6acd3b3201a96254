#pragma once

// The steps staff take on one application: which ones the detail offers, the status each leads to
// and the right each needs.

#include "services/qel_acl.h"

#include <QList>
#include <QString>

#include <optional>

enum class RequAction {
    approve, // "同意"
    reject,  // "拒绝"
    ship,    // "发货"
    archive, // "归档下载": the archived document
};

class RequFlow {
public:
    // The steps offered for an application in this status, to the platform or to a merchant:
    // status 1 approve and reject for the platform; status 2 the same for a merchant; status 10 ship;
    // status 20 nothing; every other status the archive.
    static QList<RequAction> actions(qint64 stat, bool platform);

    // The status an approval leads to. From 1: flow 2 goes to the merchant's review (2); flows 0,
    // 1 and 3 end the reviews. From 2: flow 3 goes to the platform's review (1); flows 2 and 4 (the
    // merchant's review is the last or only one) end the reviews. Ending the reviews leads to
    // shipment (10) for express delivery, else to receipt (20). None where the flow has no review
    // at this status (status 1 of flow 4, status 2 of flows 0 and 1) and for other statuses.
    static std::optional<qint64> approveNext(qint64 stat, qint64 act, qint64 exp);
    static constexpr qint64 kRejectNext = 0;
    static constexpr qint64 kShipNext = 20;

    // The module a step asks for; none for the archive.
    static std::optional<QelMods> right(RequAction action);

    // The action words the step log keeps, in Chinese whatever the interface's language: "审核",
    // "审核拒绝", "发货".
    static QString actionWord(RequAction action);
    // The info an approval sends: "通过".
    static QString approvedInfo();
};
