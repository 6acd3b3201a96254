#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractItemView;
class QLabel;
class QProgressBar;
class RefreshController;

// The desktop form of a pull-to-refresh, load-more list or grid around any item view: a slim bar at
// the top shows a refresh at work; an over-scroll at the top (the wheel turned up at the top) asks
// for a refresh; the end of the list coming into view asks for more by itself, and a footer shows
// the load at work, then "no more data" (or why a quiet load ended the list). The end reached by
// the user's scrolling asks as the user; the end in view of a list too short to scroll asks quietly.
// The state lives in the list's ListPagingController; this widget only shows it and asks.
class RefreshView final : public QWidget {
    Q_OBJECT
public:
    // Takes the view as a child.
    RefreshView(QAbstractItemView *view, RefreshController *state, QWidget *parent = nullptr);

    QAbstractItemView *view() const { return m_view; }
    // Checks whether the end is in view (after the model changed, say); asks for more when it is.
    void checkEnd();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void sync();

    QAbstractItemView *m_view;
    QPointer<RefreshController> m_state;
    QProgressBar *m_header;
    QLabel *m_footer;
    bool m_endCheckQueued = false;
    int m_laidOutRows = 0;
    // The user scrolled since the last load was asked for.
    bool m_userMoved = false;
};
