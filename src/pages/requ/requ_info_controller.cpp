/*
 * Drives the detail page of one application. It reads the application from the route arguments,
 * loads its step log, decodes the questionnaire, fetches the beneficiary's health cards, and sends
 * the approve, refuse and ship steps. onReady runs _getActLog and then _getUserHD in sequence, and
 * each ends with update and an id ("log", "due", "cards") so the page rebuilds only the matching
 * column. Every coroutine holds a QPointer and returns if the controller was deleted during an
 * await. The remaining members turn the application and its log entries into the texts, address
 * and archive link the page shows.
 */
#include "pages/requ/requ_info_controller.h"

#include "api/fail_text.h"
#include "api/qel_cart.h"
#include "api/qel_user.h"
#include "i18n/fixed_texts.h"
#include "models/decode_async.h"
#include "models/pb_variant.h"
#include "models/qel_oss.h"
#include "models/requ_codes.h"
#include "services/loading.h"
#include "services/navigation.h"
#include "services/session.h"
#include "utils/file_util.h"
#include "utils/time_util.h"

#include <QPointer>
#include <QUrl>

namespace {
// GetCards' code for "no cards".
constexpr qint64 kNoCards = 4;
// The action of a receipt the beneficiary signed on line; its info names the signature picture.
const QString kSignedOnline = QStringLiteral("在线签收");
} // namespace

// A missing or mistyped "requ" argument leaves a default-constructed RequInfo.
RequInfoController::RequInfoController(const QVariantMap &args, QObject *parent)
    : Controller(parent), requ(args.value(QStringLiteral("requ")).value<qcart::RequInfo>())
{
}

void RequInfoController::onReady()
{
    // The coroutine takes a QPointer by value, so after the log request it can tell whether the
    // controller still exists. The questionnaire and cards load only once the log request has
    // finished.
    [](QPointer<RequInfoController> self) -> QCoro::Task<> {
        co_await self->_getActLog();
        if (self)
            co_await self->_getUserHD();
    }(this);
}

void RequInfoController::onClose()
{
    // The typed reason or courier text lives until the page closes, so a dialog reopened meanwhile
    // starts from it.
    infoText.clear();
}

QCoro::Task<> RequInfoController::_getActLog()
{
    QPointer<RequInfoController> self(this);
    qcart::GetActLogReq req;
    // tp 1 with the application's id as oid, the same pair onAct sends with a step.
    req.set_tp(1);
    req.set_oid(requ.id());
    auto reply = co_await QelOxdo::to().getActLog(req);
    if (!self)
        co_return;
    // On failure the previous log stays and only a toast is shown.
    if (const Failure failure = failureOf(reply, FailForm::op(fixedText("获取操作流水失败")))) {
        Loading::toast(failure);
        co_return;
    }
    actlogs = QList<qcart::ActInfo>(reply->data().begin(), reply->data().end());
    update({QStringLiteral("log")});
}

QCoro::Task<> RequInfoController::_getUserHD()
{
    QPointer<RequInfoController> self(this);
    // A questionnaire of thousands of questions takes a while to read: not on the interface thread.
    std::string text = requ.due();
    Decoded<HdDueModel> decoded = co_await decodeInBackground<HdDueModel>(std::move(text));
    if (!self)
        co_return;
    // A questionnaire that fails to decode resets due to empty, which hides the beneficiary and
    // card columns, and the overlay shows the decoder's error.
    if (!decoded) {
        due = HdDueModel();
        Loading::error(serverText() + QStringLiteral(":") + decoded.error());
        update({QStringLiteral("due")});
        co_return;
    }
    // due is published before the cards request, so the answers appear without waiting for the
    // cards.
    due = std::move(decoded).value();
    update({QStringLiteral("due")});
    // With no beneficiary or no uid there are no cards to ask for.
    if (!due.user || !due.user->uid)
        co_return;

    quser::KeyPageReq req;
    req.set_id(*due.user->uid);
    // Only the first page of kCardPageSize (20) cards is requested; no further pages follow.
    req.set_tp(0);
    req.set_page(1);
    req.set_pagesize(kCardPageSize);
    auto reply = co_await QelCard::to().getCards(req);
    if (!self)
        co_return;
    // Code kNoCards on a reply that arrived is not treated as a failure: nothing is shown and
    // userHD is left as it was.
    if (reply.ok() && reply->code() == kNoCards)
        co_return; // the beneficiary has no cards
    if (const Failure failure =
            failureOf(reply, FailForm::op(fixedText("获取申请人健康档案失败")).thrown(QStringLiteral("err_server")))) {
        // A call without an answer is an error of the overlay; a refusal a toast.
        if (failure.code() < 0 && !failure.silent())
            Loading::error(failure.text());
        else
            Loading::toast(failure);
        co_return;
    }
    userHD = QList<quser::CardInfo>(reply->data().begin(), reply->data().end());
    update({QStringLiteral("cards")});
}

QList<RequAction> RequInfoController::actions() const
{
    // The status, plus whether the session's sid is 0, decide the offered steps.
    return RequFlow::actions(requ.stat(), Session::to().sid() == 0);
}

bool RequInfoController::mayTake(RequAction action) const
{
    const std::optional<QelMods> right = RequFlow::right(action);
    // A step that RequFlow ties to no right is always allowed; otherwise the session must hold
    // that right.
    return !right || Session::to().hasAcl(*right);
}

