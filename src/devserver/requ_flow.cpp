#include "requ_flow.h"

namespace devserver {

std::optional<StepRule> requTransition(int64_t from, int64_t next, int64_t act, int64_t exp)
{
    using namespace stat;
    const int64_t lastReview = (act == 2 || act == 4) ? merchantReview : platformReview;
    const int64_t afterApproval = exp == 0 ? awaitShipment : awaitReceipt;

    if (next == draft && (from == platformReview || from == merchantReview))
        return StepRule{Mod::requAct, from == platformReview};
    if (from == platformReview && next == merchantReview && act == 2)
        return StepRule{Mod::requAct, true};
    if (from == merchantReview && next == platformReview && act == 3)
        return StepRule{Mod::requAct, false};
    if (from == lastReview && next == afterApproval)
        return StepRule{Mod::requAct, from == platformReview};
    if (from == awaitShipment && next == awaitReceipt)
        return StepRule{Mod::requExp, false};
    if (from == awaitReceipt && next == completed)
        return StepRule{Mod::requRec, false};
    if ((from == awaitReceipt || from == completed) && next == returned)
        return StepRule{Mod::requRec, false};
    if ((from == draft || from == platformReview || from == merchantReview || from == awaitShipment) && next == closed)
        return StepRule{Mod::requAct, false};
    return std::nullopt;
}

bool isStepTarget(int64_t next)
{
    using namespace stat;
    return next == draft || next == platformReview || next == merchantReview || next == awaitShipment ||
           next == awaitReceipt || next == completed || next == closed || next == returned;
}

bool hasArchive(int64_t status)
{
    using namespace stat;
    return status == draft || status == completed || status == closed || status == returned;
}

std::string statusLabel(int64_t status)
{
    switch (status) {
    case 0:
        return "稿件";
    case 1:
        return "待平台审核";
    case 2:
        return "待商家审核";
    case 10:
        return "待发货";
    case 20:
        return "待签收";
    case 30:
        return "已完成";
    case 31:
        return "已关闭";
    case 32:
        return "退单";
    default:
        return std::to_string(status);
    }
}

std::string flowLabel(int64_t act)
{
    static const char *const labels[] = {"免审", "只平台审", "后置审批", "前置审批", "只商户审"};
    return act >= 0 && act <= 4 ? labels[act] : std::to_string(act);
}

std::string deliveryLabel(int64_t exp)
{
    static const char *const labels[] = {"快递", "自提", "自选"};
    return exp >= 0 && exp <= 2 ? labels[exp] : std::to_string(exp);
}

std::string kindLabel(int64_t tp)
{
    static const char *const labels[] = {"保留", "知识", "服务", "货品", "资金"};
    return tp >= 0 && tp <= 4 ? labels[tp] : std::to_string(tp);
}

} // namespace devserver
