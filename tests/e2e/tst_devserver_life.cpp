// qel-devserver as a program: what the first start writes, what a restart keeps, how it stops,
// what it refuses to start with, and many calls at once.
#include "api/qel_cart.h"
#include "api/qel_cata.h"
#include "api/qel_shop.h"
#include "api/qel_user.h"
#include "support/devserver_fixture.h"
#include "support/test_env.h"

#include "devserver/db.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <array>
#include <csignal>
#include <optional>

namespace {

// Reads the whole file as UTF-8 and returns an empty string when it cannot be opened, so callers
// cannot tell a missing file from an empty one.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// True only when none of the group or other read/write bits are set; execute bits for group and
// others are not checked here.
bool ownerOnly(const QString &path)
{
    const auto p = QFileInfo(path).permissions();
    return (p &
            (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther)) == 0;
}

// Awaits one call and records its status in the caller's optional, which stays empty until the
// reply arrives; a failed call with no reply is recorded as -100, so it differs from every server
// answer code the test expects.
template <class Call>
QCoro::Task<> collect(Call call, std::optional<qint64> &code)
{
    const auto reply = co_await call;
    code = reply ? reply->code() : -100;
}

// The applications of every merchant, as the super-administrator reads them.
std::vector<qcart::RequInfo> allApplications(TestEnv &env, const DevServer &server)
{
    // Stays empty when the super-administrator cannot sign in, because devSignIn returns a
    // non-empty error text on failure.
    std::vector<qcart::RequInfo> out;
    const auto a = server.account("super_admin");
    if (!devSignIn(env, a.account, a.password).isEmpty())
        return out;
    // Pages 1 through 19 of 100 records each, so at most 1900 applications are collected; the loop
    // ends early at the first call that fails or answers a nonzero code.
    for (qint64 page = 1; page < 20; ++page) {
        qcart::KeyPageReq req;
        req.set_tp(99);
        req.set_page(page);
        req.set_pagesize(100);
        const auto r = runAwait(QelRequ::to().getRequByShop(req));
        if (!r || r->code() != 0)
            break;
        out.insert(out.end(), r->data().begin(), r->data().end());
    }
    return out;
}

QByteArray archiveOf(const DevServer &server, const std::string &sn)
{
    // Any status other than 200 gives an empty array, so isEmpty() also means the document is not
    // served.
    const HttpResult r = devHttp(server, "GET", "/file/" + QByteArray::fromStdString(sn) + ".pdf");
    return r.status == 200 ? r.body : QByteArray();
}

} // namespace

// Each private slot is run by QtTest as one test, and a slot ending in _data supplies the rows for
// the slot of the same name; every test starts its own DevServer.
class TestDevserverLife : public QObject {
    Q_OBJECT

private slots:
    void firstStartWritesWhatAConsoleNeeds()
    {
        // Unlike the seeded tests below, no demo accounts are created, which the checks on
        // superAdmin and demo-accounts.txt rely on.
        DevServer server(false);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        const AppSettings s = server.settings();
        QVERIFY2(s.problems.isEmpty(), qPrintable(s.problems.join(QLatin1Char('\n'))));
        QCOMPARE(s.host, QStringLiteral("localhost"));
        QCOMPARE(s.port, server.grpcPort());
        // The public base uses the web port, not the gRPC port that s.port holds.
        QCOMPARE(s.publicBase(), QStringLiteral("https://localhost:%1").arg(server.webPort()));
        QVERIFY(AppSettings::isValidSigningKey(s.signingKey));
        QVERIFY(QFileInfo(s.caFile).isAbsolute() && QFile::exists(s.caFile));
        QVERIFY(s.superAdmin.isEmpty());
        QVERIFY(!QFile::exists(server.dataDir() + QStringLiteral("/demo-accounts.txt")));
        // Console settings, both secrets and both TLS private keys must be unreadable and
        // unwritable by group and others.
        for (const char *file :
             {"/console.ini", "/secrets/signing_key", "/secrets/token_secret", "/tls/server.key", "/tls/ca.key"})
            QVERIFY2(ownerOnly(server.dataDir() + QLatin1String(file)), file);
        // The owner keeps the execute bit, needed to enter the folder, while the next check
        // removes all group and other access.
        QVERIFY(QFileInfo(server.dataDir()).permissions() & QFileDevice::ExeOwner);
        QVERIFY(ownerOnly(server.dataDir()));

        // An empty database: the calls answer, nobody can sign in.
        TestEnv env(s);
        // A non-empty result means the sign-in was refused, as it must be with no users.
        QVERIFY(!devSignIn(env, QStringLiteral("admin@qel.demo"), QStringLiteral("x")).isEmpty());
        quser::AcctReq acct;
        acct.set_acct("admin@qel.demo");
        const auto reply = runAwait(QelUser::to().hasAcct(acct));
        QVERIFY(reply.ok());
        // The transport succeeds; the empty database shows only in the answer code, 4 rather than
        // 0.
        QCOMPARE(reply->code(), qint64(4));
        QVERIFY(server.stop());
    }

