// qel-devserver's lists: answers hold whole records or are refused (never a record cut to fit), the
// statements behind the long lists read through indexes that match them, and a page far larger
// than gRPC's default 4 MB reaches a console whole.
//
// The first cases run the server's own routes over a database of their own, with a small message
// limit; the last ones go through the console's calls to a running qel-devserver.
#include "api/qel_cart.h"
#include "api/qel_user.h"
#include "support/devserver_fixture.h"
#include "support/test_env.h"

#include "devserver/backend.h"
#include "devserver/db.h"
#include "devserver/queries.h"
#include "devserver/routes.h"
#include "devserver/schema.h"

#include "qcart.pb.h"
#include "quser.pb.h"

#include <QScopeGuard>
#include <QtTest>

#include <optional>

namespace {

// Runs qel-devserver's list routes in two ways and checks what comes back. Routes builds a fresh
// database, object store, backend and router in a temporary folder. Its call method serializes a
// request, runs the matching route with the current caller, and parses the bytes that come out.
// The in-process cases use it to check refusals against a small message limit, the SQLite plans of
// the list statements, and staff rights. The later cases write straight into the running server's
// database file, then read back through QelRequ and QelCard, awaited with runAwait. bigJson and
// bigDue make records of a chosen size for both.
constexpr const char *kAdmin = "admin@lists.test";

// A JSON text of about `bytes` bytes, distinct per `tag`: an answered question whose text is long.
std::string bigJson(size_t bytes, int tag)
{
    // The tag goes into the id and picks the fill letter (tag % 26), so two texts of the same size
    // still differ.
    const std::string head = "[{\"id\":\"" + std::to_string(tag) + "\",\"tp\":2,\"title\":\"说明\",\"data\":\"";
    const std::string tail = "\",\"opts\":[]}]";
    std::string text = head;
    // The filler is sized so head plus filler plus tail comes to exactly `bytes`. When `bytes` is
    // no larger than head and tail together, one letter is written instead, and the text comes out
    // longer than asked.
    text.append(bytes > head.size() + tail.size() ? bytes - head.size() - tail.size() : 1, char('a' + tag % 26));
    return text + tail;
}

// A beneficiary record of about `bytes` bytes.
std::string bigDue(size_t bytes, int tag, int64_t beneficiary = 0)
{
    // The record is slightly larger than `bytes` because bigJson sits under "lib". The uid under
    // "user" is how rightsFollowApplicantsAndBeneficiaries makes users 4 and 5 beneficiaries.
    return "{\"user\":{\"uid\":" + std::to_string(beneficiary) +
           ",\"name\":\"受益人\"},\"lib\":" + bigJson(bytes, tag) + "}";
}

// The server's routes over a database of their own, called as a signed-in user.
class Routes {
public:
    // Members start in declaration order, so m_dir exists before m_db and m_store build their
    // paths from it. The backend is given the db and store, and its config names kAdmin as the
    // admin account.
    Routes()
        : m_db(std::filesystem::path(m_dir.path().toStdString()) / "qel.db"),
          m_store(std::filesystem::path(m_dir.path().toStdString()) / "objects", "store-key"),
          m_backend{m_db, m_store, devserver::ServerConfig{"k", "secret", kAdmin}, {}, {}}
    {
        // The schema has to exist before the inserts below and before any route runs.
        devserver::ensureSchema(m_db);
        devserver::addAllRoutes(m_router);
        auto db = m_db.lock();
        // The cases count on these accounts getting ids 1 to 5 in this order: 1 is the admin, 2
        // the staff member, and 3 to 5 the plain users.
        for (const char *acct : {kAdmin, "staff@lists.test", "a@lists.test", "b@lists.test", "c@lists.test"})
            db.run("INSERT INTO users(acct, nick, create_at) VALUES(?1, ?1, 1)", std::string(acct));
        // Shops 1 and 2 are the two merchants that applications are filed under.
        db.run("INSERT INTO shops(id, alias, create_at) VALUES(1, '甲商家', 1), (2, '乙商家', 1)");
    }

