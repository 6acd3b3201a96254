/*
 * Loads the staff members of the session's merchant into actors through a ListPagingController.
 * Its fetch callback sends the request, and its clear callback empties actors and redraws
 * "actor_list". A tap opens the permission editor with the member as the "actor" argument. A
 * delete asks for confirmation first, then calls delActor and reloads the list quietly.
 */
#include "pages/actor/actor_index_controller.h"

#include "api/fail_text.h"
#include "api/qel_shop.h"
#include "models/pb_variant.h"
#include "pages/actor/actor_acl_controller.h"
#include "services/loading.h"
#include "services/navigation.h"
#include "services/questions.h"
#include "services/session.h"

#include <QPointer>

ActorIndexController::ActorIndexController(QObject *parent)
    : Controller(parent), m_paging(new ListPagingController(
                              0, [this](int page) { return fetch(page); },
                              [this] {
                                  actors.clear();
                                  update({QStringLiteral("actor_list")});
                              },
                              this))
{
}

const qshop::ActorItem *ActorIndexController::actorById(qint64 id) const
{
    for (const qshop::ActorItem &actor : actors)
        if (actor.id() == id)
            return &actor;
    return nullptr;
}

// An empty string grants nothing. Any other string is read by readAcl, so a string with too few
// parts also yields no modules. Results follow QelModsInfo::all() order.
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
    co_await getData();
}

QCoro::Task<bool> ActorIndexController::getData()
{
    const bool came = co_await m_paging->reload();
    co_return came;
}

QCoro::Task<ListPage> ActorIndexController::fetch(int page)
{
    QPointer<ActorIndexController> self(this);
    qshop::GetActorsReq req;
    // The request carries only the merchant. The page number is used only by ListPage::records.
    req.set_sid(Session::to().sid());
    auto reply = co_await QelShop::to().getActors(req);
    // If the controller was destroyed during the request, the page is reported as gone and actors
    // is not touched.
    if (!self)
        co_return ListPage::gone();
    if (const Failure failure = failureOf(reply, FailForm::serverCode()))
        co_return ListPage::failed(failure);
    QList<qshop::ActorItem> got(reply->data().begin(), reply->data().end());
    co_return ListPage::records(
        actors, std::move(got), page, [this] { update({QStringLiteral("actor_list")}); }, true);
}

QCoro::Task<> ActorIndexController::onActorTap(qshop::ActorItem actor)
{
    // ActorAclController reads the member from this "actor" key.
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
    // The quiet reload refreshes the list after a successful delete.
    co_await m_paging->reload(ListPagingController::Asked::quiet);
}

QCoro::Task<> ActorIndexController::onDelAsked(qint64 id)
{
    QPointer<ActorIndexController> self(this);
    const qshop::ActorItem *actor = actorById(id);
    if (!actor)
        co_return;
    // The display text is built before the dialog is awaited. The pointer points into actors,
    // which a reload could replace while the dialog is open. A member with no nickname is shown by
    // account.
    const QString what =
        actor->nick().empty() ? QString::fromStdString(actor->acct()) : QString::fromStdString(actor->nick());
    const bool yes = co_await Questions::to().confirmDelete(what);
    // Nothing is deleted if the user declines or the controller was destroyed during the dialog.
    if (!self || !yes)
        co_return;
    co_await onDelOpa(id);
}

QCoro::Task<> ActorIndexController::addActor()
{
    const QVariantMap noArgs;
    co_await Navigation::to().toNamed(QStringLiteral("/opa"), noArgs, kNavId);
}
