#pragma once

#include "controllers/controller.h"
#include "controllers/list_paging_controller.h"
#include "qshop.pb.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QTimer>

// The project list: the merchant's projects page by page (20 a page), searched by keyword, and the
// way into the editor. The list open in the projects section is registered (current()), so that the
// editor can reload it after saving or deleting.
class ProdIndexController final : public Controller {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static constexpr int kDebounceMs = 500;
    // The projects section's navigator.
    static constexpr int kNavId = 3;

    explicit ProdIndexController(QObject *parent = nullptr);
    ~ProdIndexController() override;

    // The list controller of the open projects section, or null.
    static ProdIndexController *current();
    // Reloads the open list from its first page with an empty keyword, the search box emptied too
    // (after the editor saved or deleted). The reload says nothing over the editor's message.
    static void reloadCurrent();

    QList<qshop::GoodsItem> items; // in the order of the pages received
    QString keywordBox;            // the search box as typed
    QString keyword;               // its trimmed text; a search follows once it has rested 500 ms

    ListPagingController *paging() const { return m_paging; }
    RefreshController *refreshCtrl() const { return m_paging->view(); }
    // The next page to ask for.
    int page() const { return m_paging->page(); }
    // Raised each time page 1 replaced the list: the view shows the list afresh instead of
    // appending.
    quint64 listEpoch() const { return m_paging->listEpoch(); }

    // Loads one page: with refresh page 1 for the keyword in place of the list, else the next page
    // of the list shown. True when it added items.
    QCoro::Task<bool> getData(bool refresh, QString keyword = {},
                              ListPagingController::Asked asked = ListPagingController::Asked::user);
    // The search box changed.
    void setKeywordBox(const QString &text);
    // From now on a change of the trimmed box text searches after the debounce.
    void searchDebounce();
    bool searchWired() const { return m_searchWired; }
    bool searchPending() const { return m_debounce.isActive(); }

    // Starts a new project of kind tp (1 knowledge, 2 service, 3 physical goods).
    void addProd(int tp);
    // Opens the editor on project id.
    void onTap(qint64 id);

    void onReady() override;
    void onClose() override;
    void onKeyRefresh() override { onRefresh(); }

    // The pull-to-refresh list: a refresh from the first page, and the next page at the end.
    QCoro::Task<> onRefresh();
    QCoro::Task<> onLoading();

private:
    QCoro::Task<> start();
    // The debounced search: the first page for the keyword.
    QCoro::Task<> onSearch();
    // One page of the list's keyword; an empty page ends it.
    QCoro::Task<ListPage> fetch(int page);

    ListPagingController *m_paging;
    QTimer m_debounce;
    bool m_searchWired = false;
    QString m_asked;     // the keyword given to the next page 1
    QString m_listQuery; // the keyword the list's pages are asked with
};
