/*
 * Sends every paged load along one path: reload or loadMore fetches a page, checks that the answer
 * still belongs to the latest reload, then settle applies it. settle updates the paging state and
 * the RefreshController view. m_generation ties each answer to a reload, while m_page, m_loading
 * and m_atEnd gate loadMore.
 */
#include "controllers/list_paging_controller.h"

#include "api/fail_text.h"
#include "services/loading.h"

ListPage ListPage::failed(const Failure &failure, bool asError)
{
    ListPage p;
    p.kind = Kind::failed;
    p.failure = failure.text();
    p.asError = asError;
    return p;
}

ListPagingController::ListPagingController(int pageSize, Fetch fetch, Clear clear, QObject *parent)
    : QObject(parent), m_pageSize(pageSize), m_fetch(std::move(fetch)), m_clear(std::move(clear)),
      m_view(new RefreshController(this))
{
    connect(m_view, &RefreshController::loadRequested, this, [this](Asked asked) { loadMore(asked); });
}

QCoro::Task<bool> ListPagingController::reload(Asked asked)
{
    // The controller may be destroyed during the await; the QPointer reveals this after resuming.
    QPointer<ListPagingController> self(this);
    // Raising the generation makes any pending load's captured value stale, so its answer is
    // dropped.
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_atEnd = false;
    m_view->show(RefreshController::Header::refreshing, RefreshController::Footer::idle);
    QCoro::Task<ListPage> fetch = m_fetch(1);
    ListPage page = co_await fetch;
    // A later reload took over: its own answer decides.
    if (!self || generation != m_generation)
        co_return false;
    co_return settle(page, 1, asked);
}

QCoro::Task<bool> ListPagingController::loadMore(Asked asked)
{
    if (m_loading || m_atEnd)
        co_return false;
    // Nothing was loaded yet: the first page is a reload.
    if (m_page <= 1) {
        const bool came = co_await reload(asked);
        co_return came;
    }
    QPointer<ListPagingController> self(this);
    // Captured without raising it, so a reload started meanwhile overtakes this load.
    const quint64 generation = m_generation;
    const int number = m_page;
    m_loading = true;
    m_view->show(RefreshController::Header::idle, RefreshController::Footer::loading);
    QCoro::Task<ListPage> fetch = m_fetch(number);
    ListPage page = co_await fetch;
    if (!self || generation != m_generation)
        co_return false;
    co_return settle(page, number, asked);
}

bool ListPagingController::settle(ListPage &page, int number, Asked asked)
{
    m_loading = false;
    QString note;
    bool came = false;
    switch (page.kind) {
    case ListPage::Kind::gone:
        break;
    case ListPage::Kind::came:
        if (number == 1)
            ++m_listEpoch;
        m_page = number + 1;
        // Example: with pageSize 20, 13 rows end the list; 20 rows without last set m_page to
        // number+1 and allow more.
        m_atEnd = page.last || page.rows == 0 || (m_pageSize > 0 && page.rows < m_pageSize);
        came = page.rows > 0;
        // The rows enter the list only here, after the stale-answer check passed.
        if (page.take)
            page.take();
        break;
    case ListPage::Kind::nothing:
        m_atEnd = true;
        if (number == 1) {
            ++m_listEpoch;
            m_page = 1;
            // Only page 1 empties the list; a later page with nothing just ends it.
            if (m_clear)
                m_clear();
        }
        if (asked == Asked::user && !page.note.isEmpty())
            Loading::toast(page.note);
        break;
    case ListPage::Kind::failed:
        m_atEnd = true;
        // An empty text: the session guard speaks.
        if (page.failure.isEmpty())
            break;
        // A quiet load does not speak, so its failure becomes the footer's note.
        if (asked == Asked::quiet)
            note = page.failure;
        else if (page.asError)
            Loading::error(page.failure);
        else
            Loading::toast(page.failure);
        break;
    }
    m_view->show(RefreshController::Header::idle,
                 m_atEnd ? RefreshController::Footer::noMore : RefreshController::Footer::idle, note);
    return came;
}
