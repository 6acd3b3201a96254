// The dashboard's figures: counters and weekly rates from the day records (fewer than 7 days, a
// zero base, a negative change), the texts of counters, rates and the value axis, the number
// patterns, and the order and failures of its two loads against the fake backend.
#include "pages/dash/dash_controller.h"
#include "support/test_env.h"
#include "utils/number_format.h"

#include <QtTest>

namespace {

// Method paths under which FakeBackend scripts replies and records the requests it receives.
const std::string kGetKpi = "/qcart.Cart/GetKPI";
const std::string kGoodsTop = "/qshop.Goods/GoodsTop";

// Builds one day's record with the four counters that the dashboard shows.
qcart::KPIInfo day(qint64 goods, qint64 users, qint64 requs, qint64 stars)
{
    qcart::KPIInfo k;
    k.set_goods(goods);
    k.set_users(users);
    k.set_requs(requs);
    k.set_stars(stars);
    k.set_shops(99); // not shown
    return k;
}

// n days, newest first: record 0 holds today, record 6 a week earlier.
QList<qcart::KPIInfo> days(int n, const qcart::KPIInfo &today, const qcart::KPIInfo &weekAgo)
{
    QList<qcart::KPIInfo> out;
    for (int i = 0; i < n; ++i) {
        // Only record 0 (today) and record 6 (a week earlier) feed the rates; every other record
        // is a filler of ones.
        qcart::KPIInfo k = i == 0 ? today : (i == 6 ? weekAgo : day(1, 1, 1, 1));
        // Each record is one day, 86400 seconds, older than the one before it.
        k.set_day(1717171200 - i * 86400);
        out << k;
    }
    return out;
}

using RateState = DashController::RateState;
using Rates = QList<double>;
using States = QList<RateState>;

} // namespace

class TestDashRates : public QObject {
    Q_OBJECT
private:
    // Shared by every test function; cleanup clears its scripted replies so that no row sees
    // another's.
    FakeBackend m_backend;

private slots:
    void cleanup() { m_backend.clearScripts(); }

    void counterAndRates_data()
    {
        QTest::addColumn<QList<qcart::KPIInfo>>("records");
        QTest::addColumn<QList<qint64>>("counters");
        QTest::addColumn<Rates>("rates");
        QTest::addColumn<States>("states");
        // A rate is (today − a week ago) ÷ a week ago, taken from record 0 and record 6.
        const auto start = DashController::kStartRate;
        QTest::newRow("no records") << QList<qcart::KPIInfo>() << QList<qint64>{0, 0, 0, 0}
                                    << Rates{start, start, start, start}
                                    << States{RateState::start, RateState::start, RateState::start, RateState::start};
        // Six records are enough for the counters, which come from record 0, but not for a rate,
        // which needs record 6.
        QTest::newRow("six records: counters, no rates")
            << days(6, day(40, 50, 60, 70), day(0, 0, 0, 0)) << QList<qint64>{40, 50, 60, 70}
            << Rates{start, start, start, start}
            << States{RateState::tooFewDays, RateState::tooFewDays, RateState::tooFewDays, RateState::tooFewDays};
        // 30 against 24 gives 6/24 = 0.25, 110 against 100 gives 0.1, 75 against 100 gives -0.25,
        // and 12 against 12 gives 0.
        QTest::newRow("seven records") << days(7, day(30, 110, 75, 12), day(24, 100, 100, 12))
                                       << QList<qint64>{30, 110, 75, 12} << Rates{0.25, 0.1, -0.25, 0.0}
                                       << States{RateState::measured, RateState::measured, RateState::measured,
                                                 RateState::measured};
        // With 15 records the rate still uses record 6. A base of 0 leaves that tile at the start
        // rate, marked zeroBase, while users 8 against 4 give 1.0.
        QTest::newRow("a zero base keeps its rate")
            << days(15, day(5, 8, 0, 3), day(0, 4, 0, 0)) << QList<qint64>{5, 8, 0, 3} << Rates{start, 1.0, start, start}
            << States{RateState::zeroBase, RateState::measured, RateState::zeroBase, RateState::zeroBase};
    }
    void counterAndRates()
    {
        QFETCH(QList<qcart::KPIInfo>, records);
        QFETCH(QList<qint64>, counters);
        QFETCH(Rates, rates);
        QFETCH(States, states);
        DashController c;
        c.takeKpis(records);
        QCOMPARE(c.kpis.size(), records.size());
        QCOMPARE((QList<qint64>{c.goodsNum, c.usersNum, c.requsNum, c.starsNum}), counters);
        const Rates got{c.goodsRate, c.usersRate, c.requsRate, c.starsRate};
        for (int i = 0; i < 4; ++i)
            QVERIFY2(qFuzzyCompare(1 + got[i], 1 + rates[i]), qPrintable(QString::number(got[i])));
        // rateStates is copied into a States list so that QCOMPARE can match it against the row.
        QCOMPARE((States(c.rateStates.begin(), c.rateStates.end())), states);
        const auto tiles = c.tiles();
        QCOMPARE(tiles.size(), 4);
        // Tile 2 carries the third counter, requs, in the same order as the counters.
        QCOMPARE(tiles[2].count, counters[2]);
        QCOMPARE(tiles[2].rateState, states[2]);
    }