QCoro::Task<bool> RequInfoController::onAct(qint64 next, QString action, QString info)
{
    QPointer<RequInfoController> self(this);
    // While one step awaits its answer a second call returns false at once and sends nothing.
    if (m_acting)
        co_return false; // the step before is still on its way
    m_acting = true;
    const Session &session = Session::to();
    qcart::ActInfo act;
    act.set_tp(1);
    act.set_oid(requ.id());
    act.set_next(next);
    act.set_aid(session.uid());
    act.set_actor(session.profile().nick());
    act.set_shop(pbstr(session.shop()));
    act.set_action(pbstr(action));
    act.set_info(pbstr(info));
    auto reply = co_await QelRequ::to().actRequ(act);
    if (!self)
        co_return false;
    // Cleared before the result is checked, so a failed step can be tried again.
    m_acting = false;
    if (const Failure failure = failureOf(reply, FailForm::op(fixedText("操作数据失败")))) {
        Loading::toast(failure);
        co_return false;
    }
    // Only the standard approval text is translated through fixedText. A typed reason or courier
    // text is shown as typed.
    const QString shownInfo = info == RequFlow::approvedInfo() ? fixedText(info) : info;
    Loading::toast(fixedText(action) + QStringLiteral(" ") + shownInfo + fixedText(" 操作成功"));
    // A fresh list in place of everything the section showed: the list and this page are out of date.
    Navigation::to().offAllNamed(QStringLiteral("/list"), {}, kNavigatorId);
    co_return true;
}

QCoro::Task<bool> RequInfoController::onApprove()
{
    if (!mayTake(RequAction::approve))
        co_return false;
    // The next status comes from status, flow and delivery together. With no result nothing is
    // sent.
    const std::optional<qint64> next = RequFlow::approveNext(requ.stat(), requ.act(), requ.exp());
    if (!next) {
        Loading::toast(fixedText("申请单的状态与审批流程不符, 无法审核"));
        co_return false;
    }
    const bool taken = co_await onAct(*next, RequFlow::actionWord(RequAction::approve), RequFlow::approvedInfo());
    co_return taken;
}

QCoro::Task<bool> RequInfoController::onReject(QString reason)
{
    // At kPlatformReview surrounding whitespace is trimmed; at any other status the reason goes
    // out exactly as typed.
    const QString info = requ.stat() == RequCodes::kPlatformReview ? reason.trimmed() : reason;
    const bool taken = co_await onAct(RequFlow::kRejectNext, RequFlow::actionWord(RequAction::reject), info);
    co_return taken;
}

QCoro::Task<bool> RequInfoController::onShip(QString courier)
{
    const bool taken = co_await onAct(RequFlow::kShipNext, RequFlow::actionWord(RequAction::ship), courier);
    co_return taken;
}

QString RequInfoController::archiveName() const
{
    // Named after the application's sn: sn "A1" gives "A1.pdf".
    return QString::fromStdString(requ.sn()) + QStringLiteral(".pdf");
}

QString RequInfoController::archiveLink() const
{
    // The name is percent-encoded before it is joined into the link, so a space becomes %20.
    return FileUtil::archiveLink(QString::fromLatin1(QUrl::toPercentEncoding(archiveName())));
}

QCoro::Task<> RequInfoController::exp2PDF()
{
    const QString link = archiveLink();
    const QString name = archiveName();
    co_await FileUtil::downFile(link, name);
}

void RequInfoController::onCardTap(qint64 cardId)
{
    QVariantMap args;
    args.insert(QStringLiteral("id"), cardId);
    // Opens the card page on this section's navigator, kNavigatorId, with the card's id under
    // "id".
    Navigation::to().toNamed(QStringLiteral("/card"), args, kNavigatorId);
}

QString RequInfoController::flowText() const
{
    QString note;
    // Only flows kFlowPlatformFirst and kFlowMerchantFirst get a note. Any other flow shows its
    // label followed by " []".
    if (requ.act() == RequCodes::kFlowPlatformFirst)
        note = fixedText("先平台审, 后商户审");
    else if (requ.act() == RequCodes::kFlowMerchantFirst)
        note = fixedText("先商户审, 后平台审");
    return RequCodes::flowLabel(requ.act()) + QStringLiteral(" [") + note + QStringLiteral("]");
}

std::optional<AddrInfo> RequInfoController::address() const
{
    // nullopt when the address text does not decode; the page then shows the raw text.
    const Decoded<AddrInfo> decoded = AddrInfo::decode(requ.addr());
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

RequInfoController::LogLine RequInfoController::logLine(const qcart::ActInfo &act)
{
    LogLine line;
    line.time = TimeUtil::getTime(act.createat(), TimeUtil::kDefaultPattern);
    // An absent Prev is the draft status 0, which a backend may leave out as the default.
    line.status = RequCodes::statusLabel(act.prev()) + QStringLiteral("->") + RequCodes::statusLabel(act.next());
    const QString action = QString::fromStdString(act.action());
    QString info = QString::fromStdString(act.info());
    // The signature link is built only for a completed step whose action is the online receipt and
    // whose info is not empty. The info is percent-encoded into a public link in the card bucket,
    // and the text shows a fixed label in its place.
    if (act.next() == RequCodes::kCompleted && action == kSignedOnline && !info.isEmpty()) {
        line.picture =
            FileUtil::publicLink(ossBucket(QelOss::card), QString::fromLatin1(QUrl::toPercentEncoding(info)));
        info = fixedText("手写签名");
    }
    // Parts are joined by single spaces even when empty, so an empty shop leaves a leading space.
    line.action = QString::fromStdString(act.shop()) + QLatin1Char(' ') + QString::fromStdString(act.actor()) +
                  QLatin1Char(' ') + fixedText(action) + QLatin1Char(' ') + info;
    return line;
}
