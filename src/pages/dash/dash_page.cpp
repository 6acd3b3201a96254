/*
 * Lays out the dashboard and copies DashController state into its widgets. The constructor builds
 * four tiles, the trend chart, and a side column holding the ring and its legend, then attaches
 * the controller and draws once. redraw runs for an empty id list or "dash". It rebuilds every
 * view from the controller's tiles(), kpis and tops.
 */
#include "pages/dash/dash_page.h"

#include "controls/chart_legend_widget.h"
#include "controls/ex_widget.h"
#include "controls/line_chart_widget.h"
#include "controls/ring_chart_widget.h"
#include "pages/dash/dash_controller.h"
#include "pages/dash/dash_tile_widget.h"
#include "utils/number_format.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kSideWidth = 300;
// KPI days are plotted in seconds, so one x step of this size is one day. The same seconds feed
// dayAxisLabel.
constexpr int kDay = 24 * 3600;
} // namespace

DashPage::DashPage(QWidget *parent) : PageWidget(parent), m_controller(new DashController)
{
    setObjectName(QStringLiteral("dashPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    auto *tileRow = new QHBoxLayout;
    tileRow->setSpacing(16);
    // One tile per Tile value. redraw fills them by position from tiles(), whose order follows the
    // Tile enum.
    for (int i = 0; i < DashController::kTiles; ++i) {
        auto *tile = new DashTileWidget;
        m_tiles << tile;
        tileRow->addWidget(ExWidget::card(tile));
    }
    // The stretch keeps the fixed-width tiles packed to the left.
    tileRow->addStretch(1);
    column->addLayout(tileRow);

    auto *lower = new QHBoxLayout;
    lower->setSpacing(16);
    LineChartWidget::Options options;
    options.xStepUnit = kDay;
    m_trend = new LineChartWidget(options);
    m_trend->setObjectName(QStringLiteral("dashTrend"));
    m_trend->setLeftLabels(&DashController::valueAxisLabel);
    m_trend->setBottomLabels(&DashController::dayAxisLabel);
    m_trend->setTooltipTitle(&DashController::dayAxisLabel);
    m_trend->setTooltipValue([](double v) { return NumberFormat::pattern(v, QStringLiteral("#,###")); });
    auto *trendBox = new QWidget;
    auto *trendLayout = new QVBoxLayout(trendBox);
    trendLayout->setContentsMargins(8, 8, 16, 8);
    trendLayout->addWidget(m_trend);
    lower->addWidget(ExWidget::card(trendBox), 1);

    auto *side = new QWidget;
    side->setFixedWidth(kSideWidth);
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 12, 0, 12);
    sideColumn->setSpacing(12);
    m_ring = new RingChartWidget;
    m_ring->setObjectName(QStringLiteral("dashRing"));
    // The ring's size is fixed to the side width and the height it reports for that width.
    m_ring->setFixedSize(kSideWidth, m_ring->heightForWidth(kSideWidth));
    m_legend = new ChartLegendWidget;
    m_legend->setObjectName(QStringLiteral("dashLegend"));
    sideColumn->addWidget(m_ring);
    sideColumn->addWidget(m_legend);
    sideColumn->addStretch(1);
    lower->addWidget(ExWidget::card(side));
    column->addLayout(lower, 1);

    setController(m_controller);
    redraw({});
}

void DashPage::redraw(const QStringList &ids)
{
    if (!ids.isEmpty() && !ids.contains(QStringLiteral("dash")))
        return;
    const QList<DashController::TileInfo> tiles = m_controller->tiles();
    // Indexes tiles() by position; both lists hold kTiles entries.
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setInfo(tiles[i]);

    // Projects, users, applications and feedback, one point per day.
    QList<ChartSeries> series(DashController::kTiles);
    // Series are indexed by Tile, so each line has the same colour as its tile.
    for (int i = 0; i < DashController::kTiles; ++i)
        series[i].color = DashController::tileColor(DashController::Tile(i));
    for (const qcart::KPIInfo &day : m_controller->kpis) {
        // Each record's day value is the x position, in seconds.
        const double x = double(day.day());
        series[DashController::goodsTile].points << QPointF(x, double(day.goods()));
        series[DashController::usersTile].points << QPointF(x, double(day.users()));
        series[DashController::requsTile].points << QPointF(x, double(day.requs()));
        series[DashController::starsTile].points << QPointF(x, double(day.stars()));
    }
    m_trend->setSeries(series);

    QList<RingSection> sections;
    QList<LegendEntry> legend;
    const QList<QColor> &palette = m_controller->palette;
    // At most as many sections as palette colours, so further projects are left out. Rank i uses
    // palette[i] in both the ring and the legend, so their colours match.
    for (int i = 0; i < m_controller->tops.size() && i < palette.size(); ++i) {
        const qshop::GoodsItem &goods = m_controller->tops[i];
        sections.append({double(goods.sale()), palette[i], DashController::saleText(goods.sale())});
        legend.append({palette[i], QString::fromStdString(goods.alias())});
    }
    m_ring->setSections(sections);
    m_legend->setEntries(legend);
}
