/*
 * Keeps the current merchant's application list and its export. A ListPagingController drives the
 * loading: its fetch callback asks GetRequByShop for one page, and its clear callback empties the
 * lists. Each page that arrives is sorted into its tab's list and into the "all" list. The keyword
 * is taken at page 1, so every later page uses the same search. toExcel() asks for a file,
 * requests the range, and writes it on a worker thread. While m_exportCancel is set an export is
 * running, and the cancel flag is shared by the busy dialog, the destructor and the worker.
 */
#include "pages/requ/requ_index_controller.h"

#include "api/fail_text.h"
#include "api/qel_cart.h"
#include "i18n/fixed_texts.h"
#include "models/pb_variant.h"
#include "models/requ_export.h"
#include "services/file_dialogs.h"
#include "services/loading.h"
#include "services/navigation.h"
#include "services/session.h"
#include "utils/file_util.h"
#include "utils/time_util.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// GetRequByShop's code for "no applications".
constexpr qint64 kNoApplications = 5;
} // namespace

RequIndexController::RequIndexController(QObject *parent)
    : Controller(parent), m_paging(new ListPagingController(
                              kPageSize, [this](int page) { return fetch(page); }, [this] { clearLists(); }, this))
{
    // For example, now minus 7776000 seconds begins the range 90 days back.
    std::tie(begin, end) = defaultRange(QDateTime::currentDateTime());
    connect(refreshCtrl(), &RefreshController::refreshRequested, this, [this] { onRefresh(); });
}

RequIndexController::~RequIndexController()
{
    // An export still being written stops and leaves nothing behind.
    if (m_exportCancel)
        m_exportCancel->store(true);
}

std::pair<QDateTime, QDateTime> RequIndexController::defaultRange(const QDateTime &now)
{
    return {now.addSecs(-kDefaultRangeSeconds), now};
}

void RequIndexController::onReady()
{
    // A list opened by a step loads quietly; any other first load counts as asked by the user.
    m_paging->reload(afterStep ? ListPagingController::Asked::quiet : ListPagingController::Asked::user);
}

void RequIndexController::onKeyRefresh()
{
    refreshCtrl()->requestRefresh();
}

void RequIndexController::onClose()
{
    keyInput.clear();
}

QString RequIndexController::tabText(int tab) const
{
    QString label = RequCodes::tabLabel(tab);
    if (tab >= 0 && tab < RequCodes::kCountedTabs)
        label += QStringLiteral("(") + QString::number(lists.at(size_t(tab)).size()) + QStringLiteral(")");
    return label;
}

void RequIndexController::addPage(google::protobuf::RepeatedPtrField<qcart::RequInfo> &data)
{
    // The kAllTab list receives every application; the other tabs get only theirs.
    QList<Requ> &all = lists[RequCodes::kAllTab];
    for (qcart::RequInfo &item : data) {
        // One shared const object can sit in two lists without being copied.
        Requ requ = std::make_shared<const qcart::RequInfo>(std::move(item));
        const int tab = tabOf(*requ);
        // An application with tab -1 appears only in the all list.
        if (tab >= 0)
            lists[size_t(tab)].append(requ);
        all.append(std::move(requ));
    }
    update({QStringLiteral("tabs"), QStringLiteral("list")});
}

void RequIndexController::clearLists()
{
    for (auto &list : lists)
        list = QList<Requ>();
    update({QStringLiteral("tabs"), QStringLiteral("list")});
}

QCoro::Task<ListPage> RequIndexController::fetch(int page)
{
    QPointer<RequIndexController> self(this);
    // The keyword is copied only for page 1; later pages reuse it, even if keyword changes before
    // the next reload.
    if (page == 1)
        m_listKeyword = keyword;
    qcart::KeyPageReq req;
    req.set_keyword(pbstr(m_listKeyword));
    req.set_id(Session::to().sid());
    req.set_tp(RequCodes::kAllStatuses);
    req.set_page(page);
    req.set_pagesize(kPageSize);
    auto reply = co_await QelRequ::to().getRequByShop(req);
    if (!self)
        co_return ListPage::gone();
    // Code 5 is checked before failureOf, so an empty merchant shows "无申请单" rather than a failure.
    if (reply.ok() && reply->code() == kNoApplications)
        co_return ListPage::nothing(fixedText("无申请单"));
    if (const Failure failure = failureOf(reply, FailForm::op(fixedText("获取数据失败"))))
        co_return ListPage::failed(failure);
    // Swap moves the rows out of the reply; the shared_ptr lets the callback below carry them.
    auto data = std::make_shared<google::protobuf::RepeatedPtrField<qcart::RequInfo>>();
    data->Swap(reply.mutableValue().mutable_data());
    const int rows = data->size();
    co_return ListPage::came(rows, [this, data, page] {
        // The lists are cleared inside the callback, not before the request, so the old rows stay
        // until this page is taken.
        if (page == 1) {
            for (auto &list : lists)
                list = QList<Requ>();
        }
        addPage(*data);
    });
}

QCoro::Task<bool> RequIndexController::getData(bool refresh)
{
    if (refresh) {
        const bool came = co_await m_paging->reload();
        co_return came;
    }
    const bool came = co_await m_paging->loadMore();
    co_return came;
}

QCoro::Task<> RequIndexController::onRefresh()
{
    co_await getData(true);
}

QCoro::Task<> RequIndexController::onLoading()
{
    co_await getData(false);
}

