/*
 * Drives the project list. A ListPagingController asks fetch() for numbered pages and calls the
 * clearing callback, which empties items. A single-shot timer debounces the search box. A registry
 * kept per Services remembers the live controller, so the static reloadCurrent() can restart it
 * from outside. The first load starts on onReady(), and typing only triggers searches once that
 * load has finished and searchDebounce() has run. Each page is requested from the shop service
 * with the session id, the keyword fixed at page 1, and kPageSize.
 */
#include "pages/goods/prod_index_controller.h"

#include "api/fail_text.h"
#include "api/qel_shop.h"
#include "i18n/fixed_texts.h"
#include "services/loading.h"
#include "services/navigation.h"
#include "services/services.h"
#include "services/session.h"

#include <QPointer>

namespace {

// The list of the open projects section.
struct ProdIndexRegistry {
    // A QPointer, so it reads null once the registered controller is destroyed.
    QPointer<ProdIndexController> current;
};

ProdIndexRegistry &registry()
{
    return Services::to("ProdIndexController").local<ProdIndexRegistry>();
}

} // namespace

ProdIndexController::ProdIndexController(QObject *parent)
    : Controller(parent), m_paging(new ListPagingController(
                              kPageSize, [this](int page) { return fetch(page); },
                              [this] {
                                  // This is the clearing callback given to the paging controller;
                                  // the update asks views to redraw the list.
                                  items.clear();
                                  update({QStringLiteral("prod_list")});
                              },
                              this))
{
    // The most recently constructed controller becomes current, replacing any earlier one.
    registry().current = this;
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] { onSearch(); });
    connect(refreshCtrl(), &RefreshController::refreshRequested, this, [this] { onRefresh(); });
}

ProdIndexController::~ProdIndexController()
{
    // Clears the registry only if it still points at this object, so a newer controller's
    // registration survives. Services itself may already be null here.
    if (Services *services = Services::current())
        if (auto *r = services->find<ProdIndexRegistry>(); r && r->current == this)
            r->current = nullptr;
}

ProdIndexController *ProdIndexController::current()
{
    Services *services = Services::current();
    auto *r = services ? services->find<ProdIndexRegistry>() : nullptr;
    return r ? r->current.data() : nullptr;
}

void ProdIndexController::reloadCurrent()
{
    ProdIndexController *list = current();
    if (!list)
        return;
    // The list and its search box agree: later pages and the next search start from there.
    list->m_debounce.stop();
    list->keywordBox.clear();
    list->keyword.clear();
    list->update({QStringLiteral("prod_search")});
    list->getData(true, QString(), ListPagingController::Asked::quiet);
}

QCoro::Task<bool> ProdIndexController::getData(bool refresh, QString keyword, ListPagingController::Asked asked)
{
    if (refresh) {
        // The keyword is only stored here. fetch() reads it when page 1 is asked for.
        m_asked = std::move(keyword);
        const bool came = co_await m_paging->reload(asked);
        co_return came;
    }
    const bool came = co_await m_paging->loadMore(asked);
    co_return came;
}

QCoro::Task<ListPage> ProdIndexController::fetch(int page)
{
    // The request awaits the network. The guard notices if the controller was destroyed in the
    // meantime and reports the page as gone instead of touching members.
    QPointer<ProdIndexController> self(this);
    // Only page 1 takes the new keyword. Later pages keep the keyword the list began with, even if
    // the box changed since.
    if (page == 1)
        m_listQuery = m_asked;
    qshop::KeyPageReq req;
    req.set_keyword(pbstr(m_listQuery));
    req.set_id(Session::to().sid());
    req.set_page(page);
    req.set_pagesize(kPageSize);
    auto reply = co_await QelGoods::to().goodsShop(req);
    if (!self)
        co_return ListPage::gone();
    if (const Failure failure = failureOf(reply, FailForm::op(fixedText("获取数据失败"))))
        co_return ListPage::failed(failure);
    QList<qshop::GoodsItem> got(reply->data().begin(), reply->data().end());
    co_return ListPage::records(items, std::move(got), page, [this] { update({QStringLiteral("prod_list")}); });
}

void ProdIndexController::setKeywordBox(const QString &text)
{
    keywordBox = text;
    // Before the first load finishes, the text is only remembered; searchDebounce() replays it
    // later.
    if (!m_searchWired)
        return;
    const QString trimmed = text.trimmed();
    // Only a change in the trimmed text restarts the timer, so a trailing space does not search.
    // Each further change restarts the 500 ms wait.
    if (trimmed == keyword)
        return;
    keyword = trimmed;
    m_debounce.start();
}

void ProdIndexController::searchDebounce()
{
    m_searchWired = true;
    // Typed while the first page was on its way.
    setKeywordBox(keywordBox);
}

void ProdIndexController::addProd(int tp)
{
    Navigation::to().toNamed(QStringLiteral("/info/0/") + QString::number(tp), {}, kNavId);
}

void ProdIndexController::onTap(qint64 id)
{
    Navigation::to().toNamed(QStringLiteral("/info/") + QString::number(id), {}, kNavId);
}

void ProdIndexController::onReady()
{
    start();
}

QCoro::Task<> ProdIndexController::start()
{
    QPointer<ProdIndexController> self(this);
    co_await getData(true, QString());
    // The controller may be destroyed while the first load is still running.
    if (!self)
        co_return;
    searchDebounce();
}

void ProdIndexController::onClose()
{
    m_debounce.stop();
    keywordBox.clear();
}

QCoro::Task<> ProdIndexController::onRefresh()
{
    // A pending debounced search is dropped, because the refresh already uses the current keyword.
    m_debounce.stop();
    co_await getData(true, keyword);
}

QCoro::Task<> ProdIndexController::onSearch()
{
    co_await getData(true, keyword);
}

QCoro::Task<> ProdIndexController::onLoading()
{
    co_await getData(false);
}
