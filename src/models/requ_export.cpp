#include "models/requ_export.h"

#include "i18n/fixed_texts.h"
#include "models/hd_due_model.h"
#include "models/requ_codes.h"
#include "models/user_info.h"
#include "utils/time_util.h"
#include "utils/xlsx_writer.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <ctime>
#include <deque>
#include <limits>

namespace {

QHash<qint64, QByteArray> labels(QString (*label)(qint64), std::initializer_list<qint64> codes)
{
    QHash<qint64, QByteArray> out;
    for (qint64 code : codes)
        out.insert(code, label(code).toUtf8());
    return out;
}

const QByteArray &labelOf(const QHash<qint64, QByteArray> &table, qint64 code)
{
    static const QByteArray none;
    const auto it = table.constFind(code);
    return it == table.cend() ? none : *it;
}

QByteArray utf8(const std::optional<QString> &value)
{
    return value ? value->toUtf8() : QByteArray();
}

} // namespace

RequExportTexts RequExportTexts::current()
{
    RequExportTexts t;
    for (const char *header : {"申请时间", "流程",     "状态",   "单号",     "申请人",   "商家", "类型", "项目名",
                               "标签",     "介绍",     "受助者", "关系",     "姓名",     "性别", "年龄", "身份证",
                               "手机号",   "居住地址", "数量",   "配送方式", "配送信息", "备注"})
        t.headers.append(fixedText(header).toUtf8());
    using C = RequCodes;
    t.status = labels(&C::statusLabel, {C::kDraft, C::kPlatformReview, C::kMerchantReview, C::kAwaitShipment,
                                        C::kAwaitReceipt, C::kCompleted, C::kClosed, C::kReturned});
    t.flow = labels(&C::flowLabel,
                    {C::kFlowNone, C::kFlowPlatform, C::kFlowPlatformFirst, C::kFlowMerchantFirst, C::kFlowMerchant});
    t.type = labels(&C::typeLabel, {0, 1, 2, 3, 4});
    t.delivery = labels(&C::deliveryLabel, {C::kExpress, C::kPickup, C::kChoice});
    t.male = fixedText("男").toUtf8();
    t.female = fixedText("女").toUtf8();
    t.noGender = QByteArrayLiteral("-");
    t.recipient = fixedText("收货人:");
    t.mobile = fixedText(" 手机:");
    t.city = fixedText(" 城市:");
    t.road = fixedText(" 地址:");
    t.application = fixedText("申请单");
    t.badDelivery = fixedText("配送方式代码无效");
    t.today = QDate::currentDate();
    return t;
}

QString RequExport::rangeName(const QDateTime &begin, const QDateTime &end)
{
    const QString pattern = QStringLiteral("yyyy-MM-dd");
    return QStringLiteral("(") + TimeUtil::format(begin, pattern) + QStringLiteral(")-(") +
           TimeUtil::format(end, pattern) + QStringLiteral(")");
}

QString RequExport::suggestedName(const QDateTime &begin, const QDateTime &end)
{
    return QStringLiteral("requ") + rangeName(begin, end) + QStringLiteral(".xlsx");
}

Decoded<QString> RequExport::deliveryText(qint64 exp, const std::string &addr, const RequExportTexts &texts)
{
    if (exp != RequCodes::kExpress || addr.empty())
        return QString::fromStdString(addr);
    const Decoded<AddrInfo> decoded = AddrInfo::decode(addr);
    if (!decoded)
        return DecodeError{decoded.error()};
    const AddrInfo &a = *decoded;
    return texts.recipient + a.user.value_or(QString()) + texts.mobile + a.mobile.value_or(QString()) + texts.city +
           a.city.value_or(QString()) + texts.road + a.road.value_or(QString()) + QStringLiteral(" ");
}

QByteArray RequExport::genderText(std::optional<qint64> gender, const RequExportTexts &texts)
{
    if (gender == 1)
        return texts.male;
    if (gender == 2)
        return texts.female;
    return texts.noGender;
}

