#include "pages/actor/actor_index_controller.h"

#include "api/fail_text.h"
#include "api/qel_shop.h"
#include "models/pb_variant.h"
#include "pages/actor/actor_acl_controller.h"
#include "services/loading.h"
#include "services/navigation.h"
#include "services/session.h"

#include <QPointer>

QList<QelMods> ActorIndexController::aclSplit(const QString &acl)
{
    QList<QelMods> granted;
    if (acl.isEmpty())
        return granted;
    const ActorAclController::Flags flags = ActorAclController::readAcl(acl);
    for (QelMods mod : QelModsInfo::all())
        if (flags[size_t(QelModsInfo::index(mod))])
            granted << mod;
    return granted;
}

void ActorIndexController::onReady()
{
    initData();
}

void ActorIndexController::onKeyRefresh()
{
    initData();
}

QCoro::Task<> ActorIndexController::initData()
{
    QPointer<ActorIndexController> self(this);
    const bool loaded = co_await getData();
    if (!self || !loaded)
        co_return;
    update({QStringLiteral("actor_list")});
}

QCoro::Task<bool> ActorIndexController::getData()
{
    QPointer<ActorIndexController> self(this);
    const quint64 load = ++m_load;
    qshop::GetActorsReq req;
    req.set_sid(Session::to().sid());
    auto reply = co_await QelShop::to().getActors(req);
    if (!self || load != m_load)
        co_return false;
    if (const Failure failure = failureOf(reply, FailForm::serverCode())) {
        Loading::toast(failure);
        co_return false;
    }
    actors = QList<qshop::ActorItem>(reply->data().begin(), reply->data().end());
    co_return true;
}

QCoro::Task<> ActorIndexController::onActorTap(qshop::ActorItem actor)
{
    const QVariantMap args{{QStringLiteral("actor"), QVariant::fromValue(actor)}};
    co_await Navigation::to().toNamed(QStringLiteral("/acl"), args, kNavId);
}

QCoro::Task<> ActorIndexController::onDelOpa(qint64 id)
{
    QPointer<ActorIndexController> self(this);
    qshop::IDReq req;
    req.set_id(id);
    auto reply = co_await QelShop::to().delActor(req);
    if (!self)
        co_return;
    if (const Failure failure = failureOf(reply, FailForm::serverCode())) {
        Loading::toast(failure);
        co_return;
    }
    co_await initData();
}

QCoro::Task<> ActorIndexController::addActor()
{
    const QVariantMap noArgs;
    co_await Navigation::to().toNamed(QStringLiteral("/opa"), noArgs, kNavId);
}
