#pragma once

#include "pages/dash/dash_controller.h"

#include <QWidget>

class TextWidget;
class IconWidget;

// One counter of the dashboard on a card 200 wide: the title above the counter in the tile's
// colour, a white icon in a circle of that colour on the right, and under them the change over
// the last week.
class DashTileWidget final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 200;

    explicit DashTileWidget(QWidget *parent = nullptr);

    void setInfo(const DashController::TileInfo &info);

    TextWidget *title() const { return m_title; }
    TextWidget *count() const { return m_count; }
    TextWidget *arrow() const { return m_arrow; }
    TextWidget *rate() const { return m_rate; }
    IconWidget *icon() const { return m_icon; }

private:
    TextWidget *m_title;
    TextWidget *m_count;
    QWidget *m_badge;
    IconWidget *m_icon;
    TextWidget *m_arrow;
    TextWidget *m_rate;
    TextWidget *m_period;
};
