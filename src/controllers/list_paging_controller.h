#pragma once

#include "controllers/refresh_controller.h"

#include <QCoroTask>
#include <QObject>

#include <functional>

// How a list that loads page by page stands between its loads: which refresh the rows belong to
// (the answer of a load begun before the latest refresh counts for nothing) and whether the last
// page came short (then no more is asked for until the next refresh). Runs the screen's
// getData(refresh) as a refresh or as a load-more and reports the outcome to the screen's
// RefreshController.
class ListPagingController final : public QObject {
    Q_OBJECT
public:
    using Load = std::function<QCoro::Task<bool>(bool refresh)>;

    ListPagingController(int pageSize, RefreshController *state, Load load, QObject *parent);

    // For getData: a refresh begins a new generation of the list, returned.
    quint64 restart();
    quint64 generation() const { return m_generation; }
    bool isCurrent(quint64 generation) const { return generation == m_generation; }
    // A page of the current list came with this many rows; the backend found nothing (more).
    void pageCame(int rows) { m_atEnd = rows < m_pageSize; }
    void nothingMore() { m_atEnd = true; }
    bool atEnd() const { return m_atEnd; }

    // onRefresh and onLoading of the screen.
    QCoro::Task<> refresh();
    QCoro::Task<> loadMore();

private:
    int m_pageSize;
    RefreshController *m_state;
    Load m_load;
    quint64 m_generation = 0;
    bool m_atEnd = false;
};
