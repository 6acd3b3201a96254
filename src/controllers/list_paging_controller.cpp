#include "controllers/list_paging_controller.h"

#include <QPointer>

ListPagingController::ListPagingController(int pageSize, RefreshController *state, Load load, QObject *parent)
    : QObject(parent), m_pageSize(pageSize), m_state(state), m_load(std::move(load))
{
}

quint64 ListPagingController::restart()
{
    m_atEnd = false;
    return ++m_generation;
}

QCoro::Task<> ListPagingController::refresh()
{
    QPointer<ListPagingController> self(this);
    m_state->beginRefresh();
    // The load begins its generation of the list before it first waits.
    QCoro::Task<bool> load = m_load(true);
    const quint64 generation = m_generation;
    co_await load;
    // A later refresh ends the indicator itself.
    if (!self || !isCurrent(generation))
        co_return;
    m_state->refreshCompleted();
    if (m_atEnd)
        m_state->loadNoData();
}

QCoro::Task<> ListPagingController::loadMore()
{
    QPointer<ListPagingController> self(this);
    const quint64 generation = m_generation;
    QCoro::Task<bool> load = m_load(false);
    const bool more = co_await load;
    if (!self || !isCurrent(generation))
        co_return;
    if (more && !m_atEnd)
        m_state->loadComplete();
    else
        m_state->loadNoData();
}
