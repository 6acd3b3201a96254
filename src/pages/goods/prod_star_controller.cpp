/*
 * ProdStarController keeps one project's reviews in stars and fills them page by page through a
 * ListPagingController, which calls fetch for each page. Each change is announced with update on
 * the prod_star id, so views listening for it redraw from stars and selectedId. Deleting goes
 * through onDelAsked, which asks first, or straight through onDel; a successful delete ends with a
 * quiet reload of page 1. The two static banner helpers turn a review's JSON picture list into
 * file names and then into public addresses.
 */
#include "pages/goods/prod_star_controller.h"

#include "api/fail_text.h"
#include "api/qel_shop.h"
#include "i18n/fixed_texts.h"
#include "services/app_settings.h"
#include "services/loading.h"
#include "services/questions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace {
const QString kStar = QStringLiteral("prod_star");
constexpr qint64 kNothingMore = 4;
// The backend decides the page size: only an empty page or Code 4 ends the list.
constexpr int kBackendsPageSize = 0;
} // namespace

// A page size of 0 leaves the length of a page to the backend. The second lambda is the paging
// controller's reset: it empties stars and sends the prod_star update, so listening views drop the
// old rows.
ProdStarController::ProdStarController(QString idText, QObject *parent)
    : Controller(parent), idText(std::move(idText)), m_paging(new ListPagingController(
                                                         kBackendsPageSize, [this](int page) { return fetch(page); },
                                                         [this] {
                                                             stars.clear();
                                                             update({kStar});
                                                         },
                                                         this))
{
    // A refresh request from the list's view, such as a pull, reloads page 1.
    connect(refreshCtrl(), &RefreshController::refreshRequested, this, [this] { onRefresh(); });
}

// Linear scan over the loaded rows. The returned pointer points into stars, so it is only good
// until stars changes.
const qshop::StarInfo *ProdStarController::starById(qint64 starId) const
{
    for (const qshop::StarInfo &star : stars)
        if (star.id() == starId)
            return &star;
    return nullptr;
}

QString ProdStarController::kindText(qint64 tp)
{
    return tp == kPrivate ? fixedText("私下反馈") : fixedText("公开评论");
}

// Example: [{"file":"a.jpg"},{"file":"x/b.jpg"},{}] gives ["a.jpg"]. The second entry has a path
// part and the third has no name. Text that does not parse as a JSON array gives an empty list.
QStringList ProdStarController::bannerFiles(const QString &banner)
{
    QStringList files;
    const QJsonDocument doc = QJsonDocument::fromJson(banner.toUtf8());
    if (!doc.isArray())
        return files;
    for (const QJsonValue &item : doc.array()) {
        const QString file = item.toObject().value(QStringLiteral("file")).toString();
        // A name with a path part is not one of the store's pictures.
        if (!file.isEmpty() && !file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\')))
            files.append(file);
    }
    return files;
}

// Each kept file name is appended to publicBase() plus "/qelstar/", in the Banner's order, so
// index n here is picture n in bannerFiles.
QStringList ProdStarController::bannerUrls(const QString &banner)
{
    QStringList urls;
    const QString base = AppSettings::current().publicBase() + QStringLiteral("/qelstar/");
    for (const QString &file : bannerFiles(banner))
        urls.append(base + file);
    return urls;
}

void ProdStarController::onReady()
{
    onRefresh();
}

// Returns the paging controller's own answer: reload when refreshing, loadMore otherwise.
QCoro::Task<bool> ProdStarController::getData(bool refresh)
{
    if (refresh) {
        const bool came = co_await m_paging->reload();
        co_return came;
    }
    const bool came = co_await m_paging->loadMore();
    co_return came;
}

// The QPointer is checked after the await because the controller may be destroyed while the
// request is out; it then reports the page as gone.
QCoro::Task<ListPage> ProdStarController::fetch(int page)
{
    QPointer<ProdStarController> self(this);
    qshop::KeyPageReq req;
    req.set_keyword(pbstr(keywordBox.trimmed()));
    req.set_id(projectId());
    req.set_tp(kReviewKind);
    req.set_page(page);
    auto reply = co_await QelStar::to().getStars(req);
    if (!self)
        co_return ListPage::gone();
    // Code 4 on an otherwise good reply is checked first, so the end of the list counts as nothing
    // rather than going to failureOf.
    if (reply.ok() && reply->code() == kNothingMore)
        co_return ListPage::nothing();
    if (const Failure failure = failureOf(reply, FailForm::serverCode()))
        co_return ListPage::failed(failure, true);
    // Copies the reply's repeated data field into a QList for ListPage::records. That call also
    // gets stars, the page number and a callback that sends the update.
    QList<qshop::StarInfo> got(reply->data().begin(), reply->data().end());
    co_return ListPage::records(stars, std::move(got), page, [this] { update({kStar}); });
}

QCoro::Task<> ProdStarController::onRefresh()
{
    co_await getData(true);
}

QCoro::Task<> ProdStarController::onLoading()
{
    co_await getData(false);
}

// The busy indicator shows "删除..." for the length of the request. On failure it is ended before
// the toast, so the message is not covered.
QCoro::Task<> ProdStarController::onDel(qint64 starId)
{
    QPointer<ProdStarController> self(this);
    Loading::Busy busy = Loading::busy(fixedText("删除..."));
    qshop::IDReq req;
    req.set_id(starId);
    auto reply = co_await QelStar::to().delStar(req);
    if (!self)
        co_return;
    if (const Failure failure = failureOf(reply, FailForm::op(fixedText("获取数据失败")))) {
        busy.end();
        Loading::toast(failure);
        co_return;
    }
    // A deleted row that was selected stops being the selection, so the next redraw does not look
    // for it.
    if (selectedId == starId)
        selectedId = 0;
    busy.success();
    // The success stays readable: the reload says nothing over it.
    co_await m_paging->reload(ListPagingController::Asked::quiet);
}

// The author's name goes into the question, so an id that is not in the loaded list ends here with
// nothing asked. The self check after the dialog covers a controller destroyed while the question
// was open.
QCoro::Task<> ProdStarController::onDelAsked(qint64 starId)
{
    QPointer<ProdStarController> self(this);
    const qshop::StarInfo *star = starById(starId);
    if (!star)
        co_return;
    const QString what = fixedText("%1的评论").arg(QString::fromStdString(star->author()));
    const bool yes = co_await Questions::to().confirmDelete(what);
    if (!self || !yes)
        co_return;
    co_await onDel(starId);
}

// Only records the id and announces it; the page's redraw then moves the table's selection to that
// row.
void ProdStarController::onSelect(qint64 starId)
{
    selectedId = starId;
    update({kStar});
}
