/*
 * Shows a side rail, or a 174-pixel blank when the rail is denied, beside a stack of pages. The
 * maker builds each page the first time it is selected and keeps it afterwards. A choice on the
 * rail first asks the current page whether it may be left. If it refuses, the rail's highlight
 * goes back to the current entry.
 */
#include "controls/rail_nav_page.h"

#include "ui/focus_rule.h"
#include "ui/page_widget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>

RailNavPage::RailNavPage(const QString &header, QList<RailWidget::Entry> entries, PageMaker pages, bool showRail,
                         QWidget *parent)
    : QWidget(parent), m_pages(new QStackedWidget), m_maker(std::move(pages))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Counted before the entries are moved into the rail.
    const int count = int(entries.size());
    if (showRail) {
        m_rail = new RailWidget(std::move(entries));
        m_rail->setObjectName(QStringLiteral("secondRail"));
        m_rail->setHeader(header);
        m_rail->setExtended(true);
        m_rail->setElevated(true);
        connect(m_rail, &RailWidget::selected, this, &RailNavPage::choose);
        row->addWidget(m_rail);
    } else {
        auto *empty = new QWidget;
        empty->setObjectName(QStringLiteral("secondRailDenied"));
        empty->setFixedWidth(174);
        row->addWidget(empty);
    }
    row->addWidget(m_pages, 1);
    // One empty slot per entry; a slot is filled on its first selection.
    m_made.resize(count);
    select(0);
}

void RailNavPage::select(int index)
{
    // Out-of-range indices are ignored, so with no entries the constructor's select(0) shows
    // nothing.
    if (index < 0 || index >= m_made.size())
        return;
    if (!m_made[index]) {
        m_made[index] = m_maker(index);
        m_pages->addWidget(m_made[index]);
    }
    m_current = index;
    if (m_rail && m_rail->selectedIndex() != index)
        m_rail->setSelectedIndex(index);
    // Checked before switching, since hiding the old page takes the focus away; focus is settled
    // again only if it was inside.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    m_pages->setCurrentWidget(m_made[index]);
    if (hadFocus)
        FocusRule::settleLater(window());
}

QCoro::Task<> RailNavPage::choose(int index)
{
    if (index == m_current)
        co_return;
    QPointer<RailNavPage> self(this);
    const bool free = co_await PageWidget::mayLeave(currentPage());
    // The page may be deleted while the leave question is open.
    if (!self)
        co_return;
    if (free)
        select(index);
    else if (m_rail)
        m_rail->setSelectedIndex(m_current);
}

QWidget *RailNavPage::currentPage() const
{
    return m_pages->currentWidget();
}
