/*
 * Builds the application spreadsheet in two stages that overlap. A single helper thread turns
 * batches of 256 applications into Prepared rows, reading each beneficiary and express address
 * through RequRecords and copying the texts into the batch's own buffer. Meanwhile the calling
 * thread takes the finished batches in order and writes their rows to the XlsxWriter. All labels
 * and words come from a RequExportTexts that was collected on the interface thread beforehand, so
 * neither thread translates anything. The first failing application, a sheet error or a
 * cancellation ends the export before commit. Only a full run replaces the target file.
 */
#include "models/requ_export.h"

#include "i18n/fixed_texts.h"
#include "models/requ_codes.h"
#include "models/requ_records.h"
#include "utils/time_util.h"
#include "utils/xlsx_writer.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <deque>
#include <limits>

namespace {

// Each code's label is translated once here, in the system's texts and as UTF-8, so the rows only
// look up bytes.
QHash<qint64, QByteArray> labels(QString (*label)(qint64, TextFor), std::initializer_list<qint64> codes)
{
    QHash<qint64, QByteArray> out;
    for (qint64 code : codes)
        out.insert(code, label(code, TextFor::system).toUtf8());
    return out;
}

} // namespace

RequExportTexts RequExportTexts::current()
{
    RequExportTexts t;
    // This order must match the column order of writeRow: 22 titles for 22 columns.
    for (const char *header : {"申请时间", "流程",     "状态",   "单号",     "申请人",   "商家", "类型", "项目名",
                               "标签",     "介绍",     "受助者", "关系",     "姓名",     "性别", "年龄", "身份证",
                               "手机号",   "居住地址", "数量",   "配送方式", "配送信息", "备注"})
        t.headers.append(systemText(header).toUtf8());
    using C = RequCodes;
    t.status = labels(&C::statusLabel, {C::kDraft, C::kPlatformReview, C::kMerchantReview, C::kAwaitShipment,
                                        C::kAwaitReceipt, C::kCompleted, C::kClosed, C::kReturned});
    t.flow = labels(&C::flowLabel,
                    {C::kFlowNone, C::kFlowPlatform, C::kFlowPlatformFirst, C::kFlowMerchantFirst, C::kFlowMerchant});
    // Project types have no named constants, hence the raw codes.
    t.type = labels(&C::typeLabel, {0, 1, 2, 3, 4});
    t.delivery = labels(&C::deliveryLabel, {C::kExpress, C::kPickup, C::kChoice});
    t.male = systemText("男").toUtf8();
    t.female = systemText("女").toUtf8();
    // The gender placeholder is not translated.
    t.noGender = QByteArrayLiteral("-");
    t.recipient = systemText("收货人:").toUtf8();
    t.mobile = systemText(" 手机:").toUtf8();
    t.city = systemText(" 城市:").toUtf8();
    t.road = systemText(" 地址:").toUtf8();
    // These two words go into the errors the screen shows, so they use the interface's texts
    // rather than the system's.
    t.application = fixedText("申请单");
    t.badDelivery = fixedText("配送方式代码无效");
    // Taken once, so every row's age counts to the same day even if the export runs past midnight.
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

// A non-empty error from appendDelivery becomes a DecodeError; otherwise the UTF-8 bytes are read
// back as the text.
Decoded<QString> RequExport::deliveryText(qint64 exp, const std::string &addr, const RequExportTexts &texts,
                                          RequRecords &records)
{
    std::string out;
    if (QString error = appendDelivery(out, exp, addr, texts, records); !error.isEmpty())
        return DecodeError{error};
    return QString::fromStdString(out);
}

QString RequExport::appendDelivery(std::string &out, qint64 exp, const std::string &addr, const RequExportTexts &texts,
                                   RequRecords &records)
{
    // Other delivery methods, and an express delivery with no address, copy the address text
    // unparsed.
    if (exp != RequCodes::kExpress || addr.empty()) {
        out += addr;
        return {};
    }
    const Decoded<AddrFields> decoded = records.addr(addr);
    // On a read failure nothing has been appended to out yet.
    if (!decoded)
        return decoded.error();
    const AddrFields &a = *decoded;
    // The labels are already UTF-8 bytes, so they are appended raw next to the UTF-8 views.
    const auto add = [&out](const QByteArray &label, std::string_view value) {
        out.append(label.constData(), size_t(label.size()));
        out += value;
    };
    add(texts.recipient, a.user);
    add(texts.mobile, a.mobile);
    add(texts.city, a.city);
    add(texts.road, a.road);
    // The trailing space ends the text, as the header's format describes.
    out += ' ';
    return {};
}

// An absent gender compares unequal to both 1 and 2 and falls through to "-". The reference points
// into texts, and Prepared keeps it as a pointer, so texts must outlive the row.
const QByteArray &RequExport::genderText(std::optional<qint64> gender, const RequExportTexts &texts)
{
    if (gender == 1)
        return texts.male;
    if (gender == 2)
        return texts.female;
    return texts.noGender;
}

namespace {

// One application made ready for its row, on the helper thread. The texts made for it are in its
// batch's buffer, each ended by a zero byte (offsets into Batch::text); the labels and the
// protocol's own texts are pointed at.
struct Prepared {
    // Points into job.requs, which outlives every batch.
    const qcart::RequInfo *requ = nullptr;
    bool skipped = false;
    QString error;
    const QByteArray *flow = nullptr, *status = nullptr, *type = nullptr, *deliveryLabel = nullptr, *gender = nullptr;
    enum Text { created, nick, ship, name, idno, acct, addr, delivery, textCount };
    // Offsets rather than pointers, because later appends may reallocate batch.text and move its
    // bytes.
    std::uint32_t at[textCount] = {};
    int age = 0;
};

struct Batch {
    std::string text;
    std::vector<Prepared> rows;
};

// The zero byte lets writeRow pass data() + offset as a terminated C string.
void endText(Batch &batch, Prepared &p, Prepared::Text which, size_t from)
{
    p.at[which] = std::uint32_t(from);
    batch.text += '\0';
}

void putText(Batch &batch, Prepared &p, Prepared::Text which, std::string_view value)
{
    const size_t from = batch.text.size();
    batch.text += value;
    endText(batch, p, which, from);
}

// An unknown code gets a static empty array, so the stored pointer stays valid and the cell is
// left blank.
const QByteArray &labelOf(const QHash<qint64, QByteArray> &table, qint64 code)
{
    static const QByteArray none;
    const auto it = table.constFind(code);
    return it == table.cend() ? none : *it;
}

// Makes the application's row ready in the batch, or notes why it is left out or why the export
// stops.
void prepare(Batch &batch, const qcart::RequInfo &requ, const RequExportJob &job, RequRecords &records)
{
    // Every application gets an entry, even a skipped or failing one, so write's progress counts
    // batch.rows.size() as handled.
    Prepared &p = batch.rows.emplace_back();
    p.requ = &requ;
    const RequExportTexts &t = job.texts;
    // The skip rules need no record, so they are checked before any reading.
    if (RequCodes::skipInExport(job.statusCode, job.tab, requ.act())) {
        p.skipped = true;
        return;
    }
    // The error names the application.
    const auto where = [&] {
        return t.application + QStringLiteral(" ") + QString::fromStdString(requ.sn()) + QStringLiteral(": ");
    };
    // There are three outcomes: a read error stops the export, no beneficiary skips the row, and
    // otherwise the fields follow.
    const Decoded<std::optional<DueFields>> due = records.due(requ.due());
    if (!due) {
        p.error = where() + due.error();
        return;
    }
    if (!*due) {
        p.skipped = true;
        return;
    }
    // The fields are views, so each is copied into batch.text below rather than kept.
    const DueFields &user = **due;
    // appendDelivery writes straight into batch.text, so its start is noted first.
    const size_t from = batch.text.size();
    if (QString error = RequExport::appendDelivery(batch.text, requ.exp(), requ.addr(), t, records); !error.isEmpty()) {
        p.error = where() + error;
        return;
    }
    endText(batch, p, Prepared::delivery, from);
    // An express delivery is parsed above whatever its label, but a method code outside the table
    // stops the export here.
    const auto deliveryLabel = t.delivery.constFind(requ.exp());
    if (deliveryLabel == t.delivery.cend()) {
        p.error = where() + t.badDelivery + QStringLiteral(": ") + QString::number(requ.exp());
        return;
    }
    const size_t created = batch.text.size();
    RequExport::appendCreated(batch.text, requ.createat());
    endText(batch, p, Prepared::created, created);
    p.flow = &labelOf(t.flow, requ.act());
    p.status = &labelOf(t.status, requ.stat());
    p.type = &labelOf(t.type, requ.tp());
    putText(batch, p, Prepared::nick, user.nick);
    putText(batch, p, Prepared::ship, user.ship);
    putText(batch, p, Prepared::name, user.name);
    p.gender = &RequExport::genderText(user.gender, t);
    // An absent birth is read as stamp 0.
    p.age = RequExport::age(user.birth.value_or(0), t.today);
    putText(batch, p, Prepared::idno, user.idno);
    putText(batch, p, Prepared::acct, user.acct);
    putText(batch, p, Prepared::addr, user.addr);
    p.deliveryLabel = &*deliveryLabel;
}

// Writes the 22 cells in the header's order; text() gives each copied value as a zero-terminated
// string from the batch's buffer.
void writeRow(XlsxWriter &sheet, int r, const Batch &batch, const Prepared &p)
{
    const qcart::RequInfo &requ = *p.requ;
    const auto text = [&](Prepared::Text which) { return batch.text.data() + p.at[which]; };
    int c = 0;
    sheet.writeText(r, c++, text(Prepared::created));
    sheet.writeText(r, c++, *p.flow);
    sheet.writeText(r, c++, *p.status);
    sheet.writeText(r, c++, requ.sn());
    sheet.writeText(r, c++, requ.buyer());
    sheet.writeText(r, c++, requ.shop());
    sheet.writeText(r, c++, *p.type);
    sheet.writeText(r, c++, requ.alias());
    sheet.writeText(r, c++, requ.tags());
    sheet.writeText(r, c++, requ.intro());
    sheet.writeText(r, c++, text(Prepared::nick));
    sheet.writeText(r, c++, text(Prepared::ship));
    sheet.writeText(r, c++, text(Prepared::name));
    sheet.writeText(r, c++, *p.gender);
    sheet.writeNumber(r, c++, p.age);
    sheet.writeText(r, c++, text(Prepared::idno));
    sheet.writeText(r, c++, text(Prepared::acct));
    sheet.writeText(r, c++, text(Prepared::addr));
    // The sheet holds numbers as doubles.
    sheet.writeNumber(r, c++, double(requ.num()));
    sheet.writeText(r, c++, *p.deliveryLabel);
    sheet.writeText(r, c++, text(Prepared::delivery));
    sheet.writeText(r, c++, requ.remark());
}

// The applications are made ready in batches on one helper thread, ahead of the writing, which
// takes the batches in order: reading the records and writing the file share the time. One helper
// is enough, as reading a row takes less than writing it; more would only add their memory.
constexpr int kBatch = 256;
// With one helper only one batch is prepared at a time, while up to two wait or run and a third is
// being written, which bounds the memory held.
constexpr int kAhead = 2; // batches made ready ahead of the writing

} // namespace

QString RequExport::createdText(qint64 stamp)
{
    std::string out;
    appendCreated(out, stamp);
    return QString::fromStdString(out);
}

// Stamps from 0 up to the largest 32-bit value take the fast path; others, or a failing
// localtime_r, go through TimeUtil.
void RequExport::appendCreated(std::string &out, qint64 stamp)
{
    // The C library's local time is the one Qt takes for times after 1970 (and its own rule for
    // the ones before), without Qt's bookkeeping around it.
    if (stamp >= 0 && stamp <= std::numeric_limits<qint32>::max()) {
        const std::time_t t = std::time_t(stamp);
        std::tm tm{};
        if (localtime_r(&t, &tm)) {
            // The 19 characters plus the terminator fit, since years in this range have four
            // digits.
            char text[24];
            const int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900,
                                        tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
            out.append(text, size_t(n));
            return;
        }
    }
    out += TimeUtil::format(TimeUtil::getDTByStamp(stamp), TimeUtil::kDefaultPattern).toStdString();
}

int RequExport::age(qint64 birthStamp, const QDate &today)
{
    // The same local-date reading as appendCreated, then the age is counted by TimeUtil from that
    // date to today.
    if (birthStamp >= 0 && birthStamp <= std::numeric_limits<qint32>::max()) {
        const std::time_t t = std::time_t(birthStamp);
        std::tm tm{};
        if (localtime_r(&t, &tm))
            return TimeUtil::getAge(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), today);
    }
    return TimeUtil::getAge(birthStamp, today);
}

