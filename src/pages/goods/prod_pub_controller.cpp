/*
 * Drives the publishing tab of the project editor. It keeps the project as last loaded or saved
 * (m_stored) beside the boxes and term the user edits, and compares the two to tell unsaved
 * changes. onReady parses the id, computes the QR contents and loads the project, and getGoodsInfo
 * refills only what the user has not changed. Saving first checks both boxes, reads the stored
 * project again, writes it back with stock, quota and term replaced, then reloads. Each coroutine
 * that awaits holds a QPointer to the controller and stops after an await if the controller is
 * gone.
 */
#include "pages/goods/prod_pub_controller.h"

#include "pages/goods/goods_info_controller.h"

#include "api/fail_text.h"
#include "api/qel_shop.h"
#include "i18n/fixed_texts.h"
#include "services/app_settings.h"
#include "services/loading.h"
#include "utils/file_util.h"
#include "utils/time_util.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QFuture>
#include <QPointer>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>

namespace {

// The update id the publishing page listens for; it redraws only for this id or for an empty list.
const QString kPub = QStringLiteral("prod_pub");

// A box read as a whole decimal number, as typed (blanks are not a number).
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    // Base 10 only, so "12" gives 12, while "1.5", "0x10" and an empty box fail and give nullopt.
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Encodes in memory and returns an empty array on failure, which onSaveQrcode checks for.
QByteArray pngOf(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return {};
    return bytes;
}

} // namespace

// The term's date and time start at now, so the pickers open on today until a stored term replaces
// them.
ProdPubController::ProdPubController(QString idText, QObject *parent)
    : Controller(parent), idText(std::move(idText)), termDateTime(QDateTime::currentDateTime())
{
}

QString ProdPubController::stateTitle(qint64 stat)
{
    // kNew and any state not listed fall to the default "new" sentence.
    switch (stat) {
    case kOnline:
        return fixedText("当前状态：上线。只有上线，用户才可见，否则只后台可见。修改库存、限额、期限，请先下线。");
    case kOffline:
        return fixedText("当前状态：下线。只有上线，用户才可见，否则只后台可见。修改库存、限额、期限，请先下线。");
    default:
        return fixedText("当前状态：新建。只有上线，用户才可见，否则只后台可见。修改库存、限额、期限，请先下线。");
    }
}

bool ProdPubController::isValidMarker(const QString &marker)
{
    // Compiled once; only upper-case digits match, so a lower-case marker is rejected.
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-F]{32}$"));
    return pattern.match(marker).hasMatch();
}

void ProdPubController::computeQrCodes()
{
    // The page computes the codes in its constructor and onReady calls this again; the flag keeps
    // the first contents, so the third code's stamp stays the one already drawn.
    if (m_qrComputed)
        return;
    m_qrComputed = true;
    const AppSettings &settings = AppSettings::current();
    const QString page = settings.publicBase() + QStringLiteral("/goods?id=") + idText;
    qrCode1 = page;
    qrCode2 = page + QStringLiteral("&mode=reci");
    // Without a usable marker the management app would not recognise the code: none is drawn.
    const QString marker = settings.checkinMarker;
    if (isValidMarker(marker))
        qrCode3 = marker + QStringLiteral(",id=") + idText + QStringLiteral(",stamp=") +
                  QString::number(QDateTime::currentMSecsSinceEpoch());
}

void ProdPubController::onReady()
{
    // An id that does not parse gives 0.
    gid = idText.toLongLong();
    computeQrCodes();
    // Not awaited: onReady returns at the fetch's first suspension.
    getGoodsInfo(gid);
}

void ProdPubController::onClose()
{
    stockBox.clear();
    quotaBox.clear();
}

bool ProdPubController::stockChanged() const
{
    // Optionals compare by value, so a box that is not a number always counts as changed: ""
    // against a stored stock of 5 is nullopt against 5.
    return wholeNumber(stockBox) != std::optional<qint64>(m_stored.stock());
}

bool ProdPubController::quotaChanged() const
{
    return wholeNumber(quotaBox) != std::optional<qint64>(m_stored.quota());
}

bool ProdPubController::termChanged() const
{
    // The pickers and the radio write prod's term directly, so it is compared with the stored
    // copy.
    return prod.term() != m_stored.term();
}

bool ProdPubController::hasUnsavedChanges() const
{
    // Nothing counts as unsaved before the first load, when the boxes do not hold stored values
    // yet.
    return loaded && (stockChanged() || quotaChanged() || termChanged());
}

void ProdPubController::showTerm(qint64 term)
{
    prod.set_term(term);
    // A stamp above 0 means a term is set; for 0 or less termDateTime keeps its last value, so the
    // picker reopens there.
    if (term > 0) {
        termMode = 1;
        termDateTime = TimeUtil::getDTByStamp(term);
    } else {
        termMode = 0;
    }
}

void ProdPubController::discardChanges()
{
    stockBox = QString::number(m_stored.stock());
    quotaBox = QString::number(m_stored.quota());
    showTerm(m_stored.term());
    update({kPub});
}