    void seededStartWritesTheDemoAccounts()
    {
        DevServer server(true);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        const auto accounts = server.accounts();
        QCOMPARE(accounts.size(), 3);
        QStringList roles;
        for (const auto &a : accounts) {
            roles << a.role;
            // Each generated password is exactly 12 ASCII letters or digits.
            QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{12}$")).match(a.password).hasMatch());
        }
        // QStringList comparison is ordered, so the accounts must also come back in this order.
        QCOMPARE(roles, (QStringList{"super_admin", "platform_staff", "merchant_staff"}));
        QVERIFY(ownerOnly(server.dataDir() + QStringLiteral("/demo-accounts.txt")));
        // The console recognises the super-administrator and offers him at sign-in.
        const AppSettings s = server.settings();
        QCOMPARE(s.superAdmin, server.account("super_admin").account);
        QCOMPARE(s.defaultAccount, s.superAdmin);
        TestEnv env(s);
        for (const auto &a : accounts)
            QVERIFY(devSignIn(env, a.account, a.password).isEmpty());
    }

    void demoPasswordsFromTheEnvironment()
    {
        DevServer server(true);
        // The general variable applies to every role without a variable of its own, and the
        // role-specific one overrides it for merchant_staff.
        server.setEnv(QStringLiteral("QEL_DEMO_PASSWORD"), QStringLiteral("demo-pass-1"));
        server.setEnv(QStringLiteral("QEL_DEMO_PASSWORD_MERCHANT_STAFF"), QStringLiteral("shop-pass-2"));
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        QCOMPARE(server.account("super_admin").password, QStringLiteral("demo-pass-1"));
        QCOMPARE(server.account("platform_staff").password, QStringLiteral("demo-pass-1"));
        QCOMPARE(server.account("merchant_staff").password, QStringLiteral("shop-pass-2"));
        TestEnv env(server.settings());
        QVERIFY(devSignIn(env, server.account("merchant_staff").account, QStringLiteral("shop-pass-2")).isEmpty());
    }