RequExportResult RequExport::write(const RequExportJob &job, const std::function<void(int, int)> &progress,
                                   const std::atomic<bool> *cancelled)
{
    RequExportResult result;
    XlsxWriter sheet(job.target, job.sheetName);
    // Row 0 holds the titles, and applications start at row 1.
    for (int c = 0; c < job.texts.headers.size(); ++c)
        sheet.writeText(0, c, job.texts.headers.at(c));
    if (!sheet.ok()) {
        result.error = sheet.error();
        return result;
    }
    const auto isCancelled = [cancelled] { return cancelled && cancelled->load(std::memory_order_relaxed); };
    const int total = job.requs.size();
    // Rounds up; for example, 600 applications give batches of 256, 256 and 88.
    const int batches = (total + kBatch - 1) / kBatch;

    // A helper of its own, so that the shared pool stays free for pictures. It runs one batch at a
    // time, in order, so one record reader serves them all. Whatever way this ends, the pool waits
    // for it before the reader and the job go.
    RequRecords records;
    QThreadPool helper;
    helper.setMaxThreadCount(1);
    std::deque<QFuture<Batch>> ready;
    int next = 0;
    // Keeps up to kAhead batches queued on the helper. It captures job and records by reference,
    // which holds because the pool waits for its tasks before these go.
    const auto launch = [&] {
        while (next < batches && int(ready.size()) < kAhead) {
            const int from = next * kBatch, to = std::min(total, from + kBatch);
            ready.push_back(QtConcurrent::run(&helper, [&job, &records, from, to, isCancelled] {
                Batch batch;
                batch.rows.reserve(size_t(to - from));
                // A cancellation stops the batch partway; the incomplete batch is then dropped by
                // the check after takeResult.
                for (int i = from; i < to && !isCancelled(); ++i)
                    prepare(batch, job.requs.Get(i), job, records);
                return batch;
            }));
            ++next;
        }
    };
    int row = 1;
    int done = 0;
    launch();
    while (!ready.empty()) {
        // Reported before waiting, with done counting every application of the batches already
        // handled, skipped ones included.
        if (progress)
            progress(done, total);
        QFuture<Batch> front = std::move(ready.front());
        ready.pop_front();
        // Blocks until the helper has finished this batch.
        const Batch batch = front.takeResult();
        // Refilled at once, so the helper prepares the next batch while this one is written.
        launch();
        if (isCancelled()) {
            result.cancelled = true;
            return result;
        }
        for (const Prepared &p : batch.rows) {
            // The first failing application ends the export; the rows already written are never
            // committed.
            if (!p.error.isEmpty()) {
                result.error = p.error;
                return result;
            }
            if (p.skipped) {
                ++result.skipped;
                continue;
            }
            // The row index advances only for written rows, so skipped applications leave no gap.
            writeRow(sheet, row, batch, p);
            if (!sheet.ok()) {
                result.error = job.texts.application + QStringLiteral(" ") + QString::fromStdString(p.requ->sn()) +
                               QStringLiteral(": ") + sheet.error();
                return result;
            }
            ++row;
            ++result.rows;
        }
        done += int(batch.rows.size());
    }
    if (isCancelled()) {
        result.cancelled = true;
        return result;
    }
    if (progress)
        progress(total, total);
    // Only here does the temporary file replace the target.
    if (!sheet.commit())
        result.error = sheet.error();
    return result;
}
