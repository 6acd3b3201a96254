#pragma once

// The code tables of applications (status, approval flow, project type, delivery method), the
// eight status tabs of the application list and the status filter of the export.

#include "i18n/fixed_texts.h"

#include <QString>

class RequCodes {
public:
    // Statuses.
    static constexpr qint64 kDraft = 0;
    static constexpr qint64 kPlatformReview = 1;
    static constexpr qint64 kMerchantReview = 2;
    static constexpr qint64 kAwaitShipment = 10;
    static constexpr qint64 kAwaitReceipt = 20;
    static constexpr qint64 kCompleted = 30;
    static constexpr qint64 kClosed = 31;
    static constexpr qint64 kReturned = 32;
    // The status filter of the list and export requests that takes every status.
    static constexpr qint64 kAllStatuses = 99;

    // Approval flows.
    static constexpr qint64 kFlowNone = 0;
    static constexpr qint64 kFlowPlatform = 1;
    static constexpr qint64 kFlowPlatformFirst = 2;
    static constexpr qint64 kFlowMerchantFirst = 3;
    static constexpr qint64 kFlowMerchant = 4;

    // Delivery methods.
    static constexpr qint64 kExpress = 0;
    static constexpr qint64 kPickup = 1;
    static constexpr qint64 kChoice = 2;

    // Labels, for the screen or in the system's texts (the export); a code outside its table gives
    // the empty text.
    static QString statusLabel(qint64 code, TextFor use = TextFor::screen);
    static QString flowLabel(qint64 code, TextFor use = TextFor::screen);
    static QString typeLabel(qint64 code, TextFor use = TextFor::screen);
    static QString deliveryLabel(qint64 code, TextFor use = TextFor::screen);

    // The list's tabs: 0-6 hold some statuses, 7 ("全部") every loaded application.
    static constexpr int kTabCount = 8;
    static constexpr int kAllTab = 7;
    // Tabs whose label carries the number of applications loaded into them.
    static constexpr int kCountedTabs = 4;
    static QString tabLabel(int tab);
    // The tab besides "全部" that holds an application of this status and flow; -1 for none
    // (statuses 0 and 32, and status 2 of a flow other than 2 or 3).
    static int tabOf(qint64 stat, qint64 act);

    // The status code an export sends for the selected tab: that tab's status with withStat, else
    // every status.
    static qint64 exportStatus(int tab, bool withStat);
    // An export of status 2 leaves out from tab 0 the applications of flow 2, and from tab 2 those
    // of flow 3.
    static bool skipInExport(qint64 statusCode, int tab, qint64 act);
};
