// A controller closed while its call is in flight: nothing it owned is touched afterwards. A call
// that gets no answer ends at its deadline or when the user stops waiting (Esc on the busy
// overlay), and input comes back. Run under AddressSanitizer in the test command.
#include "api/call_transport.h"
#include "api/fail_text.h"
#include "api/qel_shop.h"
#include "controllers/controller.h"
#include "i18n/fixed_texts.h"
#include "pages/shop/shop_info_controller.h"
#include "services/net_access.h"
#include "support/fake_fixtures.h"
#include "support/test_env.h"
#include "ui/loading_overlay.h"

#include <QFile>
#include <QPointer>

#include <QtTest>
#include <deque>

namespace {

class SlowController final : public Controller {
public:
    QString shop;
    bool *resumed;

    explicit SlowController(bool *resumedFlag) : resumed(resumedFlag) {}

    QCoro::Task<> onLoad()
    {
        QPointer<SlowController> self(this);
        bool *flag = resumed; // read before the call: the controller may be gone afterwards
        qshop::IDReq req;
        req.set_id(3);
        auto reply = co_await QelShop::to().getShop(req);
        *flag = true;
        if (!self)
            co_return;
        if (reply.ok())
            shop = qstr(reply->data().alias());
        update({QStringLiteral("shop")});
    }
};

// What screens do around a read: the busy overlay while it runs, its failure worded after.
QCoro::Task<> readUnderTheOverlay(bool *done)
{
    Loading::Busy busy = Loading::busy();
    qshop::IDReq req;
    req.set_id(3);
    auto reply = co_await QelShop::to().getShop(req);
    if (const Failure failure = failureOf(reply, FailForm::server()))
        busy.fail(failure);
    else
        busy.success();
    *done = true;
}

QCoro::Task<> saveUnderTheOverlay(ShopInfoController *editor, bool *done)
{
    co_await editor->onSave();
    *done = true;
}

// Settings pointing at the backend, with a call deadline of 0.3 s, read from a settings file.
AppSettings settingsWithDeadline(const FakeBackend &backend, const QString &dir)
{
    const QString ini = dir + QStringLiteral("/console.ini");
    QFile file(ini);
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("[backend]\nhost=localhost\nport=%1\nca_file=%2\ncall_timeout=0.3\n"
                                  "signing_key=%3\n")
                       .arg(backend.port())
                       .arg(backend.caFile(), QString::fromLatin1(TestEnv::kSigningKey))
                       .toUtf8());
    file.close();
    return AppSettings::load(ini);
}

} // namespace

class TestCallLifetime : public QObject {
    Q_OBJECT
private slots:
    // Runs first: no call has loaded the transport yet in this program. The call waits for the load
    // on a worker thread, is sent from the GUI thread, and gets its answer.
    void firstCallWaitsForTheTransportOffTheGuiThread()
    {
        FakeBackend backend;
        TestEnv::loadTransport = false;
        TestEnv env(&backend);
        TestEnv::loadTransport = true;
        QVERIFY(!CallTransport::loaded());
        qshop::GetShopResp resp;
        resp.mutable_data()->set_alias("康宁药房");
        backend.reply("/qshop.Shop/GetShop", resp);
        bool resumed = false;
        SlowController controller(&resumed);
        controller.onLoad();
        QTRY_VERIFY_WITH_TIMEOUT(resumed, 5000);
        QCOMPARE(controller.shop, QStringLiteral("康宁药房"));
        QVERIFY(CallTransport::loaded());
    }

    // Runs before a test loads the HTTP module: uses asked for meanwhile wait for the load (on a
    // worker thread) and run in the order asked; one whose context is gone by then never runs.
    void httpUsesWaitForTheModuleInOrder()
    {
        TestEnv::loadTransport = false;
        TestEnv env;
        TestEnv::loadTransport = true;
        QStringList ran;
        const auto record = [&ran](const QString &name) {
            return [&ran, name](HttpClient *client, const QString &error) { ran << (client ? name : error); };
        };
        auto context = std::make_unique<QObject>();
        NetAccess::withClient(nullptr, record(QStringLiteral("first")));
        NetAccess::withClient(context.get(), record(QStringLiteral("gone")));
        NetAccess::withClient(nullptr, record(QStringLiteral("third")));
        QVERIFY(ran.isEmpty());
        context.reset();
        QTRY_COMPARE_WITH_TIMEOUT(ran, (QStringList{QStringLiteral("first"), QStringLiteral("third")}), 5000);
        // Once the module is loaded a use runs at once.
        NetAccess::withClient(nullptr, record(QStringLiteral("at once")));
        QCOMPARE(ran.last(), QStringLiteral("at once"));
    }

    void controllerDestroyedDuringCall()
    {
        FakeBackend backend;
        TestEnv env(&backend);
        qshop::GetShopResp resp;
        resp.mutable_data()->set_alias("康宁药房");
        backend.reply("/qshop.Shop/GetShop", resp, 300);

        bool resumed = false;
        auto *controller = new SlowController(&resumed);
        controller->onLoad();
        QVERIFY(backend.waitForRequests("/qshop.Shop/GetShop", 1));
        delete controller;
        QTRY_VERIFY_WITH_TIMEOUT(resumed, 5000);
    }

