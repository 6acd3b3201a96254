// The dashboard page against the fake backend (tiles, trend, ring and legend), and the two chart
// controls on their own: axis ranges and labels, the hover tooltip with its indicator and dots,
// the touch threshold, the arrow keys, the animation, and the ring's sections.
#include "controls/chart_legend_widget.h"
#include "controls/line_chart_widget.h"
#include "controls/ring_chart_widget.h"
#include "controls/text_widget.h"
#include "pages/dash/dash_page.h"
#include "pages/dash/dash_tile_widget.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "ui/app_theme.h"

#include <QtTest>

#include <cmath>

namespace {

const std::string kGetKpi = "/qcart.Cart/GetKPI";
const std::string kGoodsTop = "/qshop.Goods/GoodsTop";

const qint64 kToday = QDateTime(QDate(2024, 6, 30), QTime(0, 0)).toSecsSinceEpoch();

// n days of growing counters, today first.
qcart::GetKPIResp kpis(int n)
{
    qcart::GetKPIResp resp;
    for (int i = 0; i < n; ++i) {
        // Entry i is i days before today, so today (i = 0) has the largest age, n - 1. With n =
        // 30, today's requs is 29 * 29 / 4 = 210 in integer division, and a week ago (age 23) it
        // is 529 / 4 = 132, the figures checked in the first test.
        const int age = n - 1 - i; // days since the first
        qcart::KPIInfo *k = resp.add_data();
        k->set_day(QDateTime::fromSecsSinceEpoch(kToday).addDays(-i).toSecsSinceEpoch());
        k->set_goods(10 + age / 3);
        // A sine wobble sits on top of linear growth, and int() truncates toward zero: with n = 6,
        // today's age 5 gives 40 + 15 + int(8.41) = 63, the users count expected in the six-day
        // row below.
        k->set_users(40 + age * 3 + int(10 * std::sin(age / 5.0)));
        k->set_requs(age * age / 4);
        k->set_stars(5 + age);
    }
    return resp;
}

// Sales fall by 5 per place from 60, so the first section's title is 60.0. Names repeat every 11
// entries, and index 6 holds the longest one, which the legend has to shorten.
qshop::GetGoodssResp tops(int n)
{
    qshop::GetGoodssResp resp;
    const char *const names[] = {"社区慢病随访服务", "儿童营养包免费申领", "老年人免费体检", "糖尿病患者血糖仪援助",
                                 "孕产妇健康关爱计划", "心理健康公益咨询", "助听器公益捐赠计划（面向听障老人）",
                                 "眼健康筛查", "家庭医生签约", "康复器具租借", "口腔健康义诊"};
    for (int i = 0; i < n; ++i) {
        qshop::GoodsItem *g = resp.add_data();
        g->set_id(100 + i);
        g->set_alias(names[i % 11]);
        g->set_sale(60 - i * 5);
    }
    return resp;
}

// Builds one chart series from a colour and its points, for the stand-alone chart tests.
ChartSeries line(QColor color, QList<QPointF> points)
{
    return ChartSeries{color, std::move(points)};
}

} // namespace

class TestDashPage : public QObject {
    Q_OBJECT
private:
    // One fake backend serves every test in the class; cleanup drops its scripted replies so each
    // test starts with none.
    FakeBackend m_backend;

    std::unique_ptr<DashPage> open(int wantTops = 1)
    {
        auto page = std::make_unique<DashPage>();
        page->resize(1528, 825);
        page->show();
        // QTRY_ macros return from the enclosing function on failure, which needs a void function,
        // so each wait runs inside a lambda. A failure still fails the test, but open() goes on to
        // return the page. Seeing wantTops GoodsTop requests marks the load as done; then the
        // trend animation must stop, and a further 50 ms of event loop follows.
        [&] { QTRY_COMPARE(m_backend.requests(kGoodsTop).size(), size_t(wantTops)); }();
        [&] { QTRY_VERIFY(!page->trend()->isAnimating()); }();
        QTest::qWait(50);
        return page;
    }

private slots:
    void cleanup() { m_backend.clearScripts(); }

