/*
 * Implements the application status rules. requTransition() decides whether a step between two
 * statuses is allowed for a given approval flow and delivery mode, and which right it needs.
 * isStepTarget() and hasArchive() classify statuses, and newApplicationSn() and isUnguessableSn()
 * create and check application numbers. The label functions map stored integers to display text,
 * and fall back to the number itself for values they do not know.
 */
#include "requ_flow.h"

#include "crypto.h"

#include <cstdio>
#include <ctime>

namespace devserver {

std::optional<StepRule> requTransition(int64_t from, int64_t next, int64_t act, int64_t exp)
{
    using namespace stat;
    // Flows 2 and 4 end with the merchant's review. Every other flow, including unknown values,
    // ends with the platform's.
    const int64_t lastReview = (act == 2 || act == 4) ? merchantReview : platformReview;
    // Only delivery mode 0 waits for shipment; any other value goes straight to awaiting receipt.
    const int64_t afterApproval = exp == 0 ? awaitShipment : awaitReceipt;

    // Rejection. platformOnly is set only when the platform is the reviewer that rejects.
    if (next == draft && (from == platformReview || from == merchantReview))
        return StepRule{Mod::requAct, from == platformReview};
    if (from == platformReview && next == merchantReview && act == 2)
        return StepRule{Mod::requAct, true};
    if (from == merchantReview && next == platformReview && act == 3)
        return StepRule{Mod::requAct, false};
    // Example, flow 2 with Exp 0: 1 -> 2 passes the platform's review, then 2 -> 10 is the
    // merchant's approval (platformOnly false). For that flow, 1 -> 10 is refused because the last
    // review is 2.
    if (from == lastReview && next == afterApproval)
        return StepRule{Mod::requAct, from == platformReview};
    if (from == awaitShipment && next == awaitReceipt)
        return StepRule{Mod::requExp, false};
    if (from == awaitReceipt && next == completed)
        return StepRule{Mod::requRec, false};
    if ((from == awaitReceipt || from == completed) && next == returned)
        return StepRule{Mod::requRec, false};
    // Closing needs requAct, and a merchant's rights are enough for it.
    if ((from == draft || from == platformReview || from == merchantReview || from == awaitShipment) && next == closed)
        return StepRule{Mod::requAct, false};
    // Every other pair is refused, including from == next.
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

namespace {

// Letters and digits that cannot be read as one another (no I, L, O, U): 5 bits each.
constexpr std::string_view kSnAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// 12 letters of 5 bits each give the 60 random bits of a number.
constexpr size_t kSnRandomLength = 12;

} // namespace

std::string newApplicationSn(int64_t at)
{
    const std::time_t t = std::time_t(at);
    std::tm tm{};
    // The date follows the server's local time zone, so the same instant can give different dates
    // on servers in different zones.
    localtime_r(&t, &tm);
    char date[40];
    // isUnguessableSn expects exactly 8 digits here; a year outside 1000..9999 would give a
    // different length.
    std::snprintf(date, sizeof date, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    std::string sn = std::string("R") + date + "-";
    for (unsigned char c : crypto::randomBytes(kSnRandomLength))
        sn += kSnAlphabet[c % kSnAlphabet.size()]; // 256 is a multiple of 32: every letter equally likely
    return sn;
}

bool isUnguessableSn(std::string_view sn)
{
    // The total length is 22: 'R', 8 date digits, '-' and 12 letters. Only the shape is checked;
    // the digits are not tested for a real date.
    if (sn.size() != 1 + 8 + 1 + kSnRandomLength || sn[0] != 'R' || sn[9] != '-')
        return false;
    for (size_t i = 1; i < 9; ++i)
        if (sn[i] < '0' || sn[i] > '9')
            return false;
    // Lower-case letters fail, since the alphabet holds only upper case.
    for (size_t i = 10; i < sn.size(); ++i)
        if (kSnAlphabet.find(sn[i]) == std::string_view::npos)
            return false;
    return true;
}

std::string statusLabel(int64_t status)
{
    // The values match the stat constants; any other status is shown as its number.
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
    // The index is checked before the array is read: 5 gives "5".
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
