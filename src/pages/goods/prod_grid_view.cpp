/*
 * A wrapping, left-to-right QListView that shows project cards as a grid. It creates the model
 * over the given item list and the card delegate. On every resize it recomputes the card width so
 * the columns fill the row. Clicks and Enter on a card become the tapped signal carrying that
 * item's id. A model reset makes the delegate drop its caches.
 */
#include "pages/goods/prod_grid_view.h"

#include "pages/goods/prod_grid_model.h"
#include "pages/goods/prod_item_pic_widget.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

ProdGridView::ProdGridView(const QList<qshop::GoodsItem> *items, QWidget *parent) : QListView(parent)
{
    setObjectName(QStringLiteral("prod_grid"));
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setSpacing(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(40);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Room around the cards; the last column's gap is left over on the right.
    setViewportMargins(kMargin, kMargin, kMargin - ProdItemPicWidget::kColumnGap, 0);
    m_model = new ProdGridModel(items, this);
    setModel(m_model);
    m_cards = new ProdItemPicWidget(this);
    setItemDelegate(m_cards);
    // The delegate caches text lines by row, and those rows belong to other items after a reset,
    // so its caches are cleared.
    connect(m_model, &QAbstractItemModel::modelReset, m_cards, &ProdItemPicWidget::clearCovers);
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit tapped(index.data(ProdGridModel::IdRole).toLongLong());
    });
}

void ProdGridView::sync(quint64 epoch)
{
    m_model->sync(epoch);
}

void ProdGridView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    layoutCards();
}

void ProdGridView::layoutCards()
{
    // The list lays its items out as if the vertical scroll bar were there; a row holds the cards
    // and the gap after the last column.
    const int layoutWidth = maximumViewportSize().width() -
                            style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    // Example with the documented gap of 8 and cap of 220: a layout width of 700 leaves 692, which
    // cardWidthFor turns into 4 columns of 167.
    const int available = layoutWidth - ProdItemPicWidget::kColumnGap;
    // The floor of 60 keeps a very narrow view from asking for a zero or negative width.
    const int width = ProdItemPicWidget::cardWidthFor(std::max(available, 60));
    // The layout is redone only on a real change, because doItemsLayout repositions every item.
    if (width != m_cards->cardSize().width()) {
        m_cards->setCardWidth(width);
        doItemsLayout();
    }
}

void ProdGridView::keyPressEvent(QKeyEvent *event)
{
    // Enter on the current card acts like a click; every other key keeps the list's normal
    // navigation.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit tapped(currentIndex().data(ProdGridModel::IdRole).toLongLong());
        return;
    }
    QListView::keyPressEvent(event);
}