    void showsTheIndicators()
    {
        TestEnv env(&m_backend);
        // Replies are scripted before open(), since the page sends both requests as soon as it is
        // shown.
        m_backend.reply(kGetKpi, kpis(30));
        m_backend.reply(kGoodsTop, tops(3));
        auto page = open();
        // The same data is rebuilt to derive the expected figures independently of what the page
        // kept.
        const qcart::GetKPIResp data = kpis(30);

        const QList<DashTileWidget *> tiles = page->tiles();
        QCOMPARE(tiles.size(), 4);
        const QStringList titles{"项目数", "用户数", "申请数", "反馈数"};
        const QList<qint64> counts{data.data(0).goods(), data.data(0).users(), data.data(0).requs(),
                                   data.data(0).stars()};
        // Index 6 is seven days before today's index 0, the day each tile's rate is measured
        // against.
        const QList<qint64> weekAgo{data.data(6).goods(), data.data(6).users(), data.data(6).requs(),
                                    data.data(6).stars()};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(tiles[i]->title()->text(), titles[i]);
            QCOMPARE(tiles[i]->count()->text(), DashController::countText(counts[i]));
            QCOMPARE(tiles[i]->count()->effectiveColor(), DashController::tileColor(DashController::Tile(i)));
            // Computed in double so the fraction survives; a zero change still counts as up.
            const double rate = double(counts[i] - weekAgo[i]) / double(weekAgo[i]);
            QCOMPARE(tiles[i]->rate()->text(), DashController::rateText(rate));
            QCOMPARE(tiles[i]->arrow()->text(), rate >= 0 ? QStringLiteral("↑") : QStringLiteral("↓"));
        }
        QCOMPARE(tiles[2]->count()->text(), QStringLiteral("210"));
        QCOMPARE(tiles[2]->rate()->text(), QStringLiteral("59.09%")); // (210 - 132) / 132

        // The trend: four lines in tile colours, a point per day.
        const QList<ChartSeries> &series = page->trend()->series();
        QCOMPARE(series.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(series[i].color, DashController::tileColor(DashController::Tile(i)));
            QCOMPARE(series[i].points.size(), 30);
        }
        // Points run oldest to newest, the reverse of the reply, so the last requs point is today
        // at 210.
        QCOMPARE(series[DashController::requsTile].points.last(), QPointF(double(kToday), 210));
        // Value labels only at whole hundreds; day labels as MM-dd.
        QStringList left;
        for (const auto &t : page->trend()->leftTicks())
            left << t.text;
        // The largest value is 210, so only the whole hundreds 0, 100 and 200 get labels, written
        // in thousands with one decimal.
        QCOMPARE(left, (QStringList{"0.0k", "0.1k", "0.2k"}));
        const auto bottom = page->trend()->bottomTicks();
        // The first day label is the oldest day, 29 days back, and every label sits a whole number
        // of days from kToday.
        QVERIFY(bottom.size() >= 4);
        QCOMPARE(bottom.first().text, QDateTime::fromSecsSinceEpoch(kToday).addDays(-29).toString("MM-dd"));
        for (const auto &t : bottom)
            QVERIFY(std::fmod(t.value - double(kToday), 86400.0) == 0);

