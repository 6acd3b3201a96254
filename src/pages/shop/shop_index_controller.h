#pragma once

#include "controllers/controller.h"
#include "controllers/list_paging_controller.h"
#include "qshop.pb.h"

#include <QCoroTask>
#include <QList>
#include <QTimer>

// The merchant list: the merchants the user may see, searched by keyword, page by page. Platform
// staff (merchant 0) see every merchant and may add one; a merchant's staff see their own only.
class ShopIndexController final : public Controller {
    Q_OBJECT
public:
    explicit ShopIndexController(QObject *parent = nullptr);

    static constexpr int kNavId = 5;
    static constexpr int kPageSize = 20;
    static constexpr int kDebounceMs = 500;

    QList<qshop::ShopInfo> shops;
    QString keyword;     // the search box's text, trimmed
    bool member = false; // "会员": members only

    ListPagingController *paging() const { return m_paging; }
    RefreshController *refresher() const { return m_paging->view(); }
    // The next page to load.
    int page() const { return m_paging->page(); }
    // Raised each time page 1 replaced the list: the grid starts over when it changes.
    quint64 listEpoch() const { return m_paging->listEpoch(); }
    // The merchant of the list with this id, or null.
    const qshop::ShopInfo *shopById(qint64 id) const;
    // Platform staff may add merchants.
    static bool canAdd();

    void onReady() override;
    void onKeyRefresh() override;

    // Loads one page: page 1 in place of the list when refreshing, else the next one. True when
    // merchants came.
    QCoro::Task<bool> getData(bool refresh);
    // Refreshes the list from page 1, showing the refresh at work.
    QCoro::Task<> onRefresh();
    // Loads the next page; the footer then offers more or says there is none.
    QCoro::Task<> onLoading();
    // Flips "会员" and refreshes.
    QCoro::Task<> onChange();
    // Opens the merchant in the editor; the list refreshes when it closes.
    QCoro::Task<> onTap(qshop::ShopInfo shop);
    // Opens the editor for a new merchant (ID -1); the list refreshes when it closes.
    QCoro::Task<> onAdd();

    // The search box changed: the list refreshes once the trimmed text has stayed the same for
    // kDebounceMs.
    void onSearchChanged(const QString &text);
    // Enter in the search box: refreshes at once.
    void onSearchSubmitted(const QString &text);

private:
    // One page: GetMyShop for platform staff (Code 4: nothing found); GetShop for a merchant's
    // staff, whose one merchant is the whole list.
    QCoro::Task<ListPage> fetch(int page);
    QCoro::Task<> openEditor(qshop::ShopInfo shop);

    ListPagingController *m_paging;
    QTimer m_debounce;
    bool m_ready = false;
    struct Query {
        QString keyword;
        bool member = false;
    };
    Query m_query; // what the list's pages are asked for, fixed by its page 1
};
