/*
 * Turns the numeric codes of an application into display labels and places applications on the
 * list's tabs. Each label function maps a code to its Chinese source text, or to null when the
 * code is unknown, and label() translates that text for the screen or the export. The tab and
 * export helpers share one rule. Status 2 is split over two tabs by approval flow, so the export
 * asks the backend for status 2 on either tab and then leaves out the rows of the other tab's
 * flow.
 */
#include "models/requ_codes.h"

#include "i18n/fixed_texts.h"

namespace {

// Null for codes outside the table; label() turns that into the empty text.
const char *statusName(qint64 code)
{
    switch (code) {
    case RequCodes::kDraft:
        return "稿件";
    case RequCodes::kPlatformReview:
        return "待平台审核";
    case RequCodes::kMerchantReview:
        return "待商家审核";
    case RequCodes::kAwaitShipment:
        return "待发货";
    case RequCodes::kAwaitReceipt:
        return "待签收";
    case RequCodes::kCompleted:
        return "已完成";
    case RequCodes::kClosed:
        return "已关闭";
    case RequCodes::kReturned:
        return "退单";
    default:
        return nullptr;
    }
}

const char *flowName(qint64 code)
{
    switch (code) {
    case RequCodes::kFlowNone:
        return "免审";
    case RequCodes::kFlowPlatform:
        return "只平台审";
    case RequCodes::kFlowPlatformFirst:
        return "后置审批";
    case RequCodes::kFlowMerchantFirst:
        return "前置审批";
    case RequCodes::kFlowMerchant:
        return "只商户审";
    default:
        return nullptr;
    }
}

// Project types have no named constants, so the raw codes 0 to 4 are matched.
const char *typeName(qint64 code)
{
    switch (code) {
    case 0:
        return "保留";
    case 1:
        return "知识";
    case 2:
        return "服务";
    case 3:
        return "货品";
    case 4:
        return "资金";
    default:
        return nullptr;
    }
}

const char *deliveryName(qint64 code)
{
    switch (code) {
    case RequCodes::kExpress:
        return "快递";
    case RequCodes::kPickup:
        return "自提";
    case RequCodes::kChoice:
        return "自选";
    default:
        return nullptr;
    }
}

// Null stays empty without asking the translation. Any other text goes through textFor, which
// picks the screen's language or the system's.
QString label(const char *chinese, TextFor use)
{
    return chinese ? textFor(use, chinese) : QString();
}

} // namespace

QString RequCodes::statusLabel(qint64 code, TextFor use)
{
    return label(statusName(code), use);
}

QString RequCodes::flowLabel(qint64 code, TextFor use)
{
    return label(flowName(code), use);
}

QString RequCodes::typeLabel(qint64 code, TextFor use)
{
    return label(typeName(code), use);
}

QString RequCodes::deliveryLabel(qint64 code, TextFor use)
{
    return label(deliveryName(code), use);
}

// Tabs 0 and 2 both hold status 2 (merchant review); their labels tell apart the flow that puts
// merchant review first from the one that puts it after the platform.
QString RequCodes::tabLabel(int tab)
{
    switch (tab) {
    case 0:
        return fixedText("前置待审");
    case 1:
        return fixedText("待平台审");
    case 2:
        return fixedText("后置待审");
    case 3:
        return fixedText("待发货");
    case 4:
        return fixedText("待签收");
    case 5:
        return fixedText("已完成");
    case 6:
        return fixedText("已关闭");
    case kAllTab:
        return fixedText("全部");
    default:
        return {};
    }
}

// Status 2 depends on the flow. For example, stat 2 with act 3 gives tab 0, act 2 gives tab 2, and
// act 4 gives -1. Every other status maps to one tab regardless of act.
int RequCodes::tabOf(qint64 stat, qint64 act)
{
    switch (stat) {
    case kMerchantReview:
        if (act == kFlowMerchantFirst)
            return 0;
        if (act == kFlowPlatformFirst)
            return 2;
        return -1;
    case kPlatformReview:
        return 1;
    case kAwaitShipment:
        return 3;
    case kAwaitReceipt:
        return 4;
    case kCompleted:
        return 5;
    case kClosed:
        return 6;
    default:
        return -1;
    }
}

// kByTab is indexed by tab, so tabs 0 and 2 both send status 2 and rely on skipInExport to
// separate them. An out-of-range tab and tab 7 both send 99.
qint64 RequCodes::exportStatus(int tab, bool withStat)
{
    if (!withStat)
        return kAllStatuses;
    static constexpr qint64 kByTab[kTabCount] = {kMerchantReview, kPlatformReview, kMerchantReview, kAwaitShipment,
                                                 kAwaitReceipt,   kCompleted,      kClosed,         kAllStatuses};
    return tab >= 0 && tab < kTabCount ? kByTab[tab] : kAllStatuses;
}

// Only a status-2 export filters. For example, with tab 0 an application of flow 2 belongs on tab
// 2 and is skipped; with tab 2 a flow-3 one is skipped.
bool RequCodes::skipInExport(qint64 statusCode, int tab, qint64 act)
{
    if (statusCode != kMerchantReview)
        return false;
    return (tab == 0 && act == kFlowPlatformFirst) || (tab == 2 && act == kFlowMerchantFirst);
}