        // The ring: three sections in red, orange and amber, and three legend rows.
        RingChartWidget *ring = page->ring();
        QCOMPARE(ring->sections().size(), 3);
        QCOMPARE(ring->sections()[0].color, QColor(0xFFF44336u));
        QCOMPARE(ring->sections()[1].color, QColor(0xFFFF9800u));
        QCOMPARE(ring->sections()[2].color, QColor(0xFFFFC107u));
        // The top item's sale of 60 is shown with one decimal.
        QCOMPARE(ring->sections()[0].title, QStringLiteral("60.0"));
        QCOMPARE(ring->size(), QSize(300, 200));
        QCOMPARE(page->legend()->entries().size(), 3);
        QCOMPARE(page->legend()->entries()[0].text, QStringLiteral("社区慢病随访服务"));
        // No toast shows that nothing failed while loading.
        QVERIFY(env.loading.texts("toast").isEmpty());
        saveShot(page.get(), "dash");
    }

    // An empty or short day list and a failed load: counters 0 or today's, no weekly figure.
    void withoutAWeek_data()
    {
        // Columns: records sent, the reply code, the expected users count, and the tooltip on the
        // rate. A non-zero code makes the reply count as failed, so the ten records in the refused
        // row still give 0.
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty") << 0 << 0 << "0" << "暂无数据";
        // Fewer than seven days: today's count (63, worked out in kpis) is still shown, but there
        // is no rate.
        QTest::newRow("six days") << 6 << 0 << "63" << "不足7天的数据, 无法计算周变化";
        QTest::newRow("refused") << 10 << 3 << "0" << "暂无数据";
    }
    void withoutAWeek()
    {
        QFETCH(int, records);
        QFETCH(int, code);
        QFETCH(QString, count);
        QFETCH(QString, why);
        TestEnv env(&m_backend);
        qcart::GetKPIResp resp = kpis(records);
        resp.set_code(code);
        m_backend.reply(kGetKpi, resp);
        // No goods in any row, so the ring and legend stay empty.
        m_backend.reply(kGoodsTop, tops(0));
        auto page = open();
        DashTileWidget *users = page->tiles()[DashController::usersTile];
        QCOMPARE(users->count()->text(), count);
        QCOMPARE(users->rate()->text(), QStringLiteral("--"));
        QCOMPARE(users->arrow()->text(), QString());
        QCOMPARE(users->rate()->toolTip(), why);
        // A failed reply draws no points even though it carries records.
        QCOMPARE(page->trend()->series()[0].points.size(), code == 0 ? records : 0);
        QCOMPARE(page->trend()->bottomTicks().isEmpty(), code != 0 || records == 0);
        // Never more than one label a day.
        const auto bottom = page->trend()->bottomTicks();
        for (int i = 1; i < bottom.size(); ++i)
            QVERIFY(bottom[i].value - bottom[i - 1].value >= 86400);
        // tops(0) leaves the ring with no section to draw.
        QCOMPARE(page->ring()->drawnCount(), 0);
        QCOMPARE(page->legend()->entries().size(), 0);
        if (records == 0)
            saveShot(page.get(), "dash-empty");
    }

    void ringTakesTenAtMost()
    {
        TestEnv env(&m_backend);
        m_backend.reply(kGetKpi, kpis(8));
        // Eleven items are sent; only the first ten reach the ring and the legend.
        m_backend.reply(kGoodsTop, tops(11));
        auto page = open();
        QCOMPARE(page->ring()->sections().size(), 10);
        QCOMPARE(page->legend()->entries().size(), 10);
        QCOMPARE(page->legend()->entries()[9].color, QColor(0xFF9C27B0u));
        // A long name is cut with an ellipsis.
        QVERIFY(page->legend()->shownText(6).endsWith(QStringLiteral("…")));
    }

    // ---------------------------------------------------------------- the line chart alone

    void rangesFollowTheData_data()
    {
        // Each row holds one series' points, the expected minY and maxY, and the left labels the
        // dashboard's value formatter gives them.
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<double>("minY");
        QTest::addColumn<double>("maxY");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("hundreds") << QList<QPointF>{{0, 0}, {1, 120}, {2, 290}} << 0.0 << 300.0
                                  << QStringList{"0.0k", "0.1k", "0.2k", "0.3k"};
        // 57 lifts maxY to 60, and with no whole hundred in range other than 0, only 0.0k is
        // labelled.
        QTest::newRow("small: only 0") << QList<QPointF>{{0, 3}, {1, 57}} << 0.0 << 60.0 << QStringList{"0.0k"};
        QTest::newRow("far from 0") << QList<QPointF>{{0, 1040}, {1, 1180}} << 1000.0 << 1200.0
                                    << QStringList{"1.0k", "1.1k", "1.2k"};
        // All-zero data still gets a non-empty range, 0 to 0.2.
        QTest::newRow("flat zero") << QList<QPointF>{{0, 0}, {1, 0}} << 0.0 << 0.2 << QStringList{"0.0k"};
        QTest::newRow("thousands")
            << QList<QPointF>{{0, 0}, {1, 4800}} << 0.0 << 5000.0
            << QStringList{"0.0k", "1.0k", "2.0k", "3.0k", "4.0k", "5.0k"};
        // With no points the range is the same 0 to 0.2, but no label is shown.
        QTest::newRow("no points: no labels") << QList<QPointF>{} << 0.0 << 0.2 << QStringList{};
        // NaN and infinity are ignored, so the range comes from 100 and 200 alone.
        QTest::newRow("unusable points dropped")
            << QList<QPointF>{{0, qQNaN()}, {1, 100}, {2, qInf()}, {3, 200}} << 100.0 << 200.0
            << QStringList{"0.1k", "0.2k"};
    }
    void rangesFollowTheData()
    {
        QFETCH(QList<QPointF>, points);
        QFETCH(double, minY);
        QFETCH(double, maxY);
        QFETCH(QStringList, labels);
        TestEnv env;
        LineChartWidget chart;
        chart.resize(800, 300);
        chart.setLeftLabels(&DashController::valueAxisLabel);
        chart.setSeries({line(Qt::blue, points)});
        QCOMPARE(chart.minY(), minY);
        // maxY is compared within 1e-9 rather than exactly, and the actual value is printed on
        // failure.
        QVERIFY2(std::fabs(chart.maxY() - maxY) < 1e-9, qPrintable(QString::number(chart.maxY())));
        QStringList shown;
        for (const auto &t : chart.leftTicks())
            shown << t.text;
        QCOMPARE(shown, labels);
    }

    void hoverTouchesTheNearestPoints()
    {
        TestEnv env;
        LineChartWidget chart;
        chart.resize(640, 360);
        // The tooltip starts with this title from x, then has one line per touched series with its
        // value to one decimal, as in 20.0.
        chart.setTooltipTitle([](double x) { return QStringLiteral("x=%1").arg(x); });
        // The third, empty series must not upset hovering.
        chart.setSeries({line(Qt::blue, {{0, 10}, {10, 20}, {20, 30}}), line(Qt::red, {{0, 5}, {20, 50}}),
                         line(Qt::green, {})});
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QTRY_VERIFY(!chart.isAnimating());
        const QPointF middle = chart.toPixel({10, 20});
        QTest::mouseMove(&chart, middle.toPoint());
        QTRY_COMPARE(chart.touched().size(), 1); // the red line has no point near x = 10
        QCOMPARE(chart.touched()[0].series, 0);
        QCOMPARE(chart.touched()[0].point, QPointF(10, 20));
        QCOMPARE(chart.tooltipLines(), (QStringList{"x=10", "20.0"}));
        // Within 10 pixels across of a point: touched; further: not.
        const QPointF end = chart.toPixel({20, 30});
        // 9 px left of and 40 px below x = 20: only the horizontal distance counts, so the blue
        // and red points at x = 20 are both touched.
        QTest::mouseMove(&chart, (end + QPointF(-9, 40)).toPoint());
        QTRY_COMPARE(chart.touched().size(), 2);
        QCOMPARE(chart.tooltipLines(), (QStringList{"x=20", "30.0", "50.0"}));
        // x = 15 lies halfway between points, more than 10 px from either at this width.
        const QPointF between = chart.toPixel({15, 0});
        QTest::mouseMove(&chart, between.toPoint());
        QTRY_VERIFY(chart.touched().isEmpty());
        QVERIFY(chart.tooltipLines().isEmpty());
        // The arrow keys walk along the first line; Esc lets go.
        chart.setFocus();
        // With nothing touched, Right starts at the first point of the first series.
        QTest::keyClick(&chart, Qt::Key_Right);
        QCOMPARE(chart.touched().first().point, QPointF(0, 10));
        QTest::keyClick(&chart, Qt::Key_Right);
        QCOMPARE(chart.touched().first().point, QPointF(10, 20));
        QTest::keyClick(&chart, Qt::Key_Left);
        QCOMPARE(chart.touched().first().point, QPointF(0, 10));
        QTest::keyClick(&chart, Qt::Key_Escape);
        QVERIFY(chart.touched().isEmpty());
        // Leaving the chart lets go too.
        QTest::mouseMove(&chart, middle.toPoint());
        QTRY_VERIFY(!chart.touched().isEmpty());
        // Leave is sent straight to the widget, so no real pointer has to exit.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&chart, &leave);
        QVERIFY(chart.touched().isEmpty());
    }

    void newDataAnimates()
    {
        TestEnv env;
        LineChartWidget chart;
        chart.resize(400, 300);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        QElapsedTimer clock;
        clock.start();
        chart.setSeries({line(Qt::blue, {{0, 0}, {1, 100}})});
        // setSeries starts the animation at once.
        QVERIFY(chart.isAnimating());
        QTRY_VERIFY(!chart.isAnimating());
        // Allows 10 ms of slack against the 150 ms animation length checked next.
        QVERIFY(clock.elapsed() >= 140);
        QCOMPARE(chart.options().animationMs, 150);
        // The same data again changes nothing.
        chart.setSeries({line(Qt::blue, {{0, 0}, {1, 100}})});
        QVERIFY(!chart.isAnimating());
    }

    void ringSections()
    {
        TestEnv env;
        RingChartWidget ring;
        ring.resize(300, 200);
        // Values 30, 0, 10 and -4: only positive values are drawn and they total 40. So 30 sweeps
        // 30/40 of 360 = 270 degrees from 0, and 10 sweeps 90 from 270; the zero and negative
        // sections sweep 0.
        ring.setSections({{30, Qt::red, "30.0"}, {0, Qt::green, "0.0"}, {10, Qt::blue, "10.0"}, {-4, Qt::gray, "-4"}});
        QCOMPARE(ring.drawnCount(), 2);
        QCOMPARE(ring.startAngle(0), 0.0);
        QCOMPARE(ring.sweep(0), 270.0);
        QCOMPARE(ring.sweep(1), 0.0);
        QCOMPARE(ring.startAngle(2), 270.0);
        QCOMPARE(ring.sweep(2), 90.0);
        QCOMPARE(ring.sweep(3), 0.0);
        // Titles in the middle of the ring's thickness, at the middle of their sections.
        const QPointF title = ring.titlePosition(2);
        // The title sits 75 px from the centre (150, 100) of the 300 by 200 box.
        QVERIFY(std::fabs(QLineF(QPointF(150, 100), title).length() - 75) < 1e-6);
        QVERIFY(title.x() > 150 && title.y() < 100); // between 270° and 360°, clockwise from three o'clock
        // Height follows width at the same 3:2 shape.
        QCOMPARE(ring.heightForWidth(300), 200);
        // A smaller box draws a smaller ring.
        ring.resize(150, 100);
        // Halving the box halves the drawing scale.
        QCOMPARE(ring.scale(), 0.5);
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screenshots()
    {
        QFETCH(bool, dark);
        TestEnv env(&m_backend);
        // Each row applies its theme before the page is built.
        AppTheme::instance().apply(dark ? AppTheme::dark() : AppTheme::light());
        m_backend.reply(kGetKpi, kpis(365));
        m_backend.reply(kGoodsTop, tops(10));
        auto page = open();
        // Hover over a day a few months back.
        LineChartWidget *trend = page->trend();
        // A point 120 days before today; y does not matter because touchAt takes only the x.
        const QPointF at = trend->toPixel({double(kToday) - 120 * 86400.0, 0});
        trend->touchAt(at.x());
        // Each of the four series has a point on that day.
        QCOMPARE(trend->touched().size(), 4);
        saveShot(page.get(), dark ? "dash-hover-dark" : "dash-hover");
    }
};

QEL_TEST_MAIN(TestDashPage)
#include "tst_dash_page.moc"
