/*
 * Shows pictures read-only in a fixed-height scroll area. Each picture gets one network
 * ImageWidget, placed by hand into a grid widget in rows of kColumns. layoutCells() runs at
 * construction and on every resize. A click on a cell emits galleryRequested and then opens the
 * gallery on that single picture.
 */
#include "controls/logos_widget.h"

#include "controls/gallery_widget.h"
#include "controls/image_widget.h"

#include <QResizeEvent>
#include <QScrollBar>

LogosWidget::LogosWidget(const QList<LogoInfo> &logos, QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("logosWidget"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not resizable, because layoutCells() sets the grid's size itself.
    setWidgetResizable(false);
    setFixedHeight(kHeight);
    viewport()->setAutoFillBackground(false);

    m_grid = new QWidget;
    m_grid->setAttribute(Qt::WA_TranslucentBackground);
    for (int i = 0; i < logos.size(); ++i) {
        const QString url = logos[i].url();
        auto *cell = new ImageWidget(url, ImageWidgetType::network, m_grid);
        cell->setObjectName(QStringLiteral("logoCell%1").arg(i));
        cell->setCached(true);
        cell->setCursor(Qt::PointingHandCursor);
        connect(cell, &ImageWidget::clicked, this, [this, url] {
            const QStringList one{url};
            emit galleryRequested(one, 0);
            GalleryWidget::open(one, 0);
        });
        m_cells.append(cell);
    }
    setWidget(m_grid);
    layoutCells();
}

void LogosWidget::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    layoutCells();
}

void LogosWidget::layoutCells()
{
    // Square cells sharing the width, less the scroll bar's when the rows need scrolling.
    const int rows = (int(m_cells.size()) + kColumns - 1) / kColumns;
    const auto sideFor = [](int w) { return std::max(20, (w - (kColumns - 1) * kSpacing) / kColumns); };
    // The width never goes below 70, which is three 20-pixel cells and two gaps. Example at width
    // 300 with 4 cells: the side is (300-10)/3 = 96, and two rows need 197 > 120, so the scroll
    // bar's width is taken off before the side is worked out again.
    int width = std::max(3 * 20 + 2 * kSpacing, this->width() - 2 * frameWidth());
    if (rows * sideFor(width) + (rows - 1) * kSpacing > height() - 2 * frameWidth())
        width -= verticalScrollBar()->sizeHint().width();
    const int side = sideFor(width);
    for (int i = 0; i < m_cells.size(); ++i) {
        const int row = i / kColumns;
        const int col = i % kColumns;
        m_cells[i]->setBoxSize(side, side);
        m_cells[i]->move(col * (side + kSpacing), row * (side + kSpacing));
    }
    // With no cells there are no rows, so the grid gets zero height.
    m_grid->resize(width, std::max(0, rows * side + std::max(0, rows - 1) * kSpacing));
}
