// A controller closed while its call is in flight: nothing it owned is touched afterwards.
// Run under AddressSanitizer in the test command.
#include "api/call_transport.h"
#include "api/fail_text.h"
#include "api/qel_shop.h"
#include "controllers/controller.h"
#include "services/net_access.h"
#include "support/test_env.h"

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

QEL_TEST_GUILESS_MAIN(TestCallLifetime)
#include "tst_call_lifetime.moc"
