/*
 * Shows shop items as a wrapping grid of cards in a QListView in icon mode. ShopItemModel holds
 * each row's alias and id, and ShopTileDelegate paints each card through one shared
 * ShopItemWidget::Card with pictures fetched through the view's ViewPictures. The view derives the
 * column count and tile size from its width. Each grid cell is a tile plus its gaps, so the cursor
 * and tap checks test the tile rectangle, not the whole cell. A left press and release on the same
 * card, or Enter, Return or Space on the current item, emits tapped with the row; selection is
 * off, so the current index alone marks the focused card.
 */
#include "components/shop_grid_view.h"

#include "controls/view_pictures.h"
#include "ui/app_theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <cmath>

// A flat list: only the invisible root has rows.
int ShopItemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ShopItemModel::data(const QModelIndex &index, int role) const
{
    // Invalid or out-of-range indexes give an empty value rather than reading past the list.
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const ShopItem &item = m_items[index.row()];
    switch (role) {
    // The alias serves as display text, tooltip and accessible text alike.
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return item.alias;
    case IdRole:
        return item.id;
    default:
        return {};
    }
}

void ShopItemModel::setItems(const QList<ShopItem> &items)
{
    // A reset makes attached views drop their current index and lay out again from scratch.
    beginResetModel();
    m_items = items;
    endResetModel();
}

void ShopItemModel::append(const QList<ShopItem> &items)
{
    if (items.isEmpty())
        return;
    // New rows follow the old ones: with 5 items, appending 3 announces rows 5 to 7.
    const int first = int(m_items.size());
    beginInsertRows({}, first, first + int(items.size()) - 1);
    m_items += items;
    endInsertRows();
}

namespace {

// Paints the card of a row in the top-left part of its grid cell; the rest of the cell is the gap.
class ShopTileDelegate final : public QStyledItemDelegate {
public:
    explicit ShopTileDelegate(ShopGridView *view) : QStyledItemDelegate(view), m_view(view) {}

    // Every cell is exactly gridSize, which agrees with the uniform item sizes the view is set to.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return m_view->gridSize(); }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The card fills the tile at the cell's top-left; the remaining width and height of the
        // cell form the gaps.
        const QRect card(option.rect.topLeft(), m_view->tileSize());
        const qint64 id = index.data(ShopItemModel::IdRole).toLongLong();
        const QRect pic = ShopItemWidget::Card::pictureRect(card);
        // The picture is asked for in device pixels, so a 100 by 80 area at ratio 2 requests 200
        // by 160.
        const QImage picture =
            m_view->pictures()->picture(ShopItemWidget::pictureUrl(id), pic.size() * m_view->devicePixelRatioF());
        const bool hot = option.state & QStyle::State_MouseOver;
        // Selection is off, so focus is drawn only for the current item and only while the view
        // itself has focus.
        const bool focused = m_view->hasFocus() && m_view->currentIndex() == index;
        m_card.paint(*p, card, index.data(Qt::DisplayRole).toString(), picture, hot, focused);
    }

private:
    ShopGridView *m_view;
    // Mutable because paint is const; the one Card object is reused to paint every row.
    mutable ShopItemWidget::Card m_card;
};

} // namespace

ShopGridView::ShopGridView(QWidget *parent)
    : QListView(parent), m_model(new ShopItemModel(this)), m_pictures(new ViewPictures(this))
{
    setObjectName(QStringLiteral("shopGrid"));
    setModel(m_model);
    setItemDelegate(new ShopTileDelegate(this));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setSpacing(0);
    setMouseTracking(true);
    // Hover events on the viewport feed both the State_MouseOver flag the delegate reads and the
    // repaints in viewportEvent.
    viewport()->setAttribute(Qt::WA_Hover);
    verticalScrollBar()->setSingleStep(24);
    // The gaps after each card are part of its cell, so the right and bottom margins are smaller.
    setViewportMargins(kMargin, kMargin, kMargin - kGapAcross, 0);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView#shopGrid { background: transparent; }"));
    // A theme change repaints the cards, which take their colours from the theme when they are
    // painted.
    connect(&AppTheme::instance(), &AppTheme::changed, viewport(), qOverload<>(&QWidget::update));
    // Sets an initial grid before the first resize, so the first paint already has a valid grid
    // size.
    layoutTiles();
}

