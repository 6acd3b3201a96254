#pragma once

#include "ui/page_widget.h"

class ChartLegendWidget;
class DashController;
class DashTileWidget;
class LineChartWidget;
class RingChartWidget;

// The operating indicators: four counter tiles at the top; below them the trend chart, and beside
// it a column 300 wide with the ring chart of the leading projects above its legend.
class DashPage final : public PageWidget {
    Q_OBJECT
public:
    explicit DashPage(QWidget *parent = nullptr);

    DashController *dashController() const { return m_controller; }
    QList<DashTileWidget *> tiles() const { return m_tiles; }
    LineChartWidget *trend() const { return m_trend; }
    RingChartWidget *ring() const { return m_ring; }
    ChartLegendWidget *legend() const { return m_legend; }

protected:
    void redraw(const QStringList &ids) override;

private:
    DashController *m_controller;
    QList<DashTileWidget *> m_tiles;
    LineChartWidget *m_trend;
    RingChartWidget *m_ring;
    ChartLegendWidget *m_legend;
};
