#pragma once

#include "controllers/refresh_controller.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class Failure;

// One page as a list's fetch read it: rows that came, nothing found, or a failure.
struct ListPage {
    enum class Kind { gone, came, nothing, failed };

    Kind kind = Kind::gone;
    int rows = 0;
    // No page follows this one whatever its length (a list the backend sends whole).
    bool last = false;
    // Puts the rows into the list: page 1 in place of what it held, a later page below it.
    std::function<void()> take;
    // Nothing found: what to say when the user asked for the load ("无申请单"); often nothing.
    QString note;
    // Failed: what went wrong, in the screen's words (empty when the session guard speaks for it);
    // said in the overlay's error state instead of a toast when asError.
    QString failure;
    bool asError = false;

    static ListPage came(int rows, std::function<void()> take, bool last = false)
    {
        ListPage p;
        p.kind = Kind::came;
        p.rows = rows;
        p.take = std::move(take);
        p.last = last;
        return p;
    }
    static ListPage nothing(QString note = {})
    {
        ListPage p;
        p.kind = Kind::nothing;
        p.note = std::move(note);
        return p;
    }
    static ListPage failed(const Failure &failure, bool asError = false);
    // The list's owner went away while the page was on its way.
    static ListPage gone() { return {}; }

    // The take of a page of records for a list held in `list`: page 1 replaces it, a later page
    // goes below. The list must outlive the page (it is a field of the fetch's owner).
    template <class Record>
    static ListPage records(QList<Record> &list, QList<Record> got, int page, std::function<void()> shown,
                            bool last = false)
    {
        const int rows = int(got.size());
        QList<Record> *into = &list;
        return came(
            rows,
            [into, got = std::move(got), page, shown = std::move(shown)]() mutable {
                if (page == 1)
                    *into = std::move(got);
                else
                    *into += got;
                if (shown)
                    shown();
            },
            last);
    }
};

// How every list that loads page by page stands, and the only road its loads take: the next page
// to ask for, whether a load is under way, whether the list has ended, and which reload the rows
// belong to. The screen's controller only fetches page N and says what counts as nothing found.
//
// - A reload asks for page 1 and re-arms loading more; it overtakes a load under way, whose answer
//   is then dropped. Page 1 replaces the rows only when it arrives: a failed reload keeps what was
//   shown, and "nothing found" empties the list.
// - Loading more asks for the next page, one load at a time, never once the list has ended.
// - A page shorter than the page size, an empty page, nothing found and a failure end the list
//   (the footer's "no more") until the next reload.
// - A load the user asked for says its failure (and a note of nothing found); one he did not ask
//   for never speaks: its failure goes to the footer.
class ListPagingController final : public QObject {
    Q_OBJECT
public:
    using Asked = RefreshController::Asked;
    using Fetch = std::function<QCoro::Task<ListPage>(int page)>;
    using Clear = std::function<void()>;

    // pageSize 0: the backend chooses the length, so only an empty page or nothing found ends the
    // list. clear empties the list when page 1 found nothing.
    ListPagingController(int pageSize, Fetch fetch, Clear clear, QObject *parent);

    // What the list's view shows and asks; its load requests come here.
    RefreshController *view() const { return m_view; }

    int pageSize() const { return m_pageSize; }
    // The page the next load asks for.
    int page() const { return m_page; }
    bool loading() const { return m_loading; }
    bool refreshing() const { return m_view->header() == RefreshController::Header::refreshing; }
    bool atEnd() const { return m_atEnd; }
    // Raised by every reload: an answer to a request made before the latest reload is dropped.
    quint64 generation() const { return m_generation; }
    // Raised each time page 1 replaced the rows: a view shows the list afresh when it changes.
    quint64 listEpoch() const { return m_listEpoch; }

    // Page 1 in place of the list. True when rows came.
    QCoro::Task<bool> reload(Asked asked = Asked::user);
    // The next page below the list; nothing is asked once the list ended or while a load is under
    // way. True when rows came.
    QCoro::Task<bool> loadMore(Asked asked = Asked::user);

private:
    bool settle(ListPage &page, int number, Asked asked);

    int m_pageSize;
    Fetch m_fetch;
    Clear m_clear;
    RefreshController *m_view;
    int m_page = 1;
    bool m_loading = false;
    bool m_atEnd = false;
    quint64 m_generation = 0;
    quint64 m_listEpoch = 0;
};