    // A later list without a week keeps the rates measured before.
    void laterShortListKeepsMeasuredRates()
    {
        DashController c;
        c.takeKpis(days(7, day(30, 110, 75, 12), day(24, 100, 100, 12)));
        // Three records give no week: the counters follow this list (31), while the rate and its
        // state stay as the seven-record list measured them.
        c.takeKpis(days(3, day(31, 111, 76, 13), day(0, 0, 0, 0)));
        QCOMPARE(c.goodsNum, 31);
        QCOMPARE(c.goodsRate, 0.25);
        QCOMPARE(c.rateStates[DashController::goodsTile], RateState::measured);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Counts are grouped in thousands with commas.
        QTest::newRow("count 1234567") << "count" << 1234567.0 << "1,234,567";
        QTest::newRow("count 999") << "count" << 999.0 << "999";
        QTest::newRow("count 1000") << "count" << 1000.0 << "1,000";
        QTest::newRow("count 0") << "count" << 0.0 << "0";
        QTest::newRow("rate start value") << "rate" << 0.1 << "10.00%";
        // The rate text drops the sign, so -0.25 shows as 25.00%.
        QTest::newRow("rate -0.25") << "rate" << -0.25 << "25.00%";
        // 12.3456% rounds to two places as 12.35%.
        QTest::newRow("rate rounds half up") << "rate" << 0.123456 << "12.35%";
        QTest::newRow("rate tiny") << "rate" << 0.00004 << "0.00%";
        QTest::newRow("rate big") << "rate" << 12.5 << "1,250.00%";
        // Axis values show in thousands with one decimal. In these rows, multiples of 100 get a
        // label and other values, such as 150, 50, 0.5 and 1250, get an empty text.
        QTest::newRow("axis 0") << "axis" << 0.0 << "0.0k";
        QTest::newRow("axis 100") << "axis" << 100.0 << "0.1k";
        QTest::newRow("axis 1500") << "axis" << 1500.0 << "1.5k";
        QTest::newRow("axis 1200") << "axis" << 1200.0 << "1.2k";
        QTest::newRow("axis 12300") << "axis" << 12300.0 << "12.3k";
        // There is no larger unit: a million shows as 1000.0k.
        QTest::newRow("axis 1000000") << "axis" << 1000000.0 << "1000.0k";
        QTest::newRow("axis -200") << "axis" << -200.0 << "-0.2k";
        QTest::newRow("axis 150: no label") << "axis" << 150.0 << "";
        QTest::newRow("axis 50: no label") << "axis" << 50.0 << "";
        QTest::newRow("axis 0.5: no label") << "axis" << 0.5 << "";
        QTest::newRow("axis 1250: no label") << "axis" << 1250.0 << "";
        // Sales get one decimal place.
        QTest::newRow("sale 12") << "sale" << 12.0 << "12.0";
        QTest::newRow("sale 0") << "sale" << 0.0 << "0.0";
    }
    void texts()
    {
        QFETCH(QString, kind);
        QFETCH(double, value);
        QFETCH(QString, text);
        // The kind column picks which static formatter the row checks; any kind other than count,
        // rate or axis is treated as a sale.
        if (kind == "count")
            QCOMPARE(DashController::countText(qint64(value)), text);
        else if (kind == "rate")
            QCOMPARE(DashController::rateText(value), text);
        else if (kind == "axis")
            QCOMPARE(DashController::valueAxisLabel(value), text);
        else
            QCOMPARE(DashController::saleText(qint64(value)), text);
    }

