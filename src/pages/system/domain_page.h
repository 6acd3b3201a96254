#pragma once

#include "ui/page_widget.h"

class DomainController;
class QGridLayout;
class QScrollArea;

// The merchant choice, 1000 × 350: "选择机构", "刷新" and "新增    ", and the merchants as a grid
// of tiles, five per row.
class DomainPage final : public PageWidget {
    Q_OBJECT
public:
    explicit DomainPage(QWidget *parent = nullptr);

    DomainController *domainController() const;
    QWidget *grid() const { return m_grid; }
    static constexpr int kColumns = 5;
    static constexpr double kTileRatio = 0.8; // width / height

protected:
    void redraw(const QStringList &ids) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutTiles();

    QScrollArea *m_scroll;
    QWidget *m_grid;
    QGridLayout *m_gridLayout;
};