    devserver::Db &db() { return m_db; }
    // This only changes the backend's config, so it affects calls made after it and none made
    // before.
    void setLimit(size_t bytes) { m_backend.config.messageLimit = bytes; }
    void signIn(int64_t uid, const std::string &acct) { m_caller = devserver::Caller{uid, acct, acct}; }

    template <class Resp, class Req>
    Resp call(const std::string &path, const Req &req)
    {
        // A fresh Call is made for each request, carrying the backend and the caller as they are
        // at this moment.
        devserver::Call call{m_backend, m_caller, 1000};
        const auto *route = m_router.find(path);
        Resp resp;
        // An unknown path never reaches a route. It yields an empty response with code -1, which
        // no expected code in these cases matches.
        if (!route) {
            resp.set_code(-1);
            return resp;
        }
        std::string bytes;
        req.SerializeToString(&bytes);
        const devserver::Outcome out = route->run(bytes, call);
        // The parse result is not checked, so a failed parse shows up only as missing fields or a
        // code of 0.
        resp.ParseFromString(out.bytes);
        return resp;
    }

    // Each call takes the next serial number, so sn values do not repeat within one Routes. The
    // status is always 1, and the returned id is the one a refusal message names.
    int64_t addApplication(int64_t sid, const std::string &due, int64_t createAt, int64_t uid = 0)
    {
        auto db = m_db.lock();
        db.run("INSERT INTO requs(sn, sid, uid, due, stat, create_at) VALUES(?1, ?2, ?3, ?4, 1, ?5)",
               "R20260101-" + std::to_string(++m_sn), sid, uid, due, createAt);
        return db.lastInsertId();
    }

    // Cards with owner 0 form the library that library(tp) reads back through GetCards, filtered
    // by tp.
    int64_t addCard(int64_t owner, int64_t tp, const std::string &body)
    {
        auto db = m_db.lock();
        db.run("INSERT INTO cards(owner, tp, title, body, create_at) VALUES(?1, ?2, '模版', ?3, 1)", owner, tp, body);
        return db.lastInsertId();
    }

    // The plan SQLite chooses for a statement, one line per step.
    QString plan(const std::string &sql)
    {
        // In SQLite's EXPLAIN QUERY PLAN output, column 3 is the detail text, such as "SEARCH r
        // USING INDEX ...".
        auto db = m_db.lock();
        auto st = db.prepare("EXPLAIN QUERY PLAN " + sql);
        QStringList lines;
        while (st.step())
            lines << QString::fromStdString(st.text(3));
        return lines.join(QLatin1Char('\n'));
    }

private:
    QTemporaryDir m_dir;
    devserver::Db m_db;
    devserver::ObjectStore m_store;
    devserver::Backend m_backend;
    devserver::Router m_router;
    // Every call runs as the admin until signIn replaces this caller.
    std::optional<devserver::Caller> m_caller = devserver::Caller{1, kAdmin, "管理员"};
    // This counter feeds the serial numbers in addApplication.
    int m_sn = 0;
};

// page and pagesize default to the first 100 records. tp is always 99.
qcart::KeyPageReq requPage(int64_t sid, int64_t page = 1, int64_t size = 100)
{
    qcart::KeyPageReq r;
    r.set_id(sid);
    r.set_tp(99);
    r.set_page(page);
    r.set_pagesize(size);
    return r;
}

// Only tp is set. The templates live under tp 2, and requestsAreBounded fills tp 1.
quser::KeyPageReq library(int64_t tp)
{
    quser::KeyPageReq r;
    r.set_tp(tp);
    return r;
}

} // namespace

class TestDevserverLists : public QObject {
    Q_OBJECT

private:
    // Both live from initTestCase to cleanupTestCase, and only the console cases use them.
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TestEnv> m_env;