    void restartKeepsDataAndSessions()
    {
        DevServer server(true);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        const AppSettings before = server.settings();
        quser::Profile me;
        QString token;
        qint64 shopId = 0;
        qint64 users = 0;
        {
            TestEnv env(before);
            const auto a = server.account("super_admin");
            QVERIFY(devSignIn(env, a.account, a.password, &me, &token).isEmpty());
            qshop::ShopInfo shop;
            shop.set_id(-1);
            shop.set_alias("重启测试商家");
            const auto added = runAwait(QelShop::to().addShop(shop));
            QVERIFY(added && added->code() == 0);
            // The new shop's id comes back as text in data and is parsed so it can be fetched
            // after the restart.
            shopId = QString::fromStdString(added->data()).toLongLong();
            quser::KeyPageReq req;
            req.set_id(-1);
            req.set_page(1);
            req.set_pagesize(500);
            const auto all = runAwait(QelUser::to().getUsers(req));
            QVERIFY(all && all->code() == 0);
            // The user count before the restart, used below to show that seeding did not run
            // again.
            users = all->data_size();
        }
        // The inner scope has already closed the first TestEnv before the server restarts.
        QVERIFY2(server.restart(), qPrintable(server.lastError()));
        const AppSettings after = server.settings();
        QCOMPARE(after.port, before.port);
        QCOMPARE(after.publicBase(), before.publicBase());
        QCOMPARE(after.signingKey, before.signingKey);
        // The CA file's contents must be unchanged, not only its path, so clients that trusted it
        // keep working.
        QCOMPARE(readAll(after.caFile), readAll(before.caFile));

        // The session from before the restart goes on without signing in again.
        TestEnv env(after);
        // Reuses the id and token from before the restart; the read below succeeds only if the
        // server still accepts that token.
        runTask(env.header->init(me.id(), token));
        qshop::IDReq id;
        id.set_id(shopId);
        const auto shop = runAwait(QelShop::to().getShop(id));
        QVERIFY2(shop.ok(), qPrintable(shop.error().message));
        QCOMPARE(shop->code(), qint64(0));
        QCOMPARE(QString::fromStdString(shop->data().alias()), QStringLiteral("重启测试商家"));
        // The demo is not seeded a second time; its pictures are still there.
        quser::KeyPageReq req;
        req.set_id(-1);
        req.set_page(1);
        req.set_pagesize(500);
        const auto all = runAwait(QelUser::to().getUsers(req));
        QVERIFY(all && all->code() == 0);
        QCOMPARE(qint64(all->data_size()), users);
        // A seeded picture is still served after the restart.
        QCOMPARE(devHttp(server, "GET", "/qelgoods/1.jpg").status, 200);
        QCOMPARE(server.accounts().size(), 3);
    }

    void archivesOwedAtACrashAreWrittenAtStart()
    {
        DevServer server(true);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        TestEnv env(server.settings());
        const auto requs = allApplications(env, server);
        // The first application found in each of the two states; the test needs one of each.
        const auto shipping = std::find_if(requs.begin(), requs.end(), [](const auto &r) { return r.stat() == 10; });
        const auto completed = std::find_if(requs.begin(), requs.end(), [](const auto &r) { return r.stat() == 30; });
        QVERIFY(shipping != requs.end() && completed != requs.end());
        const QByteArray before = archiveOf(server, completed->sn());
        // A served document starts with the PDF header "%PDF".
        QVERIFY(before.startsWith("%PDF"));
        QVERIFY(archiveOf(server, shipping->sn()).isEmpty());

        // Killed right after two steps were committed, before their documents were written: a close,
        // and a return of a completed application (whose document from before is now out of date).
        server.stop(SIGKILL);
        {
            // The database is edited while the server is down, and the scope closes it before the
            // restart.
            devserver::Db db((server.dataDir() + QStringLiteral("/qel.db")).toStdString());
            auto l = db.lock();
            // Marks each application as owing a document; ?1 is bound to the application's id.
            l.run("UPDATE requs SET stat=31, archive_due=1 WHERE id=?1", shipping->id());
            l.run("UPDATE requs SET stat=32, archive_due=1 WHERE id=?1", completed->id());
        }
        QVERIFY2(server.restart(), qPrintable(server.lastError()));
        QVERIFY(archiveOf(server, shipping->sn()).startsWith("%PDF"));
        const QByteArray after = archiveOf(server, completed->sn());
        QVERIFY(after.startsWith("%PDF"));
        // The completed application's document is rewritten, so it must differ from the one served
        // before the kill.
        QVERIFY(after != before);
        QVERIFY(server.log().contains(QStringLiteral("wrote 2 of 2 owed archives")));
        // Written once: the next start owes nothing.
        QVERIFY2(server.restart(), qPrintable(server.lastError()));
        // A single occurrence after the second restart shows that the owed flags were cleared and
        // nothing was written again.
        QCOMPARE(server.log().count(QStringLiteral("owed archives")), 1);
    }

