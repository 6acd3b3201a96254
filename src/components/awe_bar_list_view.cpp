/*
 * Shows an AweBarListModel through an AweBarDelegate and turns mouse and key input into row
 * signals; it never changes the rows itself, so the owner reacts to the signals and calls setRows
 * again. A point is mapped to its row with indexAt and to a part with the delegate's partAt on
 * that row's visual rect. Hover and the current row are pushed into the delegate, which only draws
 * them, so each change is followed by a viewport update. A click runs only when press and release
 * land on the same row and part.
 */
#include "components/awe_bar_list_view.h"

#include "ui/app_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>

using Part = AweBarDelegate::Part;

AweBarListView::AweBarListView(QWidget *parent)
    : QListView(parent), m_model(new AweBarListModel(this)), m_delegate(new AweBarDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    // The view's own selection is off: the model's selected row is drawn instead, and the current
    // index serves only as the keyboard focus row.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setSpacing(3);
    setUniformItemSizes(true);
    // Mouse tracking lets mouseMoveEvent see moves without a button held, which the hover needs.
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // A theme change repaints, since the delegate resolves its colours while painting.
    connect(&AppTheme::instance(), &AppTheme::changed, viewport(), qOverload<>(&QWidget::update));
}

// The current index follows the selected row and scrolls to it; with no selection, row 0 becomes
// current only when nothing is current, so the keyboard has a line to start from.
void AweBarListView::setRows(QList<Row> rows, int selected)
{
    m_model->setRows(std::move(rows), selected);
    const int row = m_model->selected();
    if (row >= 0) {
        setCurrentIndex(m_model->index(row));
        scrollTo(m_model->index(row));
    } else if (!currentIndex().isValid() && m_model->rowCount() > 0) {
        setCurrentIndex(m_model->index(0));
    }
    viewport()->update();
}

void AweBarListView::setShowArrows(bool show)
{
    m_delegate->setShowArrows(show);
    viewport()->update();
}

void AweBarListView::setColor(ThemeColor color)
{
    m_delegate->setColor(color);
    viewport()->update();
}

QRect AweBarListView::partRect(int row, Part part) const
{
    return m_delegate->partRect(visualRect(m_model->index(row)), part);
}

AweBarListView::Hit AweBarListView::hitAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return {};
    return {index.row(), m_delegate->partAt(visualRect(index), pos)};
}

// Returns early when nothing changed, so moves within one part don't repaint or reset the cursor.
void AweBarListView::setHover(Hit hit)
{
    if (hit.row == m_hover.row && hit.part == m_hover.part)
        return;
    m_hover = hit;
    m_delegate->setHover(hit.row, hit.part);
    setCursor(hit.part == Part::none ? Qt::ArrowCursor : Qt::PointingHandCursor);
    viewport()->update();
}

void AweBarListView::run(Hit hit)
{
    switch (hit.part) {
    case Part::bar:
        emit tapped(hit.row);
        break;
    case Part::up:
        emit upRequested(hit.row);
        break;
    case Part::down:
        emit downRequested(hit.row);
        break;
    case Part::remove:
        emit deleteRequested(hit.row);
        break;
    case Part::none:
        break;
    }
}

void AweBarListView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    // Only a left press records a hit; any other button clears it, so its release runs nothing.
    m_pressed = event->button() == Qt::LeftButton ? hitAt(event->position().toPoint()) : Hit{};
    if (m_pressed.row >= 0)
        setCurrentIndex(m_model->index(m_pressed.row));
    // The base class isn't called, so QListView's own press handling doesn't run.
    event->accept();
}

void AweBarListView::mouseReleaseEvent(QMouseEvent *event)
{
    // The press is cleared first, so every release ends it. Pressing a bar and releasing over its
    // delete button runs nothing: the row matches but the part doesn't.
    const Hit pressed = std::exchange(m_pressed, Hit{});
    const Hit released = hitAt(event->position().toPoint());
    event->accept();
    if (event->button() == Qt::LeftButton && pressed.row >= 0 && pressed.row == released.row &&
        pressed.part == released.part)
        run(released);
}

void AweBarListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second click counts as a click of its own (moving a line twice, say).
    mousePressEvent(event);
}

void AweBarListView::mouseMoveEvent(QMouseEvent *event)
{
    setHover(hitAt(event->position().toPoint()));
    event->accept();
}

// Leaving the view clears the hover so no part stays highlighted.
void AweBarListView::leaveEvent(QEvent *event)
{
    setHover({});
    QListView::leaveEvent(event);
}

// The delegate's focus ring follows the current index.
void AweBarListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    m_delegate->setFocusRow(current.row());
    QListView::currentChanged(current, previous);
    viewport()->update();
}

void AweBarListView::keyPressEvent(QKeyEvent *event)
{
    const int count = m_model->rowCount();
    const int selected = m_model->selected();
    // With Ctrl held, Up and Down move the selected line rather than select another.
    const bool moving = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool up = event->key() == Qt::Key_Up;
        if (moving) {
            // The moved line stays the selected one.
            const int to = selected + (up ? -1 : 1);
            // A move needs a selection and a target inside the list; e.g. with row 0 selected,
            // Ctrl+Up gives to = -1 and nothing is emitted.
            if (selected >= 0 && to >= 0 && to < count) {
                if (up)
                    emit upRequested(selected);
                else
                    emit downRequested(selected);
                // The tap comes after the move request and names the row the line moves to.
                emit tapped(to);
            }
        } else {
            // Without a selection the step starts from the current index, and with neither it taps
            // row 0; e.g. with row 3 selected Down taps 4, while on the last row nothing is
            // emitted.
            const int from = selected >= 0 ? selected : currentIndex().row();
            const int to = from < 0 ? 0 : from + (up ? -1 : 1);
            if (to >= 0 && to < count)
                emit tapped(to);
        }
        event->accept();
        return;
    }
    // Delete acts on the selected line only, never on a merely current one.
    case Qt::Key_Delete:
        if (selected >= 0 && m_deleteKeyApart)
            emit deleteKeyPressed(selected);
        else if (selected >= 0)
            emit deleteRequested(selected);
        event->accept();
        return;
    // Enter, Return and Space tap the current (focus) row, which may differ from the selected one.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (currentIndex().isValid())
            emit tapped(currentIndex().row());
        event->accept();
        return;
    default:
        // Any other key keeps QListView's handling.
        QListView::keyPressEvent(event);
    }
}
