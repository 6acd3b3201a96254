#pragma once

#include "controllers/controller.h"
#include "controllers/list_paging_controller.h"
#include "models/requ_codes.h"
#include "qcart.pb.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

// The application list: the current merchant's applications in pages of 100, sorted into the eight
// status tabs, a keyword search, and the export of a date range to a spreadsheet.
//
// Redraw ids: "tabs" (the tab bar and its counts), "list" (the list area), "export" (the export
// conditions).
class RequIndexController final : public Controller {
    Q_OBJECT
public:
    using Requ = std::shared_ptr<const qcart::RequInfo>;

    static constexpr int kPageSize = 100;
    // The default export range reaches back this far.
    static constexpr qint64 kDefaultRangeSeconds = 7776000; // 90 days
    // The navigator of the applications section.
    static constexpr int kNavigatorId = 8;

    explicit RequIndexController(QObject *parent = nullptr);
    ~RequIndexController() override;

    int tabIndex = 0;
    QString keyword;                                     // sent with every list request
    std::array<QList<Requ>, RequCodes::kTabCount> lists; // in tab order; the last holds every one
    QString keyInput;                                    // the search box as typed
    bool withKey = true;                                 // export with the current keyword
    bool withStat = true;                                // export with the current tab's status
    QDateTime begin;                                     // export range
    QDateTime end;
    // The fresh list a step opened in place of the section's pages: its first load says nothing
    // over the step's message.
    bool afterStep = false;

    ListPagingController *paging() const { return m_paging; }
    RefreshController *refreshCtrl() const { return m_paging->view(); }
    // The next page to load.
    int page() const { return m_paging->page(); }

    void onReady() override;
    void onKeyRefresh() override;
    void onClose() override;

    // Loads the next page (with refresh page 1, in place of the lists) and sorts it into the tabs;
    // true when applications arrived.
    QCoro::Task<bool> getData(bool refresh);
    QCoro::Task<> onRefresh();
    QCoro::Task<> onLoading();
    QCoro::Task<> onSubmit(QString text);
    QCoro::Task<> onClearKey();
    void onTabTap(int index);
    void onRequTap(const qcart::RequInfo &requ);
    void onByKey();
    void onByStat();
    void onSetBegin(const QDate &day);
    void onSetEnd(const QDate &day);
    // Exports the range to a spreadsheet file the user chooses.
    QCoro::Task<> toExcel();

    // Takes a page that arrived: every application goes to "全部" and to the tab that holds it.
    void addPage(google::protobuf::RepeatedPtrField<qcart::RequInfo> &data);

    // The tab's label, with the number of its applications for the first four tabs.
    QString tabText(int tab) const;
    // Raised each time a first page replaced the lists.
    quint64 listEpoch() const { return m_paging->listEpoch(); }
    // Where the application goes besides "全部" (tabs 0-6), or -1.
    static int tabOf(const qcart::RequInfo &requ) { return RequCodes::tabOf(requ.stat(), requ.act()); }
    // The default export range: from 90 days before now to now.
    static std::pair<QDateTime, QDateTime> defaultRange(const QDateTime &now);

private:
    // One page of the list's keyword; Code 5 is no applications ("无申请单").
    QCoro::Task<ListPage> fetch(int page);
    void clearLists();

    ListPagingController *m_paging;
    QString m_listKeyword; // the keyword the list's pages are asked with
    std::shared_ptr<std::atomic<bool>> m_exportCancel;
};
