/*
 * Watches an item view and its viewport for context-menu events, finds the row the menu is for,
 * and pops up the menu that the build callback makes for that row. Only one menu is kept open at a
 * time.
 */
#include "controls/row_menu.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QMenu>

// Parented to the view, so it is deleted along with it.
RowMenu::RowMenu(QAbstractItemView *view, Build build) : QObject(view), m_view(view), m_build(std::move(build))
{
    // The menu key reaches the view, a right-click its viewport.
    view->setContextMenuPolicy(Qt::DefaultContextMenu);
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

bool RowMenu::eventFilter(QObject *watched, QEvent *event)
{
    // Other events, and other watched objects, pass through unchanged.
    if (event->type() != QEvent::ContextMenu || (watched != m_view && watched != m_view->viewport()))
        return QObject::eventFilter(watched, event);
    const auto *asked = static_cast<QContextMenuEvent *>(event);
    if (asked->reason() == QContextMenuEvent::Keyboard) {
        const QModelIndex current = m_view->currentIndex();
        if (current.isValid()) {
            // Scrolls the current row into view first, so the menu opens over a visible row.
            m_view->scrollTo(current);
            open(current, m_view->visualRect(current).center());
        }
    } else {
        // A right-click on the view itself (its frame) has no row.
        const QPoint at = watched == m_view ? m_view->viewport()->mapFrom(m_view, asked->pos()) : asked->pos();
        const QModelIndex row = m_view->indexAt(at);
        if (row.isValid())
            open(row, at);
    }
    // Every context-menu event is consumed, even one with no row, so the view's own handling never
    // runs.
    return true;
}

void RowMenu::open(const QModelIndex &row, const QPoint &viewportPos)
{
    // Closing the previous menu also deletes it, because of WA_DeleteOnClose.
    if (m_menu)
        m_menu->close();
    QMenu *menu = m_build(row);
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu = menu;
    // The point is in viewport coordinates, so it is mapped from the viewport to global.
    menu->popup(m_view->viewport()->mapToGlobal(viewportPos));
}
