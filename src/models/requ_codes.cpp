#include "models/requ_codes.h"

#include "i18n/fixed_texts.h"

QString RequCodes::statusLabel(qint64 code)
{
    switch (code) {
    case kDraft:
        return fixedText("稿件");
    case kPlatformReview:
        return fixedText("待平台审核");
    case kMerchantReview:
        return fixedText("待商家审核");
    case kAwaitShipment:
        return fixedText("待发货");
    case kAwaitReceipt:
        return fixedText("待签收");
    case kCompleted:
        return fixedText("已完成");
    case kClosed:
        return fixedText("已关闭");
    case kReturned:
        return fixedText("退单");
    default:
        return {};
    }
}

QString RequCodes::flowLabel(qint64 code)
{
    switch (code) {
    case kFlowNone:
        return fixedText("免审");
    case kFlowPlatform:
        return fixedText("只平台审");
    case kFlowPlatformFirst:
        return fixedText("后置审批");
    case kFlowMerchantFirst:
        return fixedText("前置审批");
    case kFlowMerchant:
        return fixedText("只商户审");
    default:
        return {};
    }
}

QString RequCodes::typeLabel(qint64 code)
{
    switch (code) {
    case 0:
        return fixedText("保留");
    case 1:
        return fixedText("知识");
    case 2:
        return fixedText("服务");
    case 3:
        return fixedText("货品");
    case 4:
        return fixedText("资金");
    default:
        return {};
    }
}

QString RequCodes::deliveryLabel(qint64 code)
{
    switch (code) {
    case kExpress:
        return fixedText("快递");
    case kPickup:
        return fixedText("自提");
    case kChoice:
        return fixedText("自选");
    default:
        return {};
    }
}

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

qint64 RequCodes::exportStatus(int tab, bool withStat)
{
    if (!withStat)
        return kAllStatuses;
    static constexpr qint64 kByTab[kTabCount] = {kMerchantReview, kPlatformReview, kMerchantReview, kAwaitShipment,
                                                 kAwaitReceipt,   kCompleted,      kClosed,         kAllStatuses};
    return tab >= 0 && tab < kTabCount ? kByTab[tab] : kAllStatuses;
}

bool RequCodes::skipInExport(qint64 statusCode, int tab, qint64 act)
{
    if (statusCode != kMerchantReview)
        return false;
    return (tab == 0 && act == kFlowPlatformFirst) || (tab == 2 && act == kFlowMerchantFirst);
}
