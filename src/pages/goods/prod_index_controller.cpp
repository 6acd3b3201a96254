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
    QPointer<ProdIndexController> current;
};

ProdIndexRegistry &registry()
{
    return Services::to("ProdIndexController").local<ProdIndexRegistry>();
}

} // namespace

ProdIndexController::ProdIndexController(QObject *parent) : Controller(parent)
{
    registry().current = this;
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] { onSearch(); });
    connect(&refresh, &RefreshController::refreshRequested, this, [this] { onRefresh(); });
    connect(&refresh, &RefreshController::loadRequested, this, [this] { onLoading(); });
}

ProdIndexController::~ProdIndexController()
{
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
    if (ProdIndexController *list = current())
        list->getData(true, QString());
}

QCoro::Task<bool> ProdIndexController::getData(bool refresh, QString keyword)
{
    QPointer<ProdIndexController> self(this);
    if (refresh) {
        page = 1;
        items.clear();
        ++listEpoch;
    }
    const quint64 epoch = listEpoch;
    qshop::KeyPageReq req;
    req.set_keyword(pbstr(keyword));
    req.set_id(Session::to().sid());
    req.set_page(page);
    req.set_pagesize(kPageSize);
    auto reply = co_await QelGoods::to().goodsShop(req);
    if (!self)
        co_return false;
    // A refresh or a search started meanwhile: this answer belongs to a list no longer shown.
    if (epoch != listEpoch)
        co_return false;
    bool added = false;
    if (const Failure failure = failureOf(reply, FailForm::op(fixedText("获取数据失败")))) {
        Loading::toast(failure);
    } else if (reply->data_size() > 0) {
        for (const auto &item : reply->data())
            items.append(item);
        ++page;
        added = true;
        update({QStringLiteral("prod_list")});
    }
    // A first page that failed or came back empty shows the emptied grid.
    if (refresh && !added)
        update({QStringLiteral("prod_list")});
    co_return added;
}

void ProdIndexController::setKeywordBox(const QString &text)
{
    keywordBox = text;
    if (!m_searchWired)
        return;
    const QString trimmed = text.trimmed();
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
    QPointer<ProdIndexController> self(this);
    refresh.beginRefresh();
    co_await getData(true, keyword);
    if (!self)
        co_return;
    refresh.refreshCompleted();
}

QCoro::Task<> ProdIndexController::onSearch()
{
    QPointer<ProdIndexController> self(this);
    co_await getData(true, keyword);
    if (!self)
        co_return;
    // A new list: its end may load more again.
    refresh.resetNoData();
}

QCoro::Task<> ProdIndexController::onLoading()
{
    QPointer<ProdIndexController> self(this);
    const quint64 epoch = listEpoch;
    const bool more = co_await getData(false, keyword);
    if (!self)
        co_return;
    if (epoch != listEpoch) {
        // The list was emptied meanwhile; its own load decides the footer.
        refresh.loadComplete();
        co_return;
    }
    if (more)
        refresh.loadComplete();
    else
        refresh.loadNoData();
}