    void oldGuessableNumbersAreReplaced()
    {
        DevServer server(true);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        std::vector<qcart::RequInfo> requs;
        {
            TestEnv env(server.settings());
            requs = allApplications(env, server);
        }
        const auto done = std::find_if(requs.begin(), requs.end(), [](const auto &r) { return r.stat() == 30; });
        QVERIFY(done != requs.end());
        const QString files = server.dataDir() + QStringLiteral("/objects/file/");
        // A data folder from before: a number made of the date and a sequence, its document beside it.
        QVERIFY(server.stop());
        {
            devserver::Db db((server.dataDir() + QStringLiteral("/qel.db")).toStdString());
            // Gives the application a number in the old date-and-sequence form while the server is
            // stopped.
            db.lock().run("UPDATE requs SET sn='R202601010001' WHERE id=?1", done->id());
        }
        // Moves the document to the old number so the folder matches what the database now says.
        QVERIFY(QFile::rename(files + QString::fromStdString(done->sn()) + QStringLiteral(".pdf"),
                              files + QStringLiteral("R202601010001.pdf")));
        QVERIFY2(server.restart(), qPrintable(server.lastError()));
        // The old number is no longer served once the start has replaced it.
        QCOMPARE(devHttp(server, "GET", "/file/R202601010001.pdf").status, 404);
        TestEnv env(server.settings());
        const auto now = allApplications(env, server);
        // Found by id, since its number has changed.
        const auto renamed = std::find_if(now.begin(), now.end(), [&](const auto &r) { return r.id() == done->id(); });
        QVERIFY(renamed != now.end());
        // The new number is R, eight digits, a dash and twelve characters from an alphabet of
        // digits and upper-case letters without I, L, O and U.
        QVERIFY(QRegularExpression(QStringLiteral("^R\\d{8}-[0-9A-HJKMNP-TV-Z]{12}$"))
                    .match(QString::fromStdString(renamed->sn()))
                    .hasMatch());
        // The document follows the new number.
        QVERIFY(archiveOf(server, renamed->sn()).startsWith("%PDF"));
    }

    void aFolderOfTheLastVersionIsMigrated()
    {
        DevServer server(true);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        const auto before = [&] {
            TestEnv env(server.settings());
            return allApplications(env, server);
        }();
        // At least one application is needed for the comparison after migration to mean anything.
        QVERIFY(!before.empty());
        // The data folder as the last version left it: its indexes, no beneficiary column.
        QVERIFY(server.stop());
        const std::string file = (server.dataDir() + QStringLiteral("/qel.db")).toStdString();
        {
            devserver::Db db(file);
            // Drops the newer indexes and the due_uid column, recreates two indexes in their older
            // form, and sets the schema number to 2.
            db.lock().exec("DROP INDEX requs_shop_stat; DROP INDEX requs_stat; DROP INDEX requs_applicant; "
                           "DROP INDEX requs_beneficiary; ALTER TABLE requs DROP COLUMN due_uid; "
                           "DROP INDEX cards_records; DROP INDEX users_waiting; DROP INDEX stars_object; "
                           "CREATE INDEX stars_object ON stars(otp, oid); DROP INDEX actlogs_object; "
                           "CREATE INDEX actlogs_object ON actlogs(tp, oid); UPDATE meta SET value='2' WHERE "
                           "key='schema'");
        }
        QVERIFY2(server.restart(), qPrintable(server.lastError()));
        TestEnv env(server.settings());
        const auto after = allApplications(env, server);
        // Same count and, element by element, the same serialized bytes, so the migration must
        // keep both the data and its order.
        QCOMPARE(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i)
            QVERIFY(after[i].SerializeAsString() == before[i].SerializeAsString());
        QVERIFY(server.stop());
        devserver::Db db(file);
        auto l = db.lock();
        // The restart raised the schema number from 2 to 3.
        QCOMPARE(l.scalar("SELECT CAST(value AS INTEGER) FROM meta WHERE key='schema'", 0), int64_t(3));
        // All four of these indexes must exist again after the migration.
        QCOMPARE(l.scalar("SELECT count(*) FROM sqlite_master WHERE type='index' AND name IN ('requs_shop_stat', "
                          "'requs_beneficiary', 'cards_records', 'users_waiting')",
                          0),
                 int64_t(4));
        // The beneficiary column reads the record's beneficiary.
        QVERIFY(l.scalar("SELECT count(*) FROM requs WHERE due_uid IS NOT NULL", 0) > 0);
    }

