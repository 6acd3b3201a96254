#pragma once

#include "controllers/controller.h"
#include "controllers/list_paging_controller.h"
#include "quser.pb.h"

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QTimer>

// The user list: the platform's end users, searched by keyword, filtered to those waiting for a
// certification check, page by page; from a row staff approve a pending certification, ban or
// re-activate an account, or open the profile.
class UserIndexController final : public Controller {
    Q_OBJECT
public:
    static constexpr int kNavigator = 7; // the users section
    static constexpr int kPageSize = 20;
    static constexpr int kDebounceMs = 500;

    explicit UserIndexController(QObject *parent = nullptr);

    QList<quser::UserItem> users;
    QString keyword; // the trimmed search text
    bool pendingOnly = false;

    ListPagingController *paging() const { return m_paging; }
    RefreshController *refreshCtrl() const { return m_paging->view(); }
    // The next page to load.
    int page() const { return m_paging->page(); }

    void onReady() override;
    void onKeyRefresh() override;
    void onClose() override;

    // Loads one page: page 1 in place of the list when refreshing, else the next one. True when
    // rows came.
    QCoro::Task<bool> getData(bool refresh);
    QCoro::Task<> onRefresh();
    QCoro::Task<> onLoading();
    // The search box changed: the trimmed text becomes the keyword, and the list reloads once it
    // has stayed the same for 500 ms.
    void onKeyChanged(const QString &text);
    QCoro::Task<> onChangeCert();
    QCoro::Task<> onCert(qint64 userId, qint64 cert);
    QCoro::Task<> onDisUser(qint64 userId);
    QCoro::Task<> onEnaUser(qint64 userId);
    void onTap(qint64 userId);
    QCoro::Task<> onAddUser();

    // Code tables of a row (the gender's is HDUserWidget's); a code outside a table is the empty text.
    static QString certLabel(qint64 cert);
    // 1-2 blue, 3-4 green, 5-6 orange; invalid for 0 (drawn in the text colour) and outside the table.
    static QColor certColor(qint64 cert);
    static QString statLabel(qint64 stat);
    static QString inviterLabel(qint64 inviter);
    // A pending check (1 or 3) can be approved; the approval moves it one step on.
    static bool canApprove(qint64 cert) { return cert == 1 || cert == 3; }

private:
    QCoro::Task<> setUserInt(qint64 userId, QString key, qint64 value);
    // One page of the list's search; Code 4 is nothing found.
    QCoro::Task<ListPage> fetch(int page);
    struct Query {
        QString keyword;
        bool pendingOnly = false;
    };
    Query m_query; // what the list's pages are asked for, fixed by its page 1

    ListPagingController *m_paging;
    QTimer m_debounce;
};
