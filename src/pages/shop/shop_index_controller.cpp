/*
 * Loads the merchant list page by page through a ListPagingController, which calls fetch for each
 * page and runs the reset lambda to empty shops. Refreshes come from the refresher, the debounce
 * timer, the search box, the member toggle and the return from the editor. Each goes through
 * getData(true), which first stops a pending debounce. The query is fixed at page 1, so later
 * pages match the first even if the search box changes in between. A session with a merchant id
 * fetches only that merchant.
 */
#include "pages/shop/shop_index_controller.h"

#include "api/fail_text.h"
#include "api/qel_shop.h"
#include "i18n/fixed_texts.h"
#include "models/pb_variant.h"
#include "services/loading.h"
#include "services/navigation.h"
#include "services/session.h"

#include <QPointer>

namespace {

// GetMyShop answers this when no merchant matches: an empty page, not a failure.
constexpr qint64 kNothingFound = 4;

} // namespace

ShopIndexController::ShopIndexController(QObject *parent)
    : Controller(parent), m_paging(new ListPagingController(
                              kPageSize, [this](int page) { return fetch(page); },
                              [this] {
                                  // The paging controller's reset hook: the list empties, and the
                                  // grid is told at once.
                                  shops.clear();
                                  update({QStringLiteral("shop_grid")});
                              },
                              this))
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] { onRefresh(); });
    connect(refresher(), &RefreshController::refreshRequested, this, [this] { onRefresh(); });
}

bool ShopIndexController::canAdd()
{
    // Merchant id 0 in the session marks platform staff.
    return Session::to().sid() == 0;
}

const qshop::ShopInfo *ShopIndexController::shopById(qint64 id) const
{
    for (const qshop::ShopInfo &shop : shops)
        if (shop.id() == id)
            return &shop;
    return nullptr;
}

void ShopIndexController::onReady()
{
    onRefresh();
    // m_ready is set only after the first refresh has started, so text typed before onReady
    // updates keyword without starting the debounce. That first refresh then reads the keyword
    // through page 1.
    m_ready = true;
}

void ShopIndexController::onKeyRefresh()
{
    onRefresh();
}

QCoro::Task<ListPage> ShopIndexController::fetch(int page)
{
    // The controller may be destroyed while a request waits. self then turns null, and the page is
    // reported gone without touching members.
    QPointer<ShopIndexController> self(this);
    const auto shown = [this] { update({QStringLiteral("shop_grid")}); };
    const qint64 sid = Session::to().sid();
    if (sid != 0) {
        // A merchant's staff see their merchant alone.
        qshop::IDReq req;
        req.set_id(sid);
        auto reply = co_await QelShop::to().getShop(req);
        if (!self)
            co_return ListPage::gone();
        if (const Failure failure = failureOf(reply, FailForm::op(fixedText("获取数据失败"))))
            co_return ListPage::failed(failure);
        QList<qshop::ShopInfo> own;
        own << reply->data();
        co_return ListPage::records(shops, std::move(own), page, shown, true);
    }
    // Only page 1 reads keyword and member. If "abc" is typed while page 2 loads, page 2 still
    // asks for the old keyword; the debounce later reloads from page 1 with "abc".
    if (page == 1)
        m_query = Query{keyword, member};
    qshop::KeyPageReq req;
    req.set_keyword(pbstr(m_query.keyword));
    req.set_id(0);
    req.set_tp(m_query.member ? 2 : 1);
    req.set_page(page);
    req.set_pagesize(kPageSize);
    auto reply = co_await QelShop::to().getMyShop(req);
    if (!self)
        co_return ListPage::gone();
    // Checked before failureOf, so code 4 ends the load as an empty page rather than a failure.
    if (reply.ok() && reply->code() == kNothingFound)
        co_return ListPage::nothing();
    if (const Failure failure = failureOf(reply, FailForm::op(fixedText("获取数据失败"))))
        co_return ListPage::failed(failure);
    QList<qshop::ShopInfo> got(reply->data().begin(), reply->data().end());
    co_return ListPage::records(shops, std::move(got), page, shown);
}

QCoro::Task<bool> ShopIndexController::getData(bool refresh)
{
    if (refresh) {
        // A direct refresh replaces a pending debounced one, so the same keyword is not loaded
        // twice.
        m_debounce.stop();
        const bool came = co_await m_paging->reload();
        co_return came;
    }
    const bool came = co_await m_paging->loadMore();
    co_return came;
}

QCoro::Task<> ShopIndexController::onRefresh()
{
    co_await getData(true);
}

QCoro::Task<> ShopIndexController::onLoading()
{
    co_await getData(false);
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
    // Waits until the editor page is closed, then reloads the list quietly.
    co_await Navigation::to().toNamed(QStringLiteral("/info"), args, kNavId);
    if (!self)
        co_return;
    // The editor told how its work went; the reload says nothing over it.
    m_debounce.stop();
    co_await m_paging->reload(ListPagingController::Asked::quiet);
}

QCoro::Task<> ShopIndexController::onTap(qshop::ShopInfo shop)
{
    co_await openEditor(std::move(shop));
}

QCoro::Task<> ShopIndexController::onAdd()
{
    qshop::ShopInfo fresh;
    // A negative id makes the editor treat the merchant as new.
    fresh.set_id(-1);
    co_await openEditor(std::move(fresh));
}

void ShopIndexController::onSearchChanged(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Edits that only add or remove surrounding spaces, or repeat the current text, change nothing
    // and do not restart the timer.
    if (trimmed == keyword)
        return;
    keyword = trimmed;
    // Each change restarts the 500 ms single-shot timer. If "abc" is typed quickly, the list
    // refreshes once, 500 ms after the "c".
    if (m_ready)
        m_debounce.start();
}

void ShopIndexController::onSearchSubmitted(const QString &text)
{
    // Sets the keyword even when it is unchanged and refreshes at once; onRefresh stops any
    // pending debounce.
    keyword = text.trimmed();
    onRefresh();
}