    void oldLargeTextsComeWhole()
    {
        DevServer server(true);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        // Two projects of merchant 1 with 768 KB of tags and introduction each, from before the limits.
        QVERIFY(server.stop());
        // 3 << 18 is 786432 bytes, that is 768 KiB, in each of the two fields.
        const std::string big(3 << 18, 'x');
        {
            devserver::Db db((server.dataDir() + QStringLiteral("/qel.db")).toStdString());
            // The two highest-numbered goods of merchant 1 get the large text in both columns
            // through the single bound parameter ?1.
            db.lock().run("UPDATE goods SET tags=?1, intro=?1 WHERE id IN (SELECT id FROM goods WHERE sid=1 ORDER BY "
                          "id DESC LIMIT 2)",
                          big);
        }
        QVERIFY2(server.restart(), qPrintable(server.lastError()));
        TestEnv env(server.settings());
        const auto a = server.account("merchant_staff");
        QVERIFY(devSignIn(env, a.account, a.password).isEmpty());
        // The pages for id 0 and for id 1 must each show both enlarged projects.
        for (qint64 sid : {0, 1}) {
            qshop::KeyPageReq req;
            req.set_id(sid);
            req.set_page(1);
            req.set_pagesize(20);
            const auto page = runAwait(QelGoods::to().goodsShop(req));
            QVERIFY2(page.ok(), qPrintable(page.error().message));
            QCOMPARE(page->code(), qint64(0));
            QVERIFY(page->data_size() >= 3);
            // As stored: nothing shortened, nothing emptied.
            int whole = 0;
            for (const auto &g : page->data()) {
                // Every tag text is either short or exactly the stored large text, so a cut-down
                // copy fails the check.
                QVERIFY(g.tags().size() < 1000 || g.tags() == big);
                whole += g.tags() == big && g.intro() == big;
            }
            // Exactly the two enlarged projects come back with both fields whole.
            QCOMPARE(whole, 2);
        }
    }

    void stopsCleanly_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void stopsCleanly()
    {
        QFETCH(int, signalNumber);
        DevServer server(false);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        // Each row stops the server with its signal, and the stop must succeed.
        QVERIFY2(server.stop(signalNumber), qPrintable(server.lastError()));
        QVERIFY(server.log().contains(QStringLiteral("stopped")));
        // Stopped means stopped: nothing answers on its ports any more.
        QCOMPARE(devHttp(server, "GET", "/qelgoods/1.jpg", {}, 3000).status, 0);
    }