    void dayLabel()
    {
        const QDateTime morning(QDate(2024, 3, 5), QTime(0, 0));
        // Midnight and 23 hours later give the same month-day label, so the label comes from the
        // calendar day and is not rounded to the nearest midnight; QDateTime built this way is in
        // local time.
        QCOMPARE(DashController::dayAxisLabel(double(morning.toSecsSinceEpoch())), QStringLiteral("03-05"));
        QCOMPARE(DashController::dayAxisLabel(double(morning.addSecs(23 * 3600).toSecsSinceEpoch())),
                 QStringLiteral("03-05"));
    }

    void patterns_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        // The digits after the last comma set the group size, so "#,####" below groups by four.
        QTest::newRow("grouped") << 1234567.0 << "#,###" << "1,234,567";
        QTest::newRow("grouped, rounded") << 1234.5 << "#,###" << "1,235";
        QTest::newRow("negative") << -1234.0 << "#,###" << "-1,234";
        // A negative value that rounds to zero shows no minus sign.
        QTest::newRow("negative rounding to zero") << -0.001 << "#,##0.00" << "0.00";
        QTest::newRow("two places") << 0.1 << "#,##0.00" << "0.10";
        // 2.675 is held in binary as slightly less than 2.675, yet the row still expects 2.68.
        QTest::newRow("half away from zero") << 2.675 << "0.00" << "2.68";
        // "0.0#" has one required and one optional decimal: 1.5 stays 1.5, and 1.257 becomes 1.26.
        QTest::newRow("optional places") << 1.5 << "0.0#" << "1.5";
        QTest::newRow("optional places used") << 1.257 << "0.0#" << "1.26";
        // Each 0 before the point is a required digit, so 7 pads to 007.
        QTest::newRow("least integer digits") << 7.0 << "000" << "007";
        QTest::newRow("group of four") << 12345678.0 << "#,####" << "1234,5678";
        // An empty pattern rounds to a whole number.
        QTest::newRow("no pattern") << 42.4 << "" << "42";
    }
    void patterns()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(NumberFormat::pattern(value, pattern), text);
    }

    void decimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Per these rows, decimal shows at least one decimal place, prints -0.0 as 0.0 and writes
        // 1e9 out in full.
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("minus zero") << -0.0 << "0.0";
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("whole") << 12.0 << "12.0";
        QTest::newRow("two places") << 1.25 << "1.25";
        QTest::newRow("large, no exponent") << 1e9 << "1000000000.0";
        QTest::newRow("negative") << -1.5 << "-1.5";
    }
    void decimals()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(NumberFormat::decimal(value), text);
    }

    // Counters first, then the leading projects, whatever became of the counters.
    void loadsInOrder_data()
    {
        // A nonzero code refuses that load; its toast carries the code in parentheses, followed by
        // the reply's message.
        QTest::addColumn<int>("kpiCode");
        QTest::addColumn<int>("topCode");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("both load") << 0 << 0 << QStringList();
        QTest::newRow("counters refused") << 3 << 0 << QStringList{"获取KPI数据出错:(3)拒绝"};
        QTest::newRow("top refused") << 0 << 5 << QStringList{"获取TopN数据出错:(5)拒绝"};
        // Both refused gives two toasts, the KPI one first, because the top list is still fetched
        // after the counters fail.
        QTest::newRow("both refused") << 1 << 2 << QStringList{"获取KPI数据出错:(1)拒绝", "获取TopN数据出错:(2)拒绝"};
    }
    void loadsInOrder()
    {
        QFETCH(int, kpiCode);
        QFETCH(int, topCode);
        QFETCH(QStringList, toasts);
        TestEnv env(&m_backend);
        qcart::GetKPIResp kpi;
        kpi.set_code(kpiCode);
        kpi.set_msg(kpiCode ? "拒绝" : "");
        // Eight records, so record 6 exists: goods 30 against 24 give the 0.25 checked below.
        for (const auto &k : days(8, day(30, 110, 75, 12), day(24, 100, 100, 12)))
            *kpi.add_data() = k;
        qshop::GetGoodssResp top;
        top.set_code(topCode);
        top.set_msg(topCode ? "拒绝" : "");
        for (int i = 0; i < 3; ++i) {
            qshop::GoodsItem *g = top.add_data();
            g->set_alias("项目" + std::to_string(i));
            // Sales of 30, 20 and 10.
            g->set_sale(30 - i * 10);
        }
        m_backend.reply(kGetKpi, kpi);
        m_backend.reply(kGoodsTop, top);

        DashController c;
        QStringList redraws;
        // Collects the ids of every updated signal; each successful load should trigger one redraw
        // of "dash".
        connect(&c, &Controller::updated, &c, [&](const QStringList &ids) { redraws << ids; });
        runTask(c.getData());
        QCOMPARE(m_backend.requests(kGetKpi).size(), size_t(1));
        QCOMPARE(m_backend.requests(kGoodsTop).size(), size_t(1));
        // The top list asks for ten entries, although only three come back.
        QCOMPARE(m_backend.lastRequest<qshop::TopGoodsReq>(kGoodsTop).topn(), 10);
        QCOMPARE(env.loading.texts("toast"), toasts);
        QCOMPARE(c.kpis.size(), kpiCode == 0 ? 8 : 0);
        QCOMPARE(c.goodsNum, kpiCode == 0 ? 30 : 0);
        // A refused KPI load leaves the rate at kStartRate.
        QCOMPARE(c.goodsRate, kpiCode == 0 ? 0.25 : DashController::kStartRate);
        QCOMPARE(c.tops.size(), topCode == 0 ? 3 : 0);
        // The bools add as 0 or 1, so the number of redraws equals the number of loads that
        // succeeded.
        QCOMPARE(redraws.size(), (kpiCode == 0) + (topCode == 0));
        for (const QString &id : redraws)
            QCOMPARE(id, QStringLiteral("dash"));
    }

    void noAnswer()
    {
        TestEnv env(&m_backend);
        // fail() scripts a call that gets no reply at all, not a reply with a refusing code.
        m_backend.fail(kGetKpi, 14, "backend down");
        DashController c;
        runTask(c.getData());
        // The top list is still requested after the counters' call fails.
        QCOMPARE(m_backend.requests(kGoodsTop).size(), size_t(1));
        // The toast starts with the fixed server-trouble prefix and not with the KPI error text.
        QVERIFY(env.loading.texts("toast").first().startsWith(QStringLiteral("服务器开小差儿了:")));
        QCOMPARE(c.usersRate, DashController::kStartRate);
    }
};

QEL_TEST_GUILESS_MAIN(TestDashRates)
#include "tst_dash_rates.moc"
