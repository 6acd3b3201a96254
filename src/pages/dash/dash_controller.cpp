/*
 * Holds the dashboard data and turns it into display values. getData fetches the daily KPI records
 * and then the top projects, calling update("dash") after each success so the page can redraw from
 * the public fields. takeKpis takes counters from the newest record and weekly rates by comparing
 * record 0 with record 6. rateStates records why each rate was or was not measured. The static
 * helpers format counts, rates and axis labels.
 */
#include "pages/dash/dash_controller.h"

#include "api/fail_text.h"
#include "api/qel_cart.h"
#include "api/qel_shop.h"
#include "i18n/fixed_texts.h"
#include "services/loading.h"
#include "utils/number_format.h"
#include "utils/time_util.h"

#include <QPointer>

#include <cmath>

namespace {
// In a newest-first daily list, index 6 is the seventh record, the same weekday one week earlier.
constexpr int kWeekAgo = 6;
constexpr int kTopN = 10;
} // namespace

QColor DashController::tileColor(Tile tile)
{
    switch (tile) {
    case goodsTile:
        return QColor(0xFF2196F3u); // blue
    case usersTile:
        return QColor(0xFF4CAF50u); // green
    case requsTile:
        return QColor(0xFFFFC107u); // amber
    case starsTile:
        return QColor(0xFF9C27B0u); // purple
    }
    return {};
}

QList<QColor> DashController::defaultPalette()
{
    // red, orange, amber, lime, green, teal, cyan, blue, indigo, purple
    return {QColor(0xFFF44336u), QColor(0xFFFF9800u), QColor(0xFFFFC107u), QColor(0xFFCDDC39u),
            QColor(0xFF4CAF50u), QColor(0xFF009688u), QColor(0xFF00BCD4u), QColor(0xFF2196F3u),
            QColor(0xFF3F51B5u), QColor(0xFF9C27B0u)};
}

void DashController::onReady()
{
    getData();
}

void DashController::onKeyRefresh()
{
    getData();
}

// Returns a reference so takeKpis can write a tile's rate by index. starsTile and any value
// outside the enum fall through to starsRate.
double &DashController::rateOf(Tile tile)
{
    switch (tile) {
    case goodsTile:
        return goodsRate;
    case usersTile:
        return usersRate;
    case requsTile:
        return requsRate;
    case starsTile:
        break;
    }
    return starsRate;
}

void DashController::takeKpis(QList<qcart::KPIInfo> records)
{
    kpis = std::move(records);
    // An empty reply clears kpis but leaves the counters, rates and states as they were.
    if (kpis.isEmpty())
        return;
    const qcart::KPIInfo &today = kpis.first();
    goodsNum = today.goods();
    usersNum = today.users();
    requsNum = today.requs();
    starsNum = today.stars();
    // No record 6 exists. A tile measured earlier keeps its old rate and state; the others become
    // tooFewDays. For example, with 5 records every unmeasured tile becomes tooFewDays.
    if (kpis.size() <= kWeekAgo) {
        for (RateState &state : rateStates)
            if (state != RateState::measured)
                state = RateState::tooFewDays;
        return;
    }
    const qcart::KPIInfo &weekAgo = kpis.at(kWeekAgo);
    const std::array<std::pair<qint64, qint64>, kTiles> counters{{{today.goods(), weekAgo.goods()},
                                                                  {today.users(), weekAgo.users()},
                                                                  {today.requs(), weekAgo.requs()},
                                                                  {today.stars(), weekAgo.stars()}}};
    for (int tile = 0; tile < kTiles; ++tile) {
        const auto [now, then] = counters[tile];
        // A zero base would divide by zero. The same keep-if-measured rule applies as above.
        if (then == 0) {
            if (rateStates[tile] != RateState::measured)
                rateStates[tile] = RateState::zeroBase;
            continue;
        }
        // For example, now 120 and then 100 give 0.2, while now 50 and then 100 give -0.5.
        rateOf(Tile(tile)) = (double(now) - double(then)) / double(then);
        rateStates[tile] = RateState::measured;
    }
}

QCoro::Task<> DashController::getData()
{
    // The controller may be destroyed while a request is awaited. self then turns null, and each
    // resume returns before touching any member.
    QPointer<DashController> self(this);
    qcart::GetKPIReq kpiReq;
    auto kpiReply = co_await QelCart::to().getKPI(kpiReq);
    if (!self)
        co_return;
    // A KPI failure only shows a toast and does not stop the top-project request below.
    if (const Failure failure = failureOf(kpiReply, FailForm::op(fixedText("获取KPI数据出错")))) {
        Loading::toast(failure);
    } else {
        takeKpis(QList<qcart::KPIInfo>(kpiReply->data().begin(), kpiReply->data().end()));
        update({QStringLiteral("dash")});
    }

    qshop::TopGoodsReq topReq;
    topReq.set_topn(kTopN);
    auto topReply = co_await QelGoods::to().goodsTop(topReq);
    if (!self)
        co_return;
    // On failure, the previous tops stay in place.
    if (const Failure failure = failureOf(topReply, FailForm::op(fixedText("获取TopN数据出错")))) {
        Loading::toast(failure);
        co_return;
    }
    tops = QList<qshop::GoodsItem>(topReply->data().begin(), topReply->data().end());
    update({QStringLiteral("dash")});
}

QList<DashController::TileInfo> DashController::tiles() const
{
    return {
        {fixedText("项目数"), goodsNum, goodsRate, rateStates[goodsTile], tileColor(goodsTile),
         QStringLiteral("filter_none")},
        {fixedText("用户数"), usersNum, usersRate, rateStates[usersTile], tileColor(usersTile), QStringLiteral("group")},
        {fixedText("申请数"), requsNum, requsRate, rateStates[requsTile], tileColor(requsTile),
         QStringLiteral("shopping_cart")},
        {fixedText("反馈数"), starsNum, starsRate, rateStates[starsTile], tileColor(starsTile),
         QStringLiteral("comment_bank")},
    };
}

QString DashController::countText(qint64 count)
{
    return NumberFormat::pattern(double(count), QStringLiteral("#,###"));
}

QString DashController::rateText(double rate)
{
    // The sign is dropped here; the tile's arrow and colour show the direction instead.
    return NumberFormat::pattern(std::fabs(rate) * 100, QStringLiteral("#,##0.00")) + QStringLiteral("%");
}

QString DashController::valueAxisLabel(double value)
{
    // For example, 1500 gives 15, which is whole, so the label is "1.5k". 1550 gives 15.5, which
    // gets no label, and so does a non-finite value.
    const double hundreds = value / 100;
    if (!std::isfinite(hundreds) || hundreds != std::floor(hundreds))
        return {};
    return NumberFormat::decimal(value / 1000) + QStringLiteral("k");
}

QString DashController::dayAxisLabel(double seconds)
{
    // The chart x value is rounded to the nearest whole second before formatting.
    return TimeUtil::getTime(qint64(std::llround(seconds)), QStringLiteral("MM-dd"));
}

QString DashController::saleText(qint64 sale)
{
    return NumberFormat::decimal(double(sale));
}