QCoro::Task<> RequIndexController::onSubmit(QString text)
{
    // The new keyword takes effect through the page-1 reload, which copies it in fetch().
    keyword = text;
    keyInput = text;
    co_await getData(true);
}

QCoro::Task<> RequIndexController::onClearKey()
{
    keyInput.clear();
    keyword.clear();
    // The search area is redrawn before the reload starts.
    update({QStringLiteral("search")});
    co_await getData(true);
}

void RequIndexController::onTabTap(int index)
{
    // An out-of-range index or the current tab changes nothing and sends no update.
    if (index < 0 || index >= RequCodes::kTabCount || index == tabIndex)
        return;
    tabIndex = index;
    update({QStringLiteral("tabs"), QStringLiteral("list")});
}

void RequIndexController::onRequTap(const qcart::RequInfo &requ)
{
    QVariantMap args;
    args.insert(QStringLiteral("requ"), QVariant::fromValue(requ));
    // The application is copied into the arguments and opened under this section's navigator.
    Navigation::to().toNamed(QStringLiteral("/info"), args, kNavigatorId);
}

void RequIndexController::onByKey()
{
    withKey = !withKey;
    update({QStringLiteral("export")});
}

void RequIndexController::onByStat()
{
    withStat = !withStat;
    update({QStringLiteral("export")});
}

void RequIndexController::onSetBegin(const QDate &day)
{
    // Both ends of the range are stored as midnight of the chosen day.
    begin = QDateTime(day, QTime(0, 0));
    update({QStringLiteral("export")});
}

void RequIndexController::onSetEnd(const QDate &day)
{
    end = QDateTime(day, QTime(0, 0));
    update({QStringLiteral("export")});
}

QCoro::Task<> RequIndexController::toExcel()
{
    QPointer<RequIndexController> self(this);
    if (m_exportCancel)
        co_return; // one export at a time
    const QString target =
        co_await FileDialogs::to().saveFile(RequExport::suggestedName(begin, end), QStringLiteral("XLSX (*.xlsx)"));
    // The check is repeated after the file dialog. An empty target means the dialog was cancelled,
    // and another export may have started meanwhile.
    if (!self || target.isEmpty() || m_exportCancel)
        co_return;

    const qint64 statusCode = RequCodes::exportStatus(tabIndex, withStat);
    // The tab is copied so that the job keeps the tab that applied when the export started.
    const int tab = tabIndex;
    qcart::KeyPageReq req;
    req.set_keyword(withKey ? pbstr(keyword) : std::string());
    req.set_id(Session::to().sid());
    req.set_tp(statusCode);
    // For this request the page and pagesize fields carry the begin and end stamps.
    req.set_page(TimeUtil::getStamp(begin));
    req.set_pagesize(TimeUtil::getStamp(end));
    const QString sheetName = RequExport::rangeName(begin, end);

    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_exportCancel = cancel;
    // Whatever way this ends, the next export may start.
    struct Release {
        QPointer<RequIndexController> owner;
        std::shared_ptr<std::atomic<bool>> cancel;
        ~Release()
        {
            // The flag is cleared only if it is still this export's flag, so a later export's flag
            // is never reset.
            if (owner && owner->m_exportCancel == cancel)
                owner->m_exportCancel.reset();
        }
    } release{self, cancel};

    Loading::Busy busy = Loading::busy();
    busy.setCancel([cancel] { cancel->store(true); });
    auto reply = co_await QelRequ::to().getRequRange(req);
    if (!self)
        co_return;
    if (cancel->load()) {
        busy.toast(fixedText("已取消导出"));
        co_return;
    }
    if (const Failure failure = failureOf(reply, FailForm::alone(serverText()).thrownAlone())) {
        // A silent failure only ends the busy indicator; any other shows its text.
        if (failure.silent())
            busy.end();
        else
            busy.toast(failure.text());
        co_return;
    }
    // An empty range ends with "无数据" and writes no file.
    if (reply->data_size() == 0) {
        busy.toast(fixedText("无数据"));
        co_return;
    }

    RequExportJob job;
    // The rows are moved into the job rather than copied.
    job.requs.Swap(reply.mutableValue().mutable_data());
    job.statusCode = statusCode;
    job.tab = tab;
    job.target = target;
    job.sheetName = sheetName;
    job.texts = RequExportTexts::current();

    // Progress arrives from the worker through this object, which lives until the worker is done.
    QObject progressContext;
    // busy lives in this coroutine frame; the worker never touches it directly.
    Loading::Busy *progressShown = &busy;
    busy.setText(FileUtil::progressText(0, 1));
    auto progress = [&progressContext, progressShown](int done, int total) {
        // The queued call runs setText on the thread of progressContext, not on the worker thread.
        QMetaObject::invokeMethod(
            &progressContext,
            [progressShown, done, total] { progressShown->setText(FileUtil::progressText(done, total)); },
            Qt::QueuedConnection);
    };
    QFuture<RequExportResult> work = QtConcurrent::run(
        [job = std::move(job), progress, cancel] { return RequExport::write(job, progress, cancel.get()); });
    const RequExportResult result = co_await work;
    if (!self)
        co_return;
    // Cancellation is checked first, then an error text, and only then success.
    if (result.cancelled)
        busy.toast(fixedText("已取消导出"));
    else if (!result.error.isEmpty())
        busy.error(fixedText("导出excel错误:") + result.error);
    else
        busy.success();
}
