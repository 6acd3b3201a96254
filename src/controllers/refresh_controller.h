#pragma once

#include <QObject>
#include <QString>

// What a pull-to-refresh list shows of its loading, and what its view asks for: the refresh header
// at the top and the load-more footer at the end. The list's ListPagingController sets the state;
// the list view (RefreshView) shows it and asks for a refresh (refresh button, F5, an over-scroll at
// the top) or for more (the end came into view).
class RefreshController final : public QObject {
    Q_OBJECT
public:
    enum class Header { idle, refreshing };
    enum class Footer { idle, loading, noMore };
    // Who asked for a load. A load the user did not ask for (the end in view of a list too short to
    // scroll, the reload after an action) never speaks: its failure goes to the footer.
    enum class Asked { user, quiet };

    using QObject::QObject;

    Header header() const { return m_header; }
    Footer footer() const { return m_footer; }
    // Said in the footer under "no more": why a quiet load ended the list.
    const QString &note() const { return m_note; }

    // From the view. A refresh is ignored while one runs; a load also while anything loads or
    // nothing is left.
    void requestRefresh();
    void requestLoad(Asked asked = Asked::user);

    // From the list's paging.
    void show(Header header, Footer footer, const QString &note = {});

signals:
    void refreshRequested();
    void loadRequested(RefreshController::Asked asked);
    void changed();

private:
    Header m_header = Header::idle;
    Footer m_footer = Footer::idle;
    QString m_note;
};
