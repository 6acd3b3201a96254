/*
 * Turns one application into an archived PDF. writeArchive reads the application row and its step
 * log while holding the database lock, and builds titled sections of label/value rows. It then
 * releases the lock, renders the sections onto A4 pages under the shared paint lock and stores the
 * bytes as file/<sn>.pdf. Only after the store succeeds is archive_due cleared, and only if the
 * status is still the one rendered. upkeepArchives renumbers applications whose number fails
 * isUnguessableSn, removes documents under old numbers, then writes every owed document one by one
 * through writeArchive.
 */
#include "archive.h"

#include "backend.h"
#include "log.h"
#include "pictures.h"
#include "requ_flow.h"

#include <QBuffer>
#include <QDateTime>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>
#include <vector>

namespace devserver {
namespace {

struct Row {
    QString label;
    QString value;
};

struct Section {
    QString title;
    std::vector<Row> rows;
};

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

QString timeText(int64_t t)
{
    return QDateTime::fromSecsSinceEpoch(t).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// A JSON value as it reads on paper: texts as they are, numbers plainly, picture lists counted.
QString valueText(const nlohmann::json &v)
{
    // Integers are tested before general numbers so that 3 prints as "3" rather than through the
    // double path; null and objects give an empty text.
    if (v.is_string())
        return q(v.get<std::string>());
    if (v.is_number_integer())
        return QString::number(v.get<int64_t>());
    if (v.is_number())
        return QString::number(v.get<double>());
    if (v.is_boolean())
        return v.get<bool>() ? QStringLiteral("是") : QStringLiteral("否");
    if (v.is_array())
        return QStringLiteral("图片 %1 张").arg(v.size());
    return {};
}

QString field(const nlohmann::json &o, const char *key)
{
    // Empty when o is not an object or lacks the key, so callers can join fields of a missing part
    // without checks.
    return o.is_object() && o.contains(key) ? valueText(o[key]) : QString();
}

// Draws the sections on A4 pages; answers the PDF bytes.
QByteArray render(const QString &title, const std::vector<Section> &sections)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // At 96 dots per inch the pixel sizes below are page coordinates, and width and height read in
    // the same units.
    pdf.setResolution(96);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("qel-devserver"));
    QPainter p(&pdf);
    const QString family = QStringLiteral("Noto Sans CJK SC");
    QFont titleFont(family), headFont(family), textFont(family);
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    headFont.setPixelSize(15);
    headFont.setBold(true);
    textFont.setPixelSize(12);
    const int width = pdf.width();
    const int bottom = pdf.height() - 40;
    int y = 0;
    // Starts a new page when a block of height h would cross bottom, which sits 40 above the page
    // end; it breaks at most once per call.
    auto ensure = [&](int h) {
        if (y + h > bottom) {
            pdf.newPage();
            y = 0;
        }
    };
    p.setFont(titleFont);
    p.drawText(QRect(0, y, width, 34), Qt::AlignLeft | Qt::AlignVCenter, title);
    y += 44;
    for (const auto &section : sections) {
        // Asks for 60 before a heading so that a heading does not end a page with no room for its
        // rows.
        ensure(60);
        p.setFont(headFont);
        p.setPen(QColor(20, 80, 160));
        p.drawText(QRect(0, y, width, 24), Qt::AlignLeft | Qt::AlignVCenter, section.title);
        y += 28;
        p.setPen(Qt::black);
        p.setFont(textFont);
        for (const auto &row : section.rows) {
            // The box is 10000 high so boundingRect returns the full wrapped height. The row takes
            // that height, at least 18 so the one-line label fits, plus 4 between rows.
            const QRect valueBox(110, y, width - 110, 10000);
            const QRect needed = p.boundingRect(valueBox, Qt::AlignLeft | Qt::TextWordWrap, row.value);
            const int h = std::max(18, needed.height());
            ensure(h);
            p.setPen(QColor(90, 90, 90));
            // Labels are right-aligned in the first 100 pixels; values start at 110 and wrap
            // within the rest of the width.
            p.drawText(QRect(0, y, 100, 18), Qt::AlignRight | Qt::AlignTop, row.label);
            p.setPen(Qt::black);
            p.drawText(QRect(110, y, width - 110, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, row.value);
            y += h + 4;
        }
        y += 12;
    }
    ensure(20);
    p.setPen(QColor(120, 120, 120));
    p.drawText(QRect(0, y, width, 18), Qt::AlignLeft,
               QStringLiteral("归档时间 ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    // Ending the painter finishes the PDF into the buffer; the bytes are complete only after this.
    p.end();
    return bytes;
}

} // namespace

bool writeArchive(Backend &backend, int64_t requId)
{
    std::string sn;
    int64_t status = 0;
    std::vector<Section> sections;
    {
        // The lock is held only inside this block, so rendering and storing below run without it.
        auto db = backend.db.lock();
        // Columns by index: 0 sn, 1 act, 2 shop alias or else shop, 3 stat, 4 buyer, 5 create_at,
        // 6 exp, 7 addr, 8 alias, 9 tags, 10 intro, 11 num, 12 due, 13 remark, 14 tp.
        auto r =
            db.prepare("SELECT r.sn, r.act, COALESCE(s.alias, r.shop), r.stat, r.buyer, r.create_at, r.exp, r.addr, "
                       "r.alias, r.tags, r.intro, r.num, r.due, r.remark, r.tp FROM requs r "
                       "LEFT JOIN shops s ON s.id = r.sid WHERE r.id = ?1");
        r.args(requId);
        // No row with this ID: nothing is written and nothing is logged.
        if (!r.step())
            return false;
        sn = r.text(0);
        // The status is kept so that the closing UPDATE clears archive_due only for the status
        // drawn here.
        status = r.i64(3);
        const int64_t act = r.i64(1);
        sections.push_back({QStringLiteral("【申请信息】"),
                            {{QStringLiteral("申请单号"), q(sn)},
                             {QStringLiteral("类型"), q(flowLabel(act))},
                             {QStringLiteral("项目类型"), q(kindLabel(r.i64(14)))},
                             {QStringLiteral("审核商户"), q(r.text(2))},
                             {QStringLiteral("状态"), q(statusLabel(r.i64(3)))},
                             {QStringLiteral("申请人"), q(r.text(4))},
                             {QStringLiteral("创建时间"), timeText(r.i64(5))},
                             {QStringLiteral("备注"), q(r.text(13))}}});
        Section delivery{QStringLiteral("【物流配送】"), {{QStringLiteral("配送方式"), q(deliveryLabel(r.i64(6)))}}};
        // Parsing without exceptions gives a discarded value on bad JSON, which is not an object,
        // so a bad address falls through to the raw-text row.
        const auto addr = nlohmann::json::parse(r.text(7), nullptr, false);
        // Delivery kind 0 with an object address shows user, mobile, city and road joined by
        // spaces. Any other kind or shape shows the stored text as it is.
        if (r.i64(6) == 0 && addr.is_object())
            delivery.rows.push_back({QStringLiteral("收货信息"),
                                     field(addr, "user") + QLatin1Char(' ') + field(addr, "mobile") + QLatin1Char(' ') +
                                         field(addr, "city") + QLatin1Char(' ') + field(addr, "road")});
        else
            delivery.rows.push_back({QStringLiteral("配送信息"), q(r.text(7))});
        sections.push_back(delivery);
        sections.push_back({QStringLiteral("【项目信息】"),
                            {{QStringLiteral("项目"), q(r.text(8))},
                             {QStringLiteral("标签"), q(r.text(9))},
                             {QStringLiteral("介绍"), q(r.text(10))},
                             {QStringLiteral("数量"), QString::number(r.i64(11))}}});
        const auto due = nlohmann::json::parse(r.text(12), nullptr, false);
        if (due.is_object()) {
            // A missing or non-object user leaves every field below empty through field().
            const auto &user = due.contains("user") ? due["user"] : nlohmann::json();
            // Gender 1 and 2 get their own labels; anything else, including a missing or
            // non-integer value, shows "-".
            const int64_t gender = user.is_object() && user.contains("gender") && user["gender"].is_number_integer()
                                       ? user["gender"].get<int64_t>()
                                       : 0;
            sections.push_back({QStringLiteral("【受助者】"),
                                {{QStringLiteral("本人关系"), field(user, "ship")},
                                 {QStringLiteral("用户"), field(user, "nick") + QLatin1Char(' ') +
                                                              (gender == 1   ? QStringLiteral("男")
                                                               : gender == 2 ? QStringLiteral("女")
                                                                             : QStringLiteral("-"))},
                                 {QStringLiteral("手机号"), field(user, "acct")},
                                 {QStringLiteral("实名"), field(user, "name")},
                                 {QStringLiteral("证件号码"), field(user, "idno")},
                                 {QStringLiteral("地址"), field(user, "addr")}}});
            Section answers{QStringLiteral("【申请资料】"), {}};
            // Each object in lib becomes a row: its title cut to 8 characters, then its data, then
            // its unit after a space when that key is present. Non-objects are skipped.
            if (due.contains("lib") && due["lib"].is_array())
                for (const auto &a : due["lib"])
                    if (a.is_object())
                        answers.rows.push_back(
                            {field(a, "title").left(8),
                             field(a, "data") +
                                 (a.contains("unit") ? QLatin1Char(' ') + field(a, "unit") : QString())});
            sections.push_back(answers);
        }
        Section log{QStringLiteral("【过程记录】"), {}};
        // Takes only tp = 1 log entries of this application, ordered by time and then id, so steps
        // in the same second keep their insertion order.
        auto steps = db.prepare("SELECT prev, next, actor, action, info, shop, create_at FROM actlogs "
                                "WHERE tp = 1 AND oid = ?1 ORDER BY create_at, id");
        steps.args(requId);
        while (steps.step())
            log.rows.push_back({timeText(steps.i64(6)).left(16),
                                q(statusLabel(steps.i64(0))) + QStringLiteral("->") + q(statusLabel(steps.i64(1))) +
                                    QLatin1Char(' ') + q(steps.text(5)) + QLatin1Char(' ') + q(steps.text(2)) +
                                    QLatin1Char(' ') + q(steps.text(3)) + QLatin1Char(' ') + q(steps.text(4))});
        sections.push_back(log);
    }
    QByteArray pdf;
    {
        // Rendering holds pictures::paintLock so that it does not run alongside other painting
        // that takes the same lock.
        std::lock_guard lock(pictures::paintLock());
        pdf = render(QStringLiteral("申请单归档 ") + q(sn), sections);
    }
    // An empty render or a failed put leaves archive_due untouched, so upkeep can find the
    // document owed again.
    if (pdf.isEmpty() ||
        !backend.store.put("file", sn + ".pdf", std::string_view(pdf.constData(), size_t(pdf.size())))) {
        Log::line("archive of application " + std::to_string(requId) + " could not be written");
        return false;
    }
    // Owed no longer, unless a later step owes a newer one.
    auto db = backend.db.lock();
    // Example: the document was rendered at status 3. If a step moved the application to status 4
    // meanwhile, no row matches and archive_due is left as it is.
    db.run("UPDATE requs SET archive_due=0 WHERE id=?1 AND stat=?2", requId, status);
    return true;
}

int upkeepArchives(Backend &backend)
{
    struct Renamed {
        int64_t id;
        std::string from, to;
    };
    std::vector<Renamed> renamed;
    std::vector<int64_t> owed;
    {
        auto db = backend.db.lock();
        // The renumbering commits as one transaction: either every new number is stored or none
        // is.
        Transaction tx(db);
        auto all = db.prepare("SELECT id, sn, create_at, stat, archive_due FROM requs ORDER BY id");
        std::vector<std::pair<int64_t, std::string>> numbers;
        while (all.step()) {
            const int64_t id = all.i64(0);
            std::string sn = all.text(1);
            if (!isUnguessableSn(sn)) {
                std::string fresh;
                do {
                    // New numbers are drawn from the creation time until one is unused in requs.
                    fresh = newApplicationSn(all.i64(2));
                } while (db.scalar("SELECT count(*) FROM requs WHERE sn=?1", 0, fresh) > 0);
                renamed.push_back({id, sn, fresh});
                // New numbers are written only after the scan ends. sn already holds the new
                // number, so the file check below looks under it.
                numbers.emplace_back(id, fresh);
                sn = fresh;
            }
            // Owed when flagged, or when the status calls for a document and none is stored under
            // the current number.
            if (all.i64(4) != 0 || (hasArchive(all.i64(3)) && !backend.store.find("file", sn + ".pdf")))
                owed.push_back(id);
        }
        for (const auto &[id, sn] : numbers)
            db.run("UPDATE requs SET sn=?1 WHERE id=?2", sn, id);
        tx.commit();
    }
    for (const auto &r : renamed) {
        // The document under the old, guessable number goes; the one under the new number is written.
        const bool had = backend.store.remove("file", r.from + ".pdf");
        if (had && std::find(owed.begin(), owed.end(), r.id) == owed.end())
            owed.push_back(r.id);
    }
    if (!renamed.empty())
        Log::line("gave " + std::to_string(renamed.size()) + " applications unguessable numbers");
    int written = 0;
    for (int64_t id : owed)
        written += writeArchive(backend, id) ? 1 : 0;
    if (!owed.empty())
        Log::line("wrote " + std::to_string(written) + " of " + std::to_string(owed.size()) + " owed archives");
    return written;
}

} // namespace devserver