    void refusesToStart_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");
        QTest::newRow("gRPC on every interface") << QStringList{"--grpc", "0.0.0.0:0"} << "loopback";
        QTest::newRow("web on a public address") << QStringList{"--web", "192.0.2.10:0"} << "loopback";
        QTest::newRow("unknown seed") << QStringList{"--seed", "everything"} << "demo";
        QTest::newRow("unknown argument") << QStringList{"--verbose"} << "unknown argument";
        QTest::newRow("bad token lifetime") << QStringList{"--token-ttl", "-5"} << "token-ttl";
        // Each row's reason is a piece of text that the start error must contain.
        QTest::newRow("plain-text public address") << QStringList{"--public-url", "http://x"} << "https://";
    }

    void refusesToStart()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        DevServer server(false, args);
        // The start must fail within the 20000 wait.
        QVERIFY(!server.start(20000));
        QVERIFY2(server.lastError().contains(reason), qPrintable(server.lastError()));
        QVERIFY(!server.isRunning());
    }

    void oneServerPerDataFolder()
    {
        DevServer server(false);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        QProcess second;
        // Port 0 on both listeners lets the system choose free ports, so the only clash with the
        // first server is the data folder.
        second.start(DevServer::binary(),
                     {QStringLiteral("--data"), server.dataDir(), QStringLiteral("--grpc"),
                      QStringLiteral("127.0.0.1:0"), QStringLiteral("--web"), QStringLiteral("127.0.0.1:0")});
        QVERIFY(second.waitForFinished(20000));
        // The second process must exit with code 1 and name the folder as in use.
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("in use")));
        // The first one goes on serving.
        QCOMPARE(devHttp(server, "GET", "/qelshop/0.jpg").status, 404);
        QVERIFY(server.isRunning());
    }

    void refusesATamperedSigningKey()
    {
        DevServer server(false);
        QVERIFY(server.start());
        QVERIFY(server.stop());
        QFile key(server.dataDir() + QStringLiteral("/secrets/signing_key"));
        // Truncates the stored key and writes a short value, which the restart must refuse.
        QVERIFY(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write("short\n");
        key.close();
        QVERIFY(!server.restart(20000));
        // The refusal names the file that caused it.
        QVERIFY2(server.lastError().contains(QStringLiteral("signing_key")), qPrintable(server.lastError()));
    }

    void twoHundredCallsAtOnce()
    {
        DevServer server(true);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        TestEnv env(server.settings());
        const auto a = server.account("platform_staff");
        quser::Profile me;
        QVERIFY(devSignIn(env, a.account, a.password, &me).isEmpty());
        // Sign-in has already produced rpc log lines, so the count after the calls is compared
        // with this baseline.
        const int rpcLinesBefore = server.log().count(QStringLiteral(" rpc /"));

        // Each entry stays empty until its call finishes.
        std::array<std::optional<qint64>, 200> codes;
        std::vector<QCoro::Task<>> tasks;
        // i % 4 spreads the 200 calls over four kinds, 50 each; for the fourth kind the page is 1
        // + i % 3, e.g. i=3 gives page 1, i=7 page 2 and i=11 page 3.
        for (size_t i = 0; i < codes.size(); ++i) {
            switch (i % 4) {
            case 0: {
                quser::IDReq r;
                r.set_id(me.id());
                tasks.push_back(collect(QelUser::to().getUser(r), codes[i]));
                break;
            }
            case 1: {
                qcart::KeyPageReq r;
                r.set_tp(99);
                r.set_page(1);
                r.set_pagesize(100);
                tasks.push_back(collect(QelRequ::to().getRequByShop(r), codes[i]));
                break;
            }
            case 2:
                tasks.push_back(collect(QelCata::to().getCata(qcata::CataReq()), codes[i]));
                break;
            default: {
                qshop::KeyPageReq r;
                r.set_page(1 + qint64(i % 3));
                r.set_pagesize(20);
                tasks.push_back(collect(QelGoods::to().goodsShop(r), codes[i]));
                break;
            }
            }
        }
        // The macro processes events while it polls, which lets the coroutines progress; the wait
        // is up to 120000.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(codes.begin(), codes.end(), [](const auto &c) { return c.has_value(); }),
                                 120000);
        // After the wait every entry holds a value, and each must be 0; -100 would mean the call
        // got no reply.
        for (size_t i = 0; i < codes.size(); ++i)
            QVERIFY2(*codes[i] == 0, qPrintable(QStringLiteral("call %1 answered %2").arg(i).arg(*codes[i])));
        // One log line per call.
        QTRY_COMPARE_WITH_TIMEOUT(server.log().count(QStringLiteral(" rpc /")) - rpcLinesBefore, 200, 10000);
    }
};

QEL_TEST_GUILESS_MAIN(TestDevserverLife)
#include "tst_devserver_life.moc"
