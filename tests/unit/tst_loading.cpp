// The progress overlay's order and timing rules, and the busy scope that always gives input back.
#include "api/fail_text.h"
#include "services/loading.h"
#include "support/task_runner.h"
#include "support/test_env.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QtTest>

#include <optional>

namespace {

// A call as the overlay sees it: waiting until answered or stopped.
class FakeWait final : public CallWait {
public:
    bool answered = false;
    int stopped = 0;
    bool waiting() const override { return !answered && stopped == 0; }
    void stopWaiting() override { ++stopped; }
};

std::shared_ptr<FakeWait> startCall()
{
    auto call = std::make_shared<FakeWait>();
    RpcEvents::instance().callStarted(call);
    return call;
}

Loading::Timings withCancelAfter(int ms)
{
    Loading::Timings t{100, 300, 200};
    t.cancelAfterMs = ms;
    return t;
}

} // namespace

class TestLoading : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestServices> m_services;
    RecordingLoadingView *m_view = nullptr;

    // An operation that holds its scope across a wait, as controllers do across a call.
    static QCoro::Task<> operation(int waitMs, int outcome, bool *done)
    {
        Loading::Busy busy = Loading::busy(QStringLiteral("working"));
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(waitMs);
        co_await timer;
        if (outcome == 1)
            busy.success();
        else if (outcome == 2)
            busy.error(QStringLiteral("保存失败:no"));
        // outcome 0: an early return, the scope ends with the frame
        *done = true;
    }

