// The progress overlay's order and timing rules, as controllers use them.
#include "services/loading.h"
#include "support/task_runner.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QtTest>

class TestLoading : public QObject {
    Q_OBJECT
private:
    RecordingLoadingView m_view;

private slots:
    void init()
    {
        m_view = RecordingLoadingView();
        Loading::setView(&m_view);
        Loading::setTimings(Loading::Timings{100, 300, 200});
    }
    void cleanup()
    {
        QTest::qWait(400);
        Loading::setView(nullptr);
    }

    void busyWithoutTextSaysLoading()
    {
        Loading::show();
        QCOMPARE(m_view.lastText("busy"), QStringLiteral("Loading..."));
        QVERIFY(m_view.blocked);
        Loading::show(QStringLiteral("37.5%"));
        QCOMPARE(m_view.lastText("busy"), QStringLiteral("37.5%"));
        runTask(Loading::dismiss());
    }

    void inputReturnsOnlyAfterTheDismissWait()
    {
        Loading::show();
        QElapsedTimer clock;
        clock.start();
        bool finished = false;
        auto task = [](bool &f) -> QCoro::Task<> {
            co_await Loading::dismiss();
            f = true;
        }(finished);
        QTest::qWait(100);
        QVERIFY(m_view.blocked);
        QVERIFY(!finished);
        QTRY_VERIFY_WITH_TIMEOUT(finished, 2000);
        QVERIFY(clock.elapsed() >= 190);
        QVERIFY(!m_view.blocked);
        QCOMPARE(Loading::shown(), Loading::Shown::Nothing);
    }

    void marksAppearAfterTheDelay()
    {
        Loading::show();
        Loading::success();
        QCOMPARE(m_view.texts("success").size(), 0);
        QTest::qWait(40);
        QCOMPARE(m_view.texts("success").size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_view.texts("success").size(), 1, 1000);
        Loading::error(QStringLiteral("保存失败:no"));
        QCOMPARE(m_view.texts("error").size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_view.lastText("error"), QStringLiteral("保存失败:no"), 1000);
        runTask(Loading::dismiss());
    }

    void toastDoesNotBlockAndIsReplaced()
    {
        Loading::toast(QStringLiteral("first"));
        QVERIFY(!m_view.blocked);
        QCOMPARE(Loading::shown(), Loading::Shown::Toast);
        QTest::qWait(200);
        Loading::toast(QStringLiteral("second"));
        // The first toast's timer must not take the second one away early.
        QTest::qWait(150);
        QCOMPARE(Loading::shown(), Loading::Shown::Toast);
        QTRY_COMPARE_WITH_TIMEOUT(Loading::shown(), Loading::Shown::Nothing, 1000);
    }

    void olderDismissLeavesANewerBusyRing()
    {
        Loading::show(QStringLiteral("first"));
        bool finished = false;
        auto task = [](bool &f) -> QCoro::Task<> {
            co_await Loading::dismiss();
            f = true;
        }(finished);
        QTest::qWait(50);
        Loading::show(QStringLiteral("second"));
        QTRY_VERIFY_WITH_TIMEOUT(finished, 2000);
        QVERIFY(m_view.blocked);
        QCOMPARE(Loading::shown(), Loading::Shown::Busy);
        runTask(Loading::dismiss());
        QVERIFY(!m_view.blocked);
    }
};

QTEST_GUILESS_MAIN(TestLoading)
#include "tst_loading.moc"
