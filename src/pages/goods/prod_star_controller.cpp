#include "pages/goods/prod_star_controller.h"

#include "api/fail_text.h"
#include "api/qel_shop.h"
#include "i18n/fixed_texts.h"
#include "services/app_settings.h"
#include "services/loading.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace {
const QString kStar = QStringLiteral("prod_star");
constexpr qint64 kNothingMore = 4;
// The backend decides the page size: a page ends the list only when the backend says so.
constexpr int kAnyPageSize = 1;
} // namespace

ProdStarController::ProdStarController(QString idText, QObject *parent)
    : Controller(parent), idText(std::move(idText)), refreshCtrl(new RefreshController(this)),
      m_paging(new ListPagingController(kAnyPageSize, refreshCtrl, [this](bool refresh) { return getData(refresh); },
                                        this))
{
    connect(refreshCtrl, &RefreshController::refreshRequested, this, [this] { onRefresh(); });
    connect(refreshCtrl, &RefreshController::loadRequested, this, [this] { onLoading(); });
}

QString ProdStarController::kindText(qint64 tp)
{
    return tp == kPrivate ? fixedText("私下反馈") : fixedText("公开评论");
}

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

QCoro::Task<bool> ProdStarController::getData(bool refresh)
{
    QPointer<ProdStarController> self(this);
    if (refresh) {
        m_paging->restart();
        page = 1;
        stars.clear();
        update({kStar});
    }
    const quint64 generation = m_paging->generation();
    qshop::KeyPageReq req;
    req.set_keyword(pbstr(keywordBox.trimmed()));
    req.set_id(projectId());
    req.set_tp(kReviewKind);
    req.set_page(page);
    auto reply = co_await QelStar::to().getStars(req);
    if (!self || !m_paging->isCurrent(generation))
        co_return false;
    if (reply.ok() && reply->code() == kNothingMore) {
        m_paging->nothingMore();
        co_return false;
    }
    if (const Failure failure = failureOf(reply, FailForm::serverCode())) {
        if (!failure.silent())
            Loading::error(failure.text());
        update({kStar});
        co_return false;
    }
    for (const qshop::StarInfo &star : reply->data())
        stars.append(star);
    m_paging->pageCame(reply->data_size());
    ++page;
    update({kStar});
    co_return true;
}

QCoro::Task<> ProdStarController::onRefresh()
{
    co_await m_paging->refresh();
}

QCoro::Task<> ProdStarController::onLoading()
{
    co_await m_paging->loadMore();
}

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
    if (selectedId == starId)
        selectedId = 0;
    busy.success();
    co_await onRefresh();
}

void ProdStarController::onSelect(qint64 starId)
{
    selectedId = starId;
    update({kStar});
}
