#include "pages/shop/shop_index_controller.h"

#include "api/fail_text.h"
#include "api/qel_shop.h"
#include "i18n/fixed_texts.h"
#include "models/pb_variant.h"
#include "controllers/refresh_controller.h"
#include "services/loading.h"
#include "services/navigation.h"
#include "services/session.h"

#include <QPointer>

namespace {

// GetMyShop answers this when no merchant matches: an empty page, not a failure.
constexpr qint64 kNothingFound = 4;

} // namespace

ShopIndexController::ShopIndexController(QObject *parent) : Controller(parent), m_refresher(new RefreshController(this))
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] { onRefresh(); });
    connect(m_refresher, &RefreshController::refreshRequested, this, [this] { onRefresh(); });
    connect(m_refresher, &RefreshController::loadRequested, this, [this] { onLoading(); });
}

bool ShopIndexController::canAdd()
{
    return Session::to().sid() == 0;
}

void ShopIndexController::onReady()
{
    onRefresh();
    m_ready = true;
}

void ShopIndexController::onKeyRefresh()
{
    onRefresh();
}

QCoro::Task<bool> ShopIndexController::getData(bool refresh)
{
    QPointer<ShopIndexController> self(this);
    const quint64 generation = refresh ? ++m_generation : m_generation;
    const qint64 sid = Session::to().sid();
    QList<qshop::ShopInfo> got;
    if (sid != 0) {
        // A merchant's staff see their merchant alone: there is never a next page.
        if (!refresh)
            co_return false;
        qshop::IDReq req;
        req.set_id(sid);
        auto reply = co_await QelShop::to().getShop(req);
        if (!self || generation != m_generation)
            co_return false;
        if (const Failure failure = failureOf(reply, FailForm::op(fixedText("获取数据失败")))) {
            Loading::toast(failure);
            co_return false;
        }
        got << reply->data();
    } else {
        qshop::KeyPageReq req;
        req.set_keyword(pbstr(keyword));
        req.set_id(0);
        req.set_tp(member ? 2 : 1);
        req.set_page(refresh ? 1 : page);
        req.set_pagesize(kPageSize);
        auto reply = co_await QelShop::to().getMyShop(req);
        if (!self || generation != m_generation)
            co_return false;
        if (reply.ok() && reply->code() == kNothingFound) {
            if (refresh) {
                shops.clear();
                page = 1;
                ++refreshes;
                update({QStringLiteral("shop_grid")});
            }
            co_return false;
        }
        if (const Failure failure = failureOf(reply, FailForm::op(fixedText("获取数据失败")))) {
            Loading::toast(failure);
            co_return false;
        }
        got = QList<qshop::ShopInfo>(reply->data().begin(), reply->data().end());
    }
    if (refresh) {
        shops = got;
        page = 2;
        ++refreshes;
    } else {
        shops += got;
        ++page;
    }
    update({QStringLiteral("shop_grid")});
    co_return true;
}

QCoro::Task<> ShopIndexController::onRefresh()
{
    QPointer<ShopIndexController> self(this);
    m_debounce.stop();
    ++m_refreshing;
    m_refresher->beginRefresh();
    co_await getData(true);
    if (!self)
        co_return;
    // Only the last of overlapping refreshes ends the refresh.
    if (--m_refreshing == 0)
        m_refresher->refreshCompleted();
}

QCoro::Task<> ShopIndexController::onLoading()
{
    QPointer<ShopIndexController> self(this);
    const quint64 generation = m_generation;
    const bool more = co_await getData(false);
    if (!self || generation != m_generation)
        co_return;
    if (more)
        m_refresher->loadComplete();
    else
        m_refresher->loadNoData();
}

QCoro::Task<> ShopIndexController::onChange()
{
    member = !member;
    update({QStringLiteral("shop_member")});
    co_await onRefresh();
}

QCoro::Task<> ShopIndexController::openEditor(qshop::ShopInfo shop)
{
    QPointer<ShopIndexController> self(this);
    const QVariantMap args{{QStringLiteral("shop"), QVariant::fromValue(shop)}};
    co_await Navigation::to().toNamed(QStringLiteral("/info"), args, kNavId);
    if (!self)
        co_return;
    co_await onRefresh();
}

QCoro::Task<> ShopIndexController::onTap(qshop::ShopInfo shop)
{
    co_await openEditor(std::move(shop));
}

QCoro::Task<> ShopIndexController::onAdd()
{
    qshop::ShopInfo fresh;
    fresh.set_id(-1);
    co_await openEditor(std::move(fresh));
}

void ShopIndexController::onSearchChanged(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == keyword)
        return;
    keyword = trimmed;
    if (m_ready)
        m_debounce.start();
}

void ShopIndexController::onSearchSubmitted(const QString &text)
{
    keyword = text.trimmed();
    onRefresh();
}
