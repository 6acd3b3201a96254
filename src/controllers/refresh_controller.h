#pragma once

#include <QObject>

// The state of a pull-to-refresh list as its screen's controller drives it: the refresh header at
// the top and the load-more footer at the end. The list view (RefreshView) shows the state and asks
// for a refresh (refresh button, F5, an over-scroll at the top) or for more (the end came into
// view); the controller answers with its own operations and reports how they ended.
class RefreshController final : public QObject {
    Q_OBJECT
public:
    enum class Header { idle, refreshing };
    enum class Footer { idle, loading, noMore };

    using QObject::QObject;

    Header header() const { return m_header; }
    Footer footer() const { return m_footer; }

    // From the view. Ignored while a refresh runs; a load also while one runs or nothing is left.
    void requestRefresh();
    void requestLoad();

    // From the controller.
    void beginRefresh();
    // The refresh ended; the footer can load again.
    void refreshCompleted();
    // A load ended: more may follow, or nothing is left.
    void loadComplete();
    void loadNoData();
    // The footer can load again (after a new search, say).
    void resetNoData();

signals:
    void refreshRequested();
    void loadRequested();
    void changed();

private:
    void set(Header header, Footer footer);

    Header m_header = Header::idle;
    Footer m_footer = Footer::idle;
};
