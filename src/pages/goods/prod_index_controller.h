#pragma once

#include "controllers/controller.h"
#include "controllers/refresh_controller.h"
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
    // Reloads the open list from its first page with an empty keyword (after the editor saved or deleted).
    static void reloadCurrent();

    QList<qshop::GoodsItem> items; // in the order of the pages received
    int page = 1;                  // the next page to ask for
    QString keywordBox;            // the search box as typed
    QString keyword;               // its trimmed text; a search follows once it has rested 500 ms
    // Raised each time the list is emptied: answers to requests made before are dropped, and the
    // view knows to show the list afresh instead of appending.
    quint64 listEpoch = 0;
    RefreshController refresh;

    // Loads one page (with refresh from page 1, the list emptied first); true when it added items.
    QCoro::Task<bool> getData(bool refresh, QString keyword = {});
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

    QTimer m_debounce;
    bool m_searchWired = false;
};
