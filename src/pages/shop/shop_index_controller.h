#pragma once

#include "controllers/controller.h"
#include "qshop.pb.h"

#include <QCoroTask>
#include <QList>
#include <QTimer>

class RefreshController;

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
    int page = 1;        // the next page to load
    QString keyword;     // the search box's text, trimmed
    bool member = false; // "会员": members only
    int refreshes = 0;   // refreshes that replaced the list; the grid starts over when it changes

    RefreshController *refresher() const { return m_refresher; }
    // Platform staff may add merchants.
    static bool canAdd();

    void onReady() override;
    void onKeyRefresh() override;

    // Loads page 1 in place of the list (refresh), or the next page after it. True when merchants
    // came; false on a failure (toasted), when nothing more was found, or when a later refresh
    // overtook this load.
    QCoro::Task<bool> getData(bool refresh);
    // Refreshes the list, showing the refresh at work.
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
    QCoro::Task<> openEditor(qshop::ShopInfo shop);

    RefreshController *m_refresher;
    QTimer m_debounce;
    bool m_ready = false;
    int m_refreshing = 0;
    quint64 m_generation = 0; // raised by every refresh: older answers are dropped
};
