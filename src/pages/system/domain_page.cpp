/*
 * Shows the merchants as a grid of tiles, rebuilt on every "domain" redraw. Tapping a tile calls
 * onTap with that merchant. layoutTiles sizes all tiles from the viewport's width, both after a
 * rebuild and on every resize, so they always fill the five columns.
 */
#include "pages/system/domain_page.h"

#include "components/shop_item_widget.h"
#include "controls/button_flat_widget.h"
#include "i18n/fixed_texts.h"
#include "pages/system/domain_controller.h"
#include "ui/app_bar_widget.h"
#include "ui/window_util.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

DomainPage::DomainPage(QWidget *parent) : PageWidget(parent)
{
    setObjectName(QStringLiteral("domainPage"));
    setWindowTitle(fixedText("选择机构"));
    auto *controller = new DomainController;
    setController(controller);
    WindowUtil::setWindow(1000, 350);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new AppBarWidget(fixedText("选择机构"), AppBarWidget::Look::theme);
    auto *refresh =
        new ButtonFlatWidget(fixedText("刷新"), QStringLiteral("refresh"), [controller] { controller->getData(); });
    refresh->setObjectName(QStringLiteral("refreshButton"));
    auto *add = new ButtonFlatWidget(fixedText("新增    "), QStringLiteral("add_business"),
                                     [controller] { controller->onAdd(); });
    add->setObjectName(QStringLiteral("addButton"));
    bar->addAction(refresh);
    bar->addAction(add);
    column->addWidget(bar);

    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("shopGrid"));
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(10, 4, 10, 10);
    m_gridLayout->setHorizontalSpacing(8);
    m_gridLayout->setVerticalSpacing(10);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // No horizontal scrolling: tiles are sized to fit the width instead.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_grid);
    column->addWidget(m_scroll, 1);
}

DomainController *DomainPage::domainController() const
{
    return static_cast<DomainController *>(controller());
}

void DomainPage::redraw(const QStringList &ids)
{
    // Any other id leaves the grid as it is.
    if (!ids.isEmpty() && !ids.contains(QStringLiteral("domain")))
        return;
    // Empties the grid and deletes the old tiles before building new ones.
    while (QLayoutItem *item = m_gridLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    DomainController *c = domainController();
    for (int i = 0; i < c->shops.size(); ++i) {
        const qshop::ShopInfo &shop = c->shops[i];
        auto *tile = new ShopItemWidget(ShopItem{shop.id(), QString::fromStdString(shop.alias())});
        // The merchant is captured by value, so the tap still works after shops is reloaded.
        connect(tile, &ShopItemWidget::tapped, c, [c, shop] { c->onTap(shop); });
        // Fills row by row: tile 7 goes to row 1, column 2.
        m_gridLayout->addWidget(tile, i / kColumns, i % kColumns);
    }
    layoutTiles();
}

void DomainPage::resizeEvent(QResizeEvent *event)
{
    PageWidget::resizeEvent(event);
    layoutTiles();
}

void DomainPage::layoutTiles()
{
    const QMargins m = m_gridLayout->contentsMargins();
    // Width left for tiles. For a 1000-pixel viewport this is 1000 − 10 − 10 − 4 × 8 = 948.
    const int available =
        m_scroll->viewport()->width() - m.left() - m.right() - (kColumns - 1) * m_gridLayout->horizontalSpacing();
    // Continuing the example, 948 / 5 gives 189 wide, and 189 / 0.8 gives 236 high. The width
    // never goes below 100, however narrow the window.
    const int width = qMax(100, available / kColumns);
    const int height = int(width / kTileRatio);
    for (int i = 0; i < m_gridLayout->count(); ++i)
        if (QWidget *w = m_gridLayout->itemAt(i)->widget())
            w->setFixedSize(width, height);
    // Columns do not stretch, so the tiles keep their fixed size.
    for (int c = 0; c < kColumns; ++c)
        m_gridLayout->setColumnStretch(c, 0);
    // An empty stretching row after the last one keeps the tiles at the top.
    m_gridLayout->setRowStretch(m_gridLayout->rowCount(), 1);
    m_gridLayout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
}