namespace {

// One application made ready for its row, on any thread: its cells, or why it is left out or why
// the export stops.
struct Prepared {
    const qcart::RequInfo *requ = nullptr;
    bool skipped = false;
    QString error;
    QByteArray created, nick, ship, name, idno, acct, addr, delivery;
    const QByteArray *flow = nullptr, *status = nullptr, *type = nullptr, *deliveryLabel = nullptr;
    QByteArray gender;
    int age = 0;
};

Prepared prepare(const qcart::RequInfo &requ, const RequExportJob &job)
{
    Prepared p;
    p.requ = &requ;
    const RequExportTexts &t = job.texts;
    if (RequCodes::skipInExport(job.statusCode, job.tab, requ.act())) {
        p.skipped = true;
        return p;
    }
    // The error names the application.
    const auto where = [&] {
        return t.application + QStringLiteral(" ") + QString::fromStdString(requ.sn()) + QStringLiteral(": ");
    };
    const Decoded<HdDueModel> due = HdDueModel::decode(requ.due());
    if (!due) {
        p.error = where() + due.error();
        return p;
    }
    if (!due->user) {
        p.skipped = true;
        return p;
    }
    const Decoded<QString> delivery = RequExport::deliveryText(requ.exp(), requ.addr(), t);
    if (!delivery) {
        p.error = where() + delivery.error();
        return p;
    }
    const auto deliveryLabel = t.delivery.constFind(requ.exp());
    if (deliveryLabel == t.delivery.cend()) {
        p.error = where() + t.badDelivery + QStringLiteral(": ") + QString::number(requ.exp());
        return p;
    }
    const HDUserModel &user = *due->user;
    p.created = RequExport::createdText(requ.createat()).toUtf8();
    p.flow = &labelOf(t.flow, requ.act());
    p.status = &labelOf(t.status, requ.stat());
    p.type = &labelOf(t.type, requ.tp());
    p.nick = utf8(user.nick);
    p.ship = utf8(user.ship);
    p.name = utf8(user.name);
    p.gender = RequExport::genderText(user.gender, t);
    p.age = RequExport::age(user.birth.value_or(0), t.today);
    p.idno = utf8(user.idno);
    p.acct = utf8(user.acct);
    p.addr = utf8(user.addr);
    p.deliveryLabel = &*deliveryLabel;
    p.delivery = delivery->toUtf8();
    return p;
}

void writeRow(XlsxWriter &sheet, int r, const Prepared &p)
{
    const qcart::RequInfo &requ = *p.requ;
    int c = 0;
    sheet.writeText(r, c++, p.created);
    sheet.writeText(r, c++, *p.flow);
    sheet.writeText(r, c++, *p.status);
    sheet.writeText(r, c++, requ.sn());
    sheet.writeText(r, c++, requ.buyer());
    sheet.writeText(r, c++, requ.shop());
    sheet.writeText(r, c++, *p.type);
    sheet.writeText(r, c++, requ.alias());
    sheet.writeText(r, c++, requ.tags());
    sheet.writeText(r, c++, requ.intro());
    sheet.writeText(r, c++, p.nick);
    sheet.writeText(r, c++, p.ship);
    sheet.writeText(r, c++, p.name);
    sheet.writeText(r, c++, p.gender);
    sheet.writeNumber(r, c++, p.age);
    sheet.writeText(r, c++, p.idno);
    sheet.writeText(r, c++, p.acct);
    sheet.writeText(r, c++, p.addr);
    sheet.writeNumber(r, c++, double(requ.num()));
    sheet.writeText(r, c++, *p.deliveryLabel);
    sheet.writeText(r, c++, p.delivery);
    sheet.writeText(r, c++, requ.remark());
}

// The applications are made ready in batches on helper threads, ahead of the writing, which takes
// the batches in order: reading the records and writing the file share the time.
constexpr int kBatch = 256;

using Batch = std::vector<Prepared>;

} // namespace

QString RequExport::createdText(qint64 stamp)
{
    return TimeUtil::format(wallClock(stamp), TimeUtil::kDefaultPattern);
}

int RequExport::age(qint64 birthStamp, const QDate &today)
{
    return TimeUtil::getAge(wallClock(birthStamp).date(), today);
}

QDateTime RequExport::wallClock(qint64 stamp)
{
    // The C library's local time is the one Qt takes for times after 1970 (and its own rule for
    // the ones before), without Qt's bookkeeping around it.
    if (stamp >= 0 && stamp <= std::numeric_limits<qint32>::max()) {
        const std::time_t t = std::time_t(stamp);
        std::tm tm{};
        if (localtime_r(&t, &tm))
            return QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
                             QTime(tm.tm_hour, tm.tm_min, tm.tm_sec), Qt::UTC);
    }
    return TimeUtil::getDTByStamp(stamp);
}

RequExportResult RequExport::write(const RequExportJob &job, const std::function<void(int, int)> &progress,
                                   const std::atomic<bool> *cancelled)
{
    RequExportResult result;
    XlsxWriter sheet(job.target, job.sheetName);
    for (int c = 0; c < job.texts.headers.size(); ++c)
        sheet.writeText(0, c, job.texts.headers.at(c));
    if (!sheet.ok()) {
        result.error = sheet.error();
        return result;
    }
    const auto isCancelled = [cancelled] { return cancelled && cancelled->load(std::memory_order_relaxed); };
    const int total = job.requs.size();
    const int batches = (total + kBatch - 1) / kBatch;

    // Helpers of their own, so that the shared pool stays free for pictures; at least one. Whatever
    // way this ends, the pool waits for them before the job goes.
    QThreadPool helpers;
    helpers.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
    const int ahead = helpers.maxThreadCount() + 1; // batches made ready ahead of the writing
    std::deque<QFuture<Batch>> ready;
    int next = 0;
    const auto launch = [&] {
        while (next < batches && int(ready.size()) < ahead) {
            const int from = next * kBatch, to = std::min(total, from + kBatch);
            ready.push_back(QtConcurrent::run(&helpers, [&job, from, to, isCancelled] {
                Batch batch;
                batch.reserve(size_t(to - from));
                for (int i = from; i < to && !isCancelled(); ++i)
                    batch.push_back(prepare(job.requs.Get(i), job));
                return batch;
            }));
            ++next;
        }
    };
    int row = 1;
    int done = 0;
    launch();
    while (!ready.empty()) {
        if (progress)
            progress(done, total);
        QFuture<Batch> front = std::move(ready.front());
        ready.pop_front();
        const Batch batch = front.result();
        launch();
        if (isCancelled()) {
            result.cancelled = true;
            return result;
        }
        for (const Prepared &p : batch) {
            if (!p.error.isEmpty()) {
                result.error = p.error;
                return result;
            }
            if (p.skipped) {
                ++result.skipped;
                continue;
            }
            writeRow(sheet, row, p);
            if (!sheet.ok()) {
                result.error = job.texts.application + QStringLiteral(" ") + QString::fromStdString(p.requ->sn()) +
                               QStringLiteral(": ") + sheet.error();
                return result;
            }
            ++row;
            ++result.rows;
        }
        done += int(batch.size());
    }
    if (isCancelled()) {
        result.cancelled = true;
        return result;
    }
    if (progress)
        progress(total, total);
    if (!sheet.commit())
        result.error = sheet.error();
    return result;
}
