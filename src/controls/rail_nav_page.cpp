#include "controls/rail_nav_page.h"

#include <QHBoxLayout>
#include <QStackedWidget>

RailNavPage::RailNavPage(const QString &header, QList<RailWidget::Entry> entries, PageMaker pages, bool showRail,
                         QWidget *parent)
    : QWidget(parent), m_pages(new QStackedWidget), m_maker(std::move(pages))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const int count = int(entries.size());
    if (showRail) {
        m_rail = new RailWidget(std::move(entries));
        m_rail->setObjectName(QStringLiteral("secondRail"));
        m_rail->setHeader(header);
        m_rail->setExtended(true);
        m_rail->setElevated(true);
        connect(m_rail, &RailWidget::selected, this, &RailNavPage::select);
        row->addWidget(m_rail);
    } else {
        auto *empty = new QWidget;
        empty->setObjectName(QStringLiteral("secondRailDenied"));
        empty->setFixedWidth(174);
        row->addWidget(empty);
    }
    row->addWidget(m_pages, 1);
    m_made.resize(count);
    select(0);
}

void RailNavPage::select(int index)
{
    if (index < 0 || index >= m_made.size())
        return;
    if (!m_made[index]) {
        m_made[index] = m_maker(index);
        m_pages->addWidget(m_made[index]);
    }
    m_pages->setCurrentWidget(m_made[index]);
}

QWidget *RailNavPage::currentPage() const
{
    return m_pages->currentWidget();
}