QRect ShopGridView::tileRect(int row) const
{
    // The cell rectangle includes the gaps; only its top-left is kept and sized to the tile.
    const QRect cell = visualRect(m_model->index(row, 0));
    return QRect(cell.topLeft(), m_tile);
}

void ShopGridView::layoutTiles()
{
    // As many columns as fit tiles of at most kMaxTileWidth, all equally wide, in the width the
    // list lays items out in: it keeps room for the scroll bar whether or not it shows.
    const int bar = verticalScrollBar()->isHidden()
                        ? 0
                        : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    // The width never drops below 1, so a view with no room still gets one column.
    const int width = qMax(1, maximumViewportSize().width() - bar);
    // Rounding up keeps tiles no wider than kMaxTileWidth: if it were 200 and kGapAcross 20, a
    // width of 1000 gives ceil(1000/220) = 5 columns, each tile (1000 - 100) / 5 = 180 wide.
    const int columns = qMax(1, int(std::ceil(double(width) / (kMaxTileWidth + kGapAcross))));
    // Tiles never get narrower than 40, even if the columns then overflow the width.
    const int tileWidth = qMax(40, (width - columns * kGapAcross) / columns);
    const QSize tile(tileWidth, int(std::lround(tileWidth / kTileRatio)));
    // Skipping unchanged sizes avoids a relayout on every resize; the grid size is invalid at
    // first, so the first call always sets it.
    if (tile == m_tile && columns == m_columns && gridSize().isValid())
        return;
    m_tile = tile;
    m_columns = columns;
    setGridSize(QSize(tile.width() + kGapAcross, tile.height() + kGapDown));
}

void ShopGridView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Runs after the base handler so the new viewport size is the one measured.
    layoutTiles();
}

bool ShopGridView::viewportEvent(QEvent *event)
{
    const bool handled = QListView::viewportEvent(event);
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
        // Shadows reach into the neighbours' gaps: repaint the whole view, not one cell.
        viewport()->update();
        break;
    default:
        break;
    }
    return handled;
}

void ShopGridView::mousePressEvent(QMouseEvent *event)
{
    // Only a left press is remembered; any other button clears it, so it cannot lead to a tap.
    m_pressed = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()) : QModelIndex();
    QListView::mousePressEvent(event);
}

void ShopGridView::mouseMoveEvent(QMouseEvent *event)
{
    QListView::mouseMoveEvent(event);
    const QModelIndex over = indexAt(event->position().toPoint());
    // The pointing hand shows over a card only, not over the gaps that belong to its cell.
    const bool onCard = over.isValid() && tileRect(over.row()).contains(event->position().toPoint());
    viewport()->setCursor(onCard ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ShopGridView::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    const QModelIndex released = indexAt(at);
    // A tap needs the press and release on the same row and the release inside the tile, so a drag
    // to another card or a release in a gap taps nothing.
    if (event->button() == Qt::LeftButton && released.isValid() && released == m_pressed &&
        tileRect(released.row()).contains(at))
        emit tapped(released.row());
    // Cleared after each release so an old press can never pair with a later release.
    m_pressed = QModelIndex();
}

void ShopGridView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With no current item these keys fall through to the base handling.
        if (currentIndex().isValid()) {
            emit tapped(currentIndex().row());
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

void ShopGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    // The focus outline is drawn by the delegate from the current index, so the whole view
    // repaints to move it.
    viewport()->update();
}

void ShopGridView::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    // Gaining focus makes the first card current so the keyboard has a target; an empty model
    // leaves none.
    if (!currentIndex().isValid() && m_model->rowCount() > 0)
        setCurrentIndex(m_model->index(0, 0));
    viewport()->update();
}

void ShopGridView::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    // Repaints so the focus outline disappears, since the delegate checks hasFocus.
    viewport()->update();
}
