// The dashboard against a seeded qel-devserver, signed in as the platform's staff: a year of daily
// counters in the tiles and the trend, and the leading projects in the ring and its legend.
#include "controls/chart_legend_widget.h"
#include "controls/line_chart_widget.h"
#include "controls/ring_chart_widget.h"
#include "controls/text_widget.h"
#include "pages/dash/dash_controller.h"
#include "pages/dash/dash_page.h"
#include "pages/dash/dash_tile_widget.h"
#include "support/devserver_fixture.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "ui/app_theme.h"

#include <QtTest>

class TestDashE2e : public QObject {
    Q_OBJECT
private slots:
    void showsAYearOfIndicators()
    {
        DevServer server(true);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        std::unique_ptr<TestEnv> env;
        renewEnv(env, server);
        const QString problem = devSignInAs(*env, server, QStringLiteral("platform_staff"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        AppTheme::instance().apply(AppTheme::light());

        DashPage page;
        page.resize(1528, 825);
        page.show();
        DashController *c = page.dashController();
        QTRY_VERIFY_WITH_TIMEOUT(!c->tops.isEmpty(), 15000);
        QCOMPARE(c->kpis.size(), 365);
        QCOMPARE(c->usersNum, c->kpis[0].users());
        QVERIFY(c->usersNum > c->kpis[364].users());
        QVERIFY(c->goodsNum > 0 && c->requsNum > 0 && c->starsNum > 0);
        // The demo's users joined over the year, some in the last days: a measured weekly change.
        QCOMPARE(c->rateStates[DashController::usersTile], DashController::RateState::measured);
        QCOMPARE(page.tiles()[DashController::usersTile]->count()->text(), DashController::countText(c->usersNum));
        QCOMPARE(page.tiles()[DashController::usersTile]->rate()->text(), DashController::rateText(c->usersRate));

        QCOMPARE(page.trend()->series().size(), 4);
        QCOMPARE(page.trend()->series()[0].points.size(), 365);
        QVERIFY(!page.trend()->leftTicks().isEmpty());
        QVERIFY(page.trend()->bottomTicks().size() > 10);
        QCOMPARE(c->tops.size(), 10);
        QCOMPARE(page.ring()->sections().size(), 10);
        QCOMPARE(page.legend()->entries().size(), 10);
        QCOMPARE(page.legend()->entries()[0].text, QString::fromStdString(c->tops[0].alias()));
        // The projects come with the largest count first.
        for (int i = 1; i < c->tops.size(); ++i)
            QVERIFY(c->tops[i - 1].sale() >= c->tops[i].sale());
        QVERIFY(env->loading.texts("toast").isEmpty());

        QTRY_VERIFY(!page.trend()->isAnimating());
        const QPointF at = page.trend()->toPixel({double(c->kpis[40].day()), 0});
        page.trend()->touchAt(at.x());
        QCOMPARE(page.trend()->touched().size(), 4);
        saveShot(&page, "e2e-dash");
    }
};

QEL_TEST_MAIN(TestDashE2e)
#include "tst_dash_e2e.moc"
