/*
 * Runs the add-staff page's two backend steps. onSearch looks up the typed account, then asks
 * whether that user already holds rights at the current merchant, setting found, addable and
 * checked for the page to draw. onAdd adds the found user once addable is set. Both return quietly
 * if the controller was destroyed while awaiting, and onSearch drops the answers of any search
 * overtaken by a newer one.
 */
#include "pages/actor/actor_info_controller.h"

#include "api/fail_text.h"
#include "api/qel_shop.h"
#include "api/qel_user.h"
#include "i18n/fixed_texts.h"
#include "services/loading.h"
#include "services/navigation.h"
#include "services/session.h"

#include <QPointer>

FieldRule ActorInfoController::acctRule()
{
    return Validator::valRequired(kAcctMax, kAcctMin);
}

QCoro::Task<> ActorInfoController::onSearch()
{
    QPointer<ActorInfoController> self(this);
    const QString account = acct.trimmed();
    // For an invalid account no request is sent; "opa_check" makes the page show the field's error
    // and focus it.
    if (!acctRule()(account).isEmpty()) {
        update({QStringLiteral("opa_check")});
        co_return;
    }
    const quint64 search = ++m_search;
    quser::AcctReq req;
    req.set_acct(pbstr(account));
    auto user = co_await QelUser::to().hasAcct(req);
    // The counter is compared after each await so that a slower answer to an older search cannot
    // overwrite the result of a newer one.
    if (!self || search != m_search)
        co_return;
    if (const Failure failure = failureOf(user, FailForm::op(fixedText("获取数据失败")))) {
        found = false;
        addable = false;
        checked = false;
        foundId = 0;
        foundNick.clear();
        if (failure.code() == kNotFound)
            Loading::toast(fixedText("无此用户"));
        else
            Loading::toast(failure);
        update({QStringLiteral("opa")});
        co_return;
    }
    found = true;
    foundId = user->id();
    foundNick = qstr(user->nick());
    // addable and checked stay false until the rights lookup answers, so the page shows the user
    // but no status in the meantime.
    addable = false;
    checked = false;
    update({QStringLiteral("opa")});

    qshop::GetACLReq aclReq;
    aclReq.set_uid(foundId);
    aclReq.set_sid(Session::to().sid());
    auto rights = co_await QelShop::to().getACL(aclReq);
    if (!self || search != m_search)
        co_return;
    // Code 0 means he already holds rights here (checked, not addable); kNotFound means none yet,
    // so he is addable. Any other failure is only toasted, which leaves checked false and the
    // status empty.
    if (rights.ok() && (rights->code() == 0 || rights->code() == kNotFound)) {
        addable = rights->code() == kNotFound;
        checked = true;
    } else if (const Failure failure = failureOf(rights, FailForm::op(fixedText("获取数据失败")))) {
        Loading::toast(failure);
    }
    update({QStringLiteral("opa")});
}

QCoro::Task<> ActorInfoController::onAdd()
{
    QPointer<ActorInfoController> self(this);
    // m_adding refuses a second add while one is still waiting for its answer.
    if (!addable || m_adding)
        co_return;
    m_adding = true;
    qshop::AddActorReq req;
    req.set_tp(0);
    req.set_sid(Session::to().sid());
    req.set_uid(foundId);
    auto reply = co_await QelShop::to().addActor(req);
    if (!self)
        co_return;
    m_adding = false;
    if (const Failure failure = failureOf(reply, FailForm::op(fixedText("添加用户失败")))) {
        Loading::toast(failure);
        co_return;
    }
    Loading::toast(fixedText("添加用户成功！"));
    Navigation::to().offAllNamed(QStringLiteral("/list"), {}, kNavId);
}