private slots:
    void init()
    {
        m_services = std::make_unique<TestServices>();
        m_view = &m_services->loading;
        Loading::setTimings(Loading::Timings{100, 300, 200});
    }
    void cleanup()
    {
        m_services.reset();
        m_view = nullptr;
    }

    void busyWithoutTextSaysLoading()
    {
        {
            Loading::Busy busy = Loading::busy();
            QCOMPARE(m_view->lastText("busy"), QStringLiteral("Loading..."));
            QVERIFY(m_view->blocked);
            busy.setText(QStringLiteral("37.5%"));
            QCOMPARE(m_view->lastText("busy"), QStringLiteral("37.5%"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!m_view->blocked, 1000);
    }

    void inputReturnsOnlyAfterTheDismissWait()
    {
        Loading::Busy busy = Loading::busy();
        QElapsedTimer clock;
        clock.start();
        bool finished = false;
        auto task = [](Loading::Busy b, bool &f) -> QCoro::Task<> {
            co_await b.finish();
            f = true;
        }(std::move(busy), finished);
        QTest::qWait(100);
        QVERIFY(m_view->blocked);
        QVERIFY(!finished);
        QTRY_VERIFY_WITH_TIMEOUT(finished, 2000);
        QVERIFY(clock.elapsed() >= 190);
        QVERIFY(!m_view->blocked);
        QCOMPARE(Loading::shown(), Loading::Shown::Nothing);
    }

    // Whatever path the operation takes, input comes back.
    void everyPathGivesInputBack_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("mark");
        QTest::newRow("early return") << 0 << QString();
        QTest::newRow("success") << 1 << QStringLiteral("success");
        QTest::newRow("error") << 2 << QStringLiteral("error");
    }
    void everyPathGivesInputBack()
    {
        QFETCH(int, outcome);
        QFETCH(QString, mark);
        bool done = false;
        auto task = operation(30, outcome, &done);
        QVERIFY(m_view->blocked);
        QTRY_VERIFY_WITH_TIMEOUT(done, 1000);
        QVERIFY(m_view->blocked); // the dismiss wait runs
        QTRY_VERIFY_WITH_TIMEOUT(!m_view->blocked, 1000);
        QCOMPARE(Loading::busyScopes(), 0);
        if (!mark.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(m_view->texts(mark).size(), 1, 1000);
    }

    void marksAppearAfterTheDelay()
    {
        Loading::success();
        QCOMPARE(m_view->texts("success").size(), 0);
        QTest::qWait(40);
        QCOMPARE(m_view->texts("success").size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_view->texts("success").size(), 1, 1000);
        Loading::error(QStringLiteral("保存失败:no"));
        QCOMPARE(m_view->texts("error").size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_view->lastText("error"), QStringLiteral("保存失败:no"), 1000);
        QVERIFY(!m_view->blocked);
    }

    void toastDoesNotBlockAndIsReplaced()
    {
        Loading::toast(QStringLiteral("first"));
        QVERIFY(!m_view->blocked);
        QCOMPARE(Loading::shown(), Loading::Shown::Toast);
        QTest::qWait(200);
        Loading::toast(QStringLiteral("second"));
        // The first toast's timer must not take the second one away early.
        QTest::qWait(150);
        QCOMPARE(Loading::shown(), Loading::Shown::Toast);
        QTRY_COMPARE_WITH_TIMEOUT(Loading::shown(), Loading::Shown::Nothing, 1000);
    }

    // Two operations at once: the first to end does not give input back under the second.
    void overlappingScopesHoldInputUntilTheLastEnds()
    {
        std::optional<Loading::Busy> first(Loading::busy(QStringLiteral("first")));
        Loading::Busy second = Loading::busy(QStringLiteral("second"));
        QCOMPARE(m_view->lastText("busy"), QStringLiteral("second"));
        first->end();
        QTest::qWait(300);
        QVERIFY(m_view->blocked);
        QCOMPARE(Loading::shown(), Loading::Shown::Busy);
        second.end();
        second.end(); // twice does nothing
        QTRY_VERIFY_WITH_TIMEOUT(!m_view->blocked, 1000);
        QCOMPARE(Loading::shown(), Loading::Shown::Nothing);
        QCOMPARE(Loading::busyScopes(), 0);
    }

    void aMovedScopeEndsOnce()
    {
        Loading::Busy a = Loading::busy();
        Loading::Busy b(std::move(a));
        QVERIFY(!a.active());
        QVERIFY(b.active());
        QCOMPARE(Loading::busyScopes(), 1);
        b.end();
        QTRY_COMPARE_WITH_TIMEOUT(Loading::busyScopes(), 0, 1000);
        QVERIFY(!m_view->blocked);
    }

    // A failure the session guard speaks for shows nothing of the screen's own.
    void failuresShowTheirTextUnlessGuarded()
    {
        {
            Loading::Busy busy = Loading::busy();
            busy.fail(Failure::guarded());
            QVERIFY(!busy.active());
        }
        Loading::toast(Failure::guarded());
        Loading::toast(Failure());
        QTest::qWait(250);
        QVERIFY(m_view->texts("error").isEmpty());
        QVERIFY(m_view->texts("toast").isEmpty());

        Loading::toast(Failure::withText(QStringLiteral("获取数据失败:(3)no"), 3));
        QCOMPARE(m_view->lastText("toast"), QStringLiteral("获取数据失败:(3)no"));
        {
            Loading::Busy busy = Loading::busy();
            busy.fail(Failure::withText(QStringLiteral("保存失败:x")));
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_view->lastText("error"), QStringLiteral("保存失败:x"), 1000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_view->blocked, 1000);
    }

    // Esc stops waiting for the calls of the newest scope once it has been up for the cancel delay;
    // calls of an older scope, answered calls and calls under no scope are not its to stop.
    void escStopsWaitingForTheNewestScopesCalls()
    {
        Loading::setTimings(withCancelAfter(60000));
        const auto unscoped = startCall();
        QVERIFY(!Loading::cancellable());
        std::optional<Loading::Busy> older(Loading::busy());
        const auto olderCall = startCall();
        Loading::Busy newest = Loading::busy();
        QVERIFY(!Loading::cancellable()); // the newest waits on nothing
        const auto answered = startCall();
        answered->answered = true;
        QVERIFY(!Loading::cancellable());
        const auto waited = startCall();
        QVERIFY(!Loading::cancellable()); // up for less than the delay
        QVERIFY(!Loading::cancel());
        QCOMPARE(waited->stopped, 0);

        Loading::setTimings(withCancelAfter(0));
        QVERIFY(Loading::cancellable());
        QVERIFY(Loading::cancel());
        QCOMPARE(waited->stopped, 1);
        QCOMPARE(answered->stopped, 0);
        QCOMPARE(olderCall->stopped, 0);
        QCOMPARE(unscoped->stopped, 0);
        // Nothing left to stop; the scope itself goes on until its operation ends it.
        QVERIFY(!Loading::cancellable());
        QVERIFY(newest.active());

        // Once the newest ends, the older one's call may be stopped.
        newest.end();
        QVERIFY(Loading::cancellable());
        QVERIFY(Loading::cancel());
        QCOMPARE(olderCall->stopped, 1);
        older->end();
        QVERIFY(!Loading::cancellable());
        QTRY_VERIFY_WITH_TIMEOUT(!m_view->blocked, 1000);
    }

    // An operation's own cancel action and its calls go together under one Esc, at once.
    void ownCancelActionAndCallsTogether()
    {
        Loading::setTimings(withCancelAfter(60000));
        Loading::Busy busy = Loading::busy();
        const auto call = startCall();
        bool cancelled = false;
        busy.setCancel([&cancelled] { cancelled = true; });
        QVERIFY(Loading::cancellable()); // an action of its own needs no delay
        QVERIFY(Loading::cancel());
        QVERIFY(cancelled);
        QCOMPARE(call->stopped, 1);
        QVERIFY(!Loading::cancellable());
    }

    // The check every test ends with: a scope that never ends fails the test it was left in.
    void aScopeLeftAliveFailsTheTest()
    {
        Loading::setTimings(Loading::Timings{5, 20, 5});
        Loading::Busy leaked = Loading::busy();
        QEXPECT_FAIL("", "a scope that never ends leaves input blocked", Continue);
        const bool free = m_services->verifyInputFree();
        QVERIFY(!free);
        leaked.end();
        QVERIFY(m_services->verifyInputFree());
    }
};

QEL_TEST_GUILESS_MAIN(TestLoading)
#include "tst_loading.moc"
