/*
 * Loads the merchants the signed-in user may work for and handles choosing or adding one. getData
 * fills shops and asks for the "domain" redraw. Choosing one stores it in the session first.
 */
#include "pages/system/domain_controller.h"

#include "api/fail_text.h"
#include "api/qel_shop.h"
#include "i18n/fixed_texts.h"
#include "models/pb_variant.h"
#include "services/loading.h"
#include "services/navigation.h"
#include "services/session.h"
#include "services/window_events.h"

#include <QPointer>

void DomainController::onReady()
{
    listenWindowClose();
    getData();
}

QCoro::Task<> DomainController::getData()
{
    QPointer<DomainController> self(this);
    qshop::KeyPageReq req;
    req.set_id(Session::to().uid());
    req.set_tp(1);
    auto reply = co_await QelShop::to().getMyShop(req);
    // The page may have gone during the request.
    if (!self)
        co_return;
    if (const Failure failure = failureOf(reply, FailForm::op(fixedText("获取数据失败")))) {
        Loading::toast(failure);
        co_return;
    }
    // Replaces the list as a whole, so merchants no longer returned disappear.
    shops = QList<qshop::ShopInfo>(reply->data().begin(), reply->data().end());
    update({QStringLiteral("domain")});
}

QCoro::Task<> DomainController::onTap(qshop::ShopInfo shop)
{
    co_await Session::to().setShop(shop);
    // Replaces the choice with the main route once the session holds the merchant.
    Navigation::to().offNamed(QStringLiteral("/"));
}

QCoro::Task<> DomainController::onAdd()
{
    QPointer<DomainController> self(this);
    qshop::ShopInfo fresh;
    // An ID below 0 makes the editor start a new merchant.
    fresh.set_id(-1);
    const QVariantMap args{{QStringLiteral("shop"), QVariant::fromValue(fresh)}};
    co_await Navigation::to().toNamed(QStringLiteral("/shop_info"), args);
    if (!self)
        co_return;
    // Sets the window size again after the editor comes back, then reloads the list so a merchant
    // just added appears.
    WindowEvents::instance().setWindowSize(1000, 300);
    co_await getData();
}