    void controllerThatStaysGetsItsAnswer()
    {
        FakeBackend backend;
        TestEnv env(&backend);
        qshop::GetShopResp resp;
        resp.mutable_data()->set_alias("康宁药房");
        backend.reply("/qshop.Shop/GetShop", resp, 50);
        bool resumed = false;
        SlowController controller(&resumed);
        QSignalSpy updated(&controller, &Controller::updated);
        controller.onLoad();
        QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 5000);
        QCOMPARE(controller.shop, QStringLiteral("康宁药房"));
    }

    // A save to a backend that never answers ends at the deadline from the settings: the editor says
    // the outcome is unknown, keeps what was typed and gives input back.
    void silentBackendDuringASave()
    {
        FakeBackend backend;
        QTemporaryDir dir;
        TestEnv env(settingsWithDeadline(backend, dir.path()));
        QCOMPARE(env.chanel->options().callTimeoutMs, 300);
        backend.silence("/qshop.Shop/SetShop");
        const qshop::ShopInfo stored = shopOf(9, "康宁药房");
        ShopInfoController c({{QStringLiteral("shop"), QVariant::fromValue(stored)}}, 5);
        c.onReady();
        c.form.name = QStringLiteral("康宁大药房");
        runTask(c.onSave());
        QCOMPARE(backend.requests("/qshop.Shop/SetShop").size(), size_t(1));
        QTRY_COMPARE(env.loading.lastText("error"), QStringLiteral("服务器未在 0.3 秒内应答，结果未知，请刷新后查看"));
        QVERIFY(env.loading.texts("success").isEmpty());
        QCOMPARE(c.form.name, QStringLiteral("康宁大药房"));
        QCOMPARE(c.shop.alias(), stored.alias()); // the stored copy is not taken for saved
        QVERIFY(env.navigation.moves.isEmpty());  // the editor stays open
        QTRY_VERIFY(!Loading::inputBlocked());
    }

    // Esc on the busy overlay ends the wait at once; the answer that comes later is dropped. A save
    // already sent says its outcome is unknown, a read only that the wait was stopped.
    void escOnTheOverlayStopsWaiting_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("en");
        QTest::newRow("save") << true << "已停止等待，结果未知，请刷新后查看"
                              << "Stopped waiting: the outcome is unknown, refresh to see it";
        QTest::newRow("read") << false << "已停止等待"
                              << "Stopped waiting";
    }
    void escOnTheOverlayStopsWaiting()
    {
        QFETCH(bool, save);
        QFETCH(QString, zh);
        QFETCH(QString, en);
        FakeBackend backend;
        TestEnv env(&backend);
        QWidget window;
        window.resize(600, 400);
        LoadingOverlay overlay(&window);
        window.show();
        Loading::Timings timings{5, 1000, 5};
        timings.cancelAfterMs = 0;
        Loading::setTimings(timings);
        const int lateMs = 700;
        qshop::GetShopResp found;
        found.mutable_data()->set_alias("后来的");
        backend.reply("/qshop.Shop/GetShop", found, lateMs);
        backend.reply("/qshop.Shop/SetShop", qshop::BaseResp(), lateMs);

        struct Chinese {
            ~Chinese() { Translation::setLanguage(QStringLiteral("zh")); }
        } afterwards;
        for (const char *lang : {"zh", "en"}) {
            Translation::setLanguage(QString::fromLatin1(lang));
            const qshop::ShopInfo stored = shopOf(9, "康宁药房");
            ShopInfoController c({{QStringLiteral("shop"), QVariant::fromValue(stored)}}, 5);
            c.onReady();
            c.form.name = QStringLiteral("康宁大药房");
            bool done = false;
            QCoro::Task<> task = save ? saveUnderTheOverlay(&c, &done) : readUnderTheOverlay(&done);
            QVERIFY(backend.waitForRequests(save ? "/qshop.Shop/SetShop" : "/qshop.Shop/GetShop",
                                            std::string(lang) == "zh" ? 1 : 2));
            QTRY_VERIFY(Loading::cancellable());
            QTRY_VERIFY(overlay.shownText().endsWith(fixedText("按 Esc 取消")));
            QTest::keyClick(&window, Qt::Key_Escape);
            QTRY_VERIFY(done);
            QTRY_COMPARE(overlay.mode(), LoadingOverlay::Mode::Error);
            QCOMPARE(overlay.text(), std::string(lang) == "zh" ? zh : en);
            QTRY_VERIFY(!overlay.isBlocking());
            // The answer's time passes: nothing of it reaches the editor.
            QTest::qWait(lateMs);
            QCOMPARE(c.shop.alias(), stored.alias());
            QCOMPARE(c.form.name, QStringLiteral("康宁大药房"));
            QVERIFY(env.navigation.moves.isEmpty());
            QVERIFY(overlay.mode() != LoadingOverlay::Mode::Success);
        }
    }

    void manyClosedPagesWhileCallsRun()
    {
        FakeBackend backend;
        TestEnv env(&backend);
        backend.reply("/qshop.Shop/GetShop", qshop::GetShopResp(), 100);
        std::deque<bool> flags(30, false);
        for (size_t i = 0; i < flags.size(); ++i) {
            bool *flag = &flags[i];
            auto *c = new SlowController(flag);
            c->onLoad();
            if (i % 2 == 0)
                c->deleteLater();
            else
                QTimer::singleShot(10, c, [c] { delete c; });
        }
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(flags.begin(), flags.end(), [](bool b) { return b; }), 5000);
    }
};

QEL_TEST_MAIN(TestCallLifetime)
#include "tst_call_lifetime.moc"