    // The newest application of a merchant on the running server, as the console reads it.
    static std::optional<qcart::RequInfo> newestOf(int64_t sid)
    {
        // A page of size 1 holds just the newest record, because the list comes newest first. Any
        // transport failure or nonzero code gives nullopt.
        const auto reply = runAwait(QelRequ::to().getRequByShop(requPage(sid, 1, 1)));
        if (!reply || reply->code() != 0)
            return std::nullopt;
        return reply->data(0);
    }

private slots:
    // ---------------------------------------------------------------- records whole or refused

    void answersHoldWholeRecordsOrRefuse_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QList<int>>("kilobytes"); // the records' sizes, newest first
        QTest::addColumn<qint64>("code");
        QTest::addColumn<int>("tooLarge"); // the record named in the refusal, -1: none
        // The routes answer within a 1 MB message limit here.
        QTest::newRow("a page that fits") << "page" << QList<int>{300, 300, 300} << 0LL << -1;
        // With a 1 MB limit (1024 KB), three records of 300 KB (900 KB) fit, while four (1200 KB)
        // do not, though no single record is too large.
        QTest::newRow("a page over the limit") << "page" << QList<int>{300, 300, 300, 300} << 8LL << -1;
        // In both rows one record exceeds 1024 KB by itself. The refusal has to name that record's
        // id, at index 0 here and index 1 in the next row.
        QTest::newRow("one application over the limit alone") << "page" << QList<int>{1200, 10} << 8LL << 0;
        QTest::newRow("a later application over the limit alone") << "page" << QList<int>{10, 1100} << 8LL << 1;
        // Exports: two records of 400 KB (800 KB) fit and three (1200 KB) do not. Templates: two
        // of 450 KB (900 KB) fit and three (1350 KB) do not.
        QTest::newRow("an export that fits") << "range" << QList<int>{400, 400} << 0LL << -1;
        QTest::newRow("an export over the limit") << "range" << QList<int>{400, 400, 400} << 8LL << -1;
        QTest::newRow("templates that fit") << "templates" << QList<int>{450, 450} << 0LL << -1;
        QTest::newRow("templates over the limit") << "templates" << QList<int>{450, 450, 450} << 8LL << -1;
        QTest::newRow("one template over the limit alone") << "templates" << QList<int>{5, 1030} << 8LL << 1;
    }

    void answersHoldWholeRecordsOrRefuse()
    {
        QFETCH(QString, list);
        QFETCH(QList<int>, kilobytes);
        QFETCH(qint64, code);
        QFETCH(int, tooLarge);
        Routes routes;
        // 1 << 20 is 1048576 bytes, the "1MB" the refusal is expected to quote.
        routes.setLimit(1u << 20);
        std::vector<std::string> stored;
        std::vector<int64_t> ids;
        for (int i = 0; i < kilobytes.size(); ++i) {
            // For example, 300 KB becomes 307200 bytes.
            const size_t bytes = size_t(kilobytes[i]) << 10;
            if (list == QLatin1String("templates")) {
                // The library is in the order the cards were made.
                stored.push_back(bigJson(bytes, i));
                ids.push_back(routes.addCard(0, 2, stored.back()));
            } else {
                stored.push_back(bigDue(bytes, i));
                // create_at falls as i rises (5000, 4999, ...), so record 0 is the newest. stored
                // is then in the order the list answers in.
                ids.push_back(routes.addApplication(1, stored.back(), 5000 - i));
            }
        }
        std::vector<std::string> got;
        std::pair<qint64, std::string> answer;
        if (list == QLatin1String("templates")) {
            const auto r = routes.call<quser::GetCardsResp>("/quser.Card/GetCards", library(2));
            answer = {r.code(), r.msg()};
            for (const auto &c : r.data())
                got.push_back(c.body());
        } else {
            auto req = requPage(1);
            if (list == QLatin1String("range"))
                req.set_page(0), req.set_pagesize(10000);
            const auto r = routes.call<qcart::GetRequsResp>(
                list == QLatin1String("range") ? "/qcart.Requ/GetRequRange" : "/qcart.Requ/GetRequByShop", req);
            answer = {r.code(), r.msg()};
            for (const auto &q : r.data())
                got.push_back(q.due());
        }
        const QString msg = QString::fromStdString(answer.second);
        // The code is checked first. On failure the message is printed together with it.
        QVERIFY2(answer.first == code, qPrintable(QString::number(answer.first) + QLatin1Char(' ') + msg));
        if (code == 0) {
            // Every record, each exactly as stored.
            QCOMPARE(got.size(), stored.size());
            // Each record is compared byte for byte and in order, so any trimmed or reordered
            // record fails.
            for (size_t i = 0; i < got.size(); ++i)
                QVERIFY2(got[i] == stored[i], qPrintable(QStringLiteral("record %1 differs").arg(i)));
            return;
        }
        // Nothing but the refusal, which names the limit (and the record too large to go at all).
        QVERIFY(got.empty());
        QVERIFY2(msg.contains(QStringLiteral("1MB")), qPrintable(msg));
        // tooLarge indexes ids, so the message has to quote the real row id, not the record's
        // position in the list.
        if (tooLarge >= 0)
            QVERIFY2(msg.contains(QStringLiteral("ID %1").arg(ids[size_t(tooLarge)])), qPrintable(msg));
        else if (list == QLatin1String("page"))
            QVERIFY2(msg.contains(QStringLiteral("每页条数")), qPrintable(msg));
        else if (list == QLatin1String("range"))
            QVERIFY2(msg.contains(QStringLiteral("时间范围")), qPrintable(msg));
    }

    void aSingleRecordOverTheLimitIsRefused()
    {
        // One card: not a list, refused as a whole by its size.
        Routes routes;
        routes.setLimit(1u << 20);
        // 1100 KB is over the 1024 KB limit, so even one card on its own is refused.
        const int64_t id = routes.addCard(0, 2, bigJson(1100u << 10, 1));
        quser::IDReq req;
        req.set_id(id);
        const auto r = routes.call<quser::GetCardResp>("/quser.Card/GetCard", req);
        QCOMPARE(r.code(), qint64(8));
        QVERIFY(!r.has_data());
        QVERIFY2(QString::fromStdString(r.msg()).contains(QStringLiteral("超过单次应答上限1MB")), r.msg().c_str());
        // With the default limit it goes whole.
        routes.setLimit(devserver::kMessageLimit);
        QCOMPARE(routes.call<quser::GetCardResp>("/quser.Card/GetCard", req).data().body().size(),
                 bigJson(1100u << 10, 1).size());
    }

    void requestsAreBounded()
    {
        Routes routes;
        // Three applications at merchant 1, each with the placeholder due "{}".
        for (int i = 0; i < 3; ++i)
            routes.addApplication(1, "{}", 100 + i);
        // A keyword longer than any number, name or merchant is refused before any search.
        auto req = requPage(0);
        // 101 characters is one past what this case treats as the longest keyword allowed.
        req.set_keyword(std::string(101, 'x'));
        auto r = routes.call<qcart::GetRequsResp>("/qcart.Requ/GetRequByShop", req);
        // Code 1 is returned before any search is made.
        QCOMPARE(r.code(), qint64(1));
        QVERIFY2(QString::fromStdString(r.msg()).contains(QStringLiteral("关键词(Keyword)")), r.msg().c_str());
        // Page sizes are held to 500, whatever is asked; a page far past the end is simply empty.
        r = routes.call<qcart::GetRequsResp>("/qcart.Requ/GetRequByShop", requPage(0, 1, 1000000000));
        QCOMPARE(r.data_size(), 3);
        // The page number is INT64_MAX. The route has to answer with code 5 rather than compute an
        // offset from it.
        r = routes.call<qcart::GetRequsResp>("/qcart.Requ/GetRequByShop", requPage(0, INT64_MAX, 500));
        QCOMPARE(r.code(), qint64(5));
        // A library read in one answer holds at most 1000 cards: more are refused, not cut.
        {
            auto db = routes.db().lock();
            // The recursive CTE counts k from 1 to 1001, which inserts 1001 cards of tp 1: one
            // more than an answer may hold.
            db.run("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 1001) "
                   "INSERT INTO cards(owner, tp, title, body, create_at) SELECT 0, 1, 'x', '[]', 1 FROM n");
        }
        const auto cards = routes.call<quser::GetCardsResp>("/quser.Card/GetCards", library(1));
        QCOMPARE(cards.code(), qint64(8));
        QCOMPARE(cards.data_size(), 0);
        QVERIFY2(QString::fromStdString(cards.msg()).contains(QStringLiteral("1000")), cards.msg().c_str());
    }

    // ---------------------------------------------------------------- plans

    void listsReadThroughTheirIndexes_data()
    {
        using devserver::queries::RequSelect;
        namespace q = devserver::queries;
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected"); // lines of the plan
        // The lambda turns each statement from std::string into the QString column.
        const auto row = [](const char *name, const std::string &sql, const QStringList &expected) {
            QTest::newRow(name) << QString::fromStdString(sql) << expected;
        };
        // A page of applications is chosen from the index alone.
        row("applications of a merchant", q::requs(RequSelect{true, false, false, false}),
            {"SEARCH r USING COVERING INDEX requs_shop (sid=?)"});
        row("applications of every merchant", q::requs(RequSelect{}), {"SCAN r USING COVERING INDEX requs_time"});
        row("applications of a merchant in one status", q::requs(RequSelect{true, true, false, false}),
            {"SEARCH r USING COVERING INDEX requs_shop_stat (sid=? AND stat=?)"});
        row("applications of every merchant in one status", q::requs(RequSelect{false, true, false, false}),
            {"SEARCH r USING COVERING INDEX requs_stat (stat=?)"});
        row("applications of a merchant by keyword", q::requs(RequSelect{true, false, true, false}),
            {"SEARCH r USING INDEX requs_shop (sid=?)"});
        row("export of a merchant", q::requs(RequSelect{true, false, false, true}),
            {"SEARCH r USING COVERING INDEX requs_shop (sid=? AND create_at>? AND create_at<?)"});
        row("export of every merchant in one status", q::requs(RequSelect{false, true, false, true}),
            {"SEARCH r USING COVERING INDEX requs_stat (stat=? AND create_at>? AND create_at<?)"});
        row("export of every merchant", q::requs(RequSelect{false, false, false, true}),
            {"SEARCH r USING COVERING INDEX requs_time (create_at>? AND create_at<?)"});
        row("projects of a merchant", q::goodsPage(true, false), {"SEARCH g USING INDEX goods_sid (sid=?)"});
        row("projects of every merchant", q::goodsPage(false, false), {"SCAN g"});
        row("users waiting for a check", q::usersPage(true, false), {"SCAN users USING INDEX users_waiting"});
        row("every user", q::usersPage(false, false), {"SCAN users"});
        row("reviews of a project", q::starsPage(false), {"SEARCH stars USING INDEX stars_object (otp=? AND oid=?)"});
        row("a user's health records", q::cardsPage(true),
            {"SEARCH cards USING INDEX cards_records (owner=? AND tp=?)"});
        row("the platform's library", q::cardsPage(false), {"SEARCH cards USING INDEX cards_owner (owner=? AND tp=?)"});
        row("the step log", q::kActLog, {"SEARCH actlogs USING INDEX actlogs_object (tp=? AND oid=?)"});
        // Each statement reads through two searches, one per index, and both lines have to appear
        // in the plan.
        row("a user's applications anywhere", q::kAppliedAnywhere,
            {"SEARCH requs USING COVERING INDEX requs_applicant (uid=?)",
             "SEARCH requs USING INDEX requs_beneficiary (due_uid=?)"});
        row("a user's applications at a merchant", q::kAppliedAt,
            {"SEARCH requs USING COVERING INDEX requs_applicant (uid=? AND sid=?)",
             "SEARCH requs USING INDEX requs_beneficiary (due_uid=? AND sid=?)"});
    }

    void listsReadThroughTheirIndexes()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        Routes routes;
        const QString plan = routes.plan(sql.toStdString());
        // Each expected line has to appear among the plan lines. Other lines are allowed, so a
        // statement with extra steps can still pass.
        const QStringList lines = plan.split(QLatin1Char('\n'));
        for (const QString &line : expected)
            QVERIFY2(lines.contains(line), qPrintable(plan));
        // The order comes from the index: nothing is sorted afterwards.
        QVERIFY2(!plan.contains(QStringLiteral("TEMP B-TREE")), qPrintable(plan));
    }

    void rightsFollowApplicantsAndBeneficiaries_data()
    {
        QTest::addColumn<int>("user");
        QTest::addColumn<qint64>("code");
        // Merchant 1's staff member (user 2) reads users who applied there or were helped there.
        QTest::newRow("applicant at his merchant") << 3 << 0LL;
        QTest::newRow("beneficiary at his merchant") << 4 << 0LL;
        QTest::newRow("beneficiary at another merchant only") << 5 << 3LL;
    }

    void rightsFollowApplicantsAndBeneficiaries()
    {
        QFETCH(int, user);
        QFETCH(qint64, code);
        Routes routes;
        // Arguments are the merchant, a due naming beneficiary 4, create_at 100 and applicant 3.
        routes.addApplication(1, bigDue(10, 0, 4), 100, 3);
        routes.addApplication(2, bigDue(10, 1, 5), 100, 3);
        // An application with a due that is not JSON also sits at merchant 1, so the rights check
        // meets it while looking through merchant 1's applications.
        routes.addApplication(1, "not json", 100, 0);
        {
            auto db = routes.db().lock();
            // The only actors row: user 2 works at merchant 1 with this acl string.
            db.run("INSERT INTO actors(sid, uid, acl, create_at) VALUES(1, 2, ?1, 1)",
                   std::string("0:0:0:0:0:0:1:0:0:0:0:0:0:0:0:0"));
        }
        routes.signIn(2, "staff@lists.test");
        quser::IDReq req;
        req.set_id(user);
        const auto r = routes.call<quser::GetUserResp>("/quser.User/GetUser", req);
        QCOMPARE(r.code(), code);
    }

    // ---------------------------------------------------------------- through the console's calls

    void initTestCase()
    {
        // QtTest runs initTestCase before every case, those declared above included, so the server
        // is already running during the in-process cases even though they never use it.
        m_server = std::make_unique<DevServer>(true);
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        renewEnv(m_env, *m_server);
        // devSignInAs returns an empty string on success and a description of the problem
        // otherwise.
        const QString problem = devSignInAs(*m_env, *m_server, QStringLiteral("super_admin"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void cleanupTestCase()
    {
        // The environment is dropped before the server, the reverse of the order they were made
        // in.
        m_env.reset();
        m_server.reset();
    }

    void aTenMegabytePageReachesTheConsole_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("a page of a merchant's applications") << "applications";
        QTest::newRow("the checkup templates") << "templates";
    }

    void aTenMegabytePageReachesTheConsole()
    {
        // gRPC takes 4 MB by default on both sides; qel-devserver and the console raise it together.
        QFETCH(QString, list);
        // This second Db opens the running server's own database file, so changes made here are
        // seen by the server's next reads.
        devserver::Db db((m_server->dataDir() + QStringLiteral("/qel.db")).toStdString());
        if (list == QLatin1String("applications")) {
            // This depends on the server's data already holding at least one application at
            // merchant 1.
            const auto newest = newestOf(1);
            QVERIFY(newest);
            // 10 << 20 is 10485760 bytes, more than twice gRPC's 4 MB default.
            const std::string due = bigDue(10u << 20, 7);
            db.lock().run("UPDATE requs SET due=?1 WHERE id=?2", due, newest->id());
            // The guard is made after the update and puts back the old due on every exit,
            // including the early return of a failed QVERIFY.
            const auto restore =
                qScopeGuard([&] { db.lock().run("UPDATE requs SET due=?1 WHERE id=?2", newest->due(), newest->id()); });
            const auto reply = runAwait(QelRequ::to().getRequByShop(requPage(1)));
            QVERIFY2(reply.ok(), qPrintable(reply.error().message));
            QCOMPARE(reply->code(), qint64(0));
            // The whole reply is over 10 MB, so the raised limit was needed on both ends.
            QVERIFY(reply->ByteSizeLong() > (10u << 20));
            QCOMPARE(reply->data(0).id(), newest->id());
            QVERIFY(reply->data(0).due() == due);
            // More than one record shows the page kept its other records rather than ending at the
            // large one.
            QVERIFY(reply->data_size() > 1);
        } else {
            const std::string body = bigJson(10u << 20, 8);
            int64_t id = 0;
            {
                // The lock is held only for the insert and the id read, then released before the
                // console calls the server.
                auto l = db.lock();
                l.run("INSERT INTO cards(owner, tp, title, body, create_at) VALUES(0, 2, '全套体检', ?1, 1)", body);
                id = l.lastInsertId();
            }
            // The card is deleted on any exit from the case, whether it passes or not.
            const auto remove = qScopeGuard([&] { db.lock().run("DELETE FROM cards WHERE id=?1", id); });
            const auto reply = runAwait(QelCard::to().getCards(library(2)));
            QVERIFY2(reply.ok(), qPrintable(reply.error().message));
            QCOMPARE(reply->code(), qint64(0));
            const auto card = std::find_if(reply->data().begin(), reply->data().end(),
                                           [id](const quser::CardInfo &c) { return c.id() == id; });
            QVERIFY(card != reply->data().end());
            QVERIFY(card->body() == body);
        }
    }

    void renamingALargeTemplateKeepsItsQuestions()
    {
        // A template stored before the body limit, 3 MB of questions: it is read whole, and a rename,
        // which sends the body back as it came, keeps it.
        const std::string body = bigJson(3u << 20, 9);
        int64_t id = 0;
        {
            devserver::Db db((m_server->dataDir() + QStringLiteral("/qel.db")).toStdString());
            auto l = db.lock();
            l.run("INSERT INTO cards(owner, tp, title, body, create_at) VALUES(0, 2, '旧模版', ?1, 1)", body);
            id = l.lastInsertId();
        }
        const auto reply = runAwait(QelCard::to().getCards(library(2)));
        QVERIFY2(reply.ok() && reply->code() == 0, qPrintable(reply.error().message));
        const auto found = std::find_if(reply->data().begin(), reply->data().end(),
                                        [id](const quser::CardInfo &c) { return c.id() == id; });
        QVERIFY(found != reply->data().end());
        QVERIFY(found->body() == body);
        // Only the title changes. The body goes back exactly as it was read, and that is what lets
        // the rename through.
        quser::CardInfo card = *found;
        card.set_title("新名称");
        const auto renamed = runAwait(QelCard::to().setCard(card));
        QVERIFY2(renamed.ok() && renamed->code() == 0, renamed.ok() ? renamed->msg().c_str() : "no answer");
        quser::IDReq req;
        req.set_id(id);
        const auto after = runAwait(QelCard::to().getCard(req));
        QVERIFY(after.ok() && after->code() == 0);
        QCOMPARE(after->data().title(), std::string("新名称"));
        QVERIFY(after->data().body() == body);
        // A changed body is held to the limit.
        card.set_body(bigJson(3u << 20, 10));
        const auto changed = runAwait(QelCard::to().setCard(card));
        QVERIFY(changed.ok());
        QCOMPARE(changed->code(), qint64(1));
        QVERIFY2(QString::fromStdString(changed->msg()).contains(QStringLiteral("(Body)")), changed->msg().c_str());
        // After the refusal, the stored body is still the original one.
        QVERIFY(runAwait(QelCard::to().getCard(req))->data().body() == body);
    }
};

QEL_TEST_GUILESS_MAIN(TestDevserverLists)
#include "tst_devserver_lists.moc"