QCoro::Task<> ProdPubController::getGoodsInfo(qint64 id)
{
    QPointer<ProdPubController> self(this);
    std::optional<qshop::GoodsInfo> got = co_await GoodsInfoController::fetchProject(this, id);
    if (!self || !got)
        co_return;
    // These flags must be taken before prod and m_stored are replaced, since they compare with the
    // previous stored copy.
    const bool keepStock = loaded && stockChanged();
    const bool keepQuota = loaded && quotaChanged();
    const bool keepTerm = loaded && termChanged();
    // The edited term is read before the move overwrites prod.
    const qint64 term = prod.term();
    prod = std::move(*got);
    m_stored = prod;
    loaded = true;
    if (!keepStock)
        stockBox = QString::number(prod.stock());
    if (!keepQuota)
        quotaBox = QString::number(prod.quota());
    // A term chosen and not saved survives the reload, for example after going online or offline.
    if (keepTerm)
        prod.set_term(term);
    else
        showTerm(prod.term());
    update({kPub});
}

void ProdPubController::onSelectPeriod(int mode)
{
    // Any mode other than 1 is treated as 0; mode 1 takes the stamp of the picked date and time.
    termMode = mode == 1 ? 1 : 0;
    prod.set_term(termMode == 1 ? TimeUtil::getStamp(termDateTime) : 0);
    update({kPub});
}

void ProdPubController::onPickDate(const QDate &day)
{
    if (!day.isValid())
        return;
    // A picked day sets the end to 00:00 on that day and switches to mode 1.
    termDateTime = QDateTime(day, QTime(0, 0));
    onSelectPeriod(1);
}

void ProdPubController::onPickTime(const QTime &time)
{
    if (!time.isValid())
        return;
    // Keeps the day, takes hour and minute, and sets seconds to 0.
    termDateTime = QDateTime(termDateTime.date(), QTime(time.hour(), time.minute(), 0));
    onSelectPeriod(1);
}

QCoro::Task<> ProdPubController::onPub(qint64 stat)
{
    QPointer<ProdPubController> self(this);
    qshop::SetIntReq req;
    req.set_id(gid);
    req.set_key("Stat");
    // Only the Stat field is written, as one integer.
    req.set_value(stat);
    auto reply = co_await QelGoods::to().setGoodsInt(req);
    if (!self)
        co_return;
    if (const Failure failure = failureOf(reply, FailForm::op(fixedText("修改在线状态失败")))) {
        Loading::toast(failure);
        co_return;
    }
    // Reloads so the state and counts come from the server; the boxes and term typed and not saved
    // are kept.
    co_await getGoodsInfo(gid);
    if (!self)
        co_return;
    update({kPub});
}

QCoro::Task<> ProdPubController::onSave()
{
    co_await save();
}

QCoro::Task<bool> ProdPubController::save()
{
    QPointer<ProdPubController> self(this);
    const QString saveFailed = fixedText("保存失败");
    Loading::Busy busy = Loading::busy(fixedText("保存..."));
    const std::optional<qint64> quota = wholeNumber(quotaBox);
    const std::optional<qint64> stock = wholeNumber(stockBox);
    // Both boxes are checked before any request, so nothing is written for a box such as "abc".
    if (!quota || !stock) {
        // Nothing is written while a box does not hold a whole number.
        busy.error(saveFailed + QStringLiteral(":") + fixedText("库存和配额须为整数"));
        co_return false;
    }
    // Stock, quota and term are all read before the first await, so the save writes what was shown
    // when it began.
    const qint64 term = prod.term();
    // The other tabs' fields as stored now, this tab's as typed.
    Failure failure;
    // Rereading gives the other tabs' fields as stored now, so only this tab's three fields are
    // overwritten.
    std::optional<qshop::GoodsInfo> stored =
        co_await GoodsInfoController::readStored(gid, FailForm::opMsg(saveFailed), &failure);
    if (!self)
        co_return false;
    if (!stored) {
        busy.fail(failure);
        co_return false;
    }
    qshop::GoodsInfo out = std::move(*stored);
    out.set_id(gid);
    out.set_quota(*quota);
    out.set_stock(*stock);
    out.set_term(term);
    auto reply = co_await QelGoods::to().setGoods(out);
    if (!self)
        co_return false;
    if (const Failure failed = failureOf(reply, FailForm::opMsg(saveFailed))) {
        busy.fail(failed);
        co_return false;
    }
    // Setting both copies to what was written makes hasUnsavedChanges false at once; the reload
    // after it is not awaited and refreshes from the server.
    prod = out;
    m_stored = out;
    getGoodsInfo(gid);
    update({kPub});
    busy.success();
    co_return true;
}

QCoro::Task<> ProdPubController::onSaveQrcode(QImage picture)
{
    QPointer<ProdPubController> self(this);
    const QString failed = fixedText("保存二维码失败:");
    if (picture.isNull()) {
        Loading::toast(failed + fixedText("二维码为空"));
        co_return;
    }
    // PNG encoding runs on a pool thread; the picture is captured by value in the lambda.
    QFuture<QByteArray> encoding = QtConcurrent::run([picture] { return pngOf(picture); });
    QByteArray png = co_await encoding;
    if (!self)
        co_return;
    if (png.isEmpty()) {
        Loading::toast(failed + fixedText("PNG编码失败"));
        co_return;
    }
    const SavedFile saved = co_await FileUtil::saveFile(png, QStringLiteral("qrcode.png"));
    if (!self)
        co_return;
    // Only a non-empty error is reported.
    if (!saved.error.isEmpty())
        Loading::toast(failed + saved.error);
}
