/*
 * Pairs a side rail with a stack of section pages. Rail index i maps to the same index in
 * m_sections, m_built and m_denied. Pages are built on first select and kept in the stacked
 * widget. A section whose right check fails gets an empty placeholder and is marked denied, so the
 * next select rebuilds it. A rail click goes through choose, which awaits the current page's leave
 * guard before calling select; code calls select directly.
 */
#include "pages/system/navi_rail.h"

#include "controls/button_widget.h"
#include "controls/icon_widget.h"
#include "controls/rail_widget.h"
#include "i18n/fixed_texts.h"
#include "pages/actor/act_nav_page.h"
#include "pages/ai/ai_nav_page.h"
#include "pages/dash/dash_page.h"
#include "pages/goods/prod_nav_page.h"
#include "pages/pub/hall_nav_page.h"
#include "pages/requ/requ_nav_page.h"
#include "pages/shop/shop_nav_page.h"
#include "pages/user/user_nav_page.h"
#include "services/session.h"
#include "ui/focus_rule.h"
#include "ui/page_widget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>

NaviRail::NaviRail(MainController *controller, QList<NaviSection> sections, QWidget *parent)
    : QWidget(parent), m_area(new QStackedWidget), m_sections(std::move(sections))
{
    setObjectName(QStringLiteral("naviRail"));
    QList<RailWidget::Entry> entries;
    // Entries are added in section order, so rail index i is section i.
    for (const auto &s : m_sections)
        entries << RailWidget::Entry{s.icon, s.label};
    m_rail = new RailWidget(entries);
    m_rail->setObjectName(QStringLiteral("mainRail"));

    auto *toggle =
        ButtonWidget::icon(IconWidget::icon(QStringLiteral("menu_open"), 24, ThemeColor::of(ColorRole::onSurface)),
                           [this] { m_rail->setExtended(!m_rail->isExtended()); });
    toggle->setObjectName(QStringLiteral("railToggle"));
    toggle->setFixedSize(48, 40);
    m_rail->setLeading(toggle);
    auto *power =
        ButtonWidget::icon(IconWidget::icon(QStringLiteral("power_settings_new"), 24, ThemeColor::of(ColorRole::error)),
                           [controller] { controller->onPower(); });
    power->setObjectName(QStringLiteral("railPower"));
    power->setToolTip(fixedText("退出"));
    power->setFixedSize(48, 40);
    m_rail->setTrailing(power);
    m_area->setObjectName(QStringLiteral("sectionArea"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_rail);
    row->addWidget(m_area, 1);

    // m_built and m_denied must be sized before select(0) below, because select indexes both.
    for (int i = 0; i < m_sections.size(); ++i) {
        m_built << nullptr;
        m_denied << false;
    }
    connect(m_rail, &RailWidget::selected, this, &NaviRail::choose);
    // The first section is built at once; with an empty section list, select returns early and
    // nothing is built.
    select(0);
}

QWidget *NaviRail::buildSection(const NaviSection &section)
{
    // A missing right returns null before any page is made; sections with no right skip the check.
    if (section.right && !Session::to().hasAcl(*section.right))
        return nullptr;
    switch (section.id) {
    case NaviSection::dash:
        return new DashPage;
    case NaviSection::requ:
        return new RequNavPage;
    case NaviSection::prod:
        return new ProdNavPage;
    case NaviSection::hall:
        return new HallNavPage;
    case NaviSection::ai:
        return new AiNavPage;
    case NaviSection::shop:
        return new ShopNavPage;
    case NaviSection::actor:
        return new ActNavPage;
    case NaviSection::user:
        return new UserNavPage;
    }
    return nullptr;
}

void NaviRail::select(int index)
{
    if (index < 0 || index >= m_sections.size())
        return;
    // Keeps the rail's highlight in step when select is called from code.
    if (m_rail->selectedIndex() != index)
        m_rail->setSelectedIndex(index);
    // The placeholder is deleted so that the block below runs the right check again.
    if (m_denied[index] && m_built[index]) {
        // Asked again: the rights may have arrived since.
        m_area->removeWidget(m_built[index]);
        delete m_built[index];
        m_built[index] = nullptr;
    }
    if (!m_built[index]) {
        QWidget *page = buildSection(m_sections[index]);
        // Set before the placeholder is substituted, so only a failed right marks the index
        // denied.
        m_denied[index] = page == nullptr;
        if (!page) {
            page = new QWidget;
            page->setObjectName(QStringLiteral("deniedSection"));
        }
        // Every page, including a placeholder, carries its section label in the "section"
        // property.
        page->setProperty("section", m_sections[index].label);
        m_built[index] = page;
        m_area->addWidget(page);
    }
    m_current = index;
    // Measured before switching, because setCurrentWidget hides the old page that may hold focus.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    m_area->setCurrentWidget(m_built[index]);
    // Focus is resettled only when it was inside the rail; focus elsewhere in the window is left
    // alone.
    if (hadFocus)
        FocusRule::settleLater(window());
}

QCoro::Task<> NaviRail::choose(int index)
{
    if (index == m_current) {
        // A section shown empty for a missing right is asked again.
        select(index);
        co_return;
    }
    // The leave prompt may outlive this rail, so after the await the pointer is checked before any
    // member is used.
    QPointer<NaviRail> self(this);
    const bool free = co_await PageWidget::mayLeave(currentSection());
    if (!self)
        co_return;
    // If the leave is refused, the rail highlight goes back to the section still shown.
    if (free)
        select(index);
    else
        m_rail->setSelectedIndex(m_current);
}

int NaviRail::currentIndex() const
{
    // Reads the rail's highlight rather than m_current.
    return m_rail->selectedIndex();
}

QWidget *NaviRail::currentSection() const
{
    return m_area->currentWidget();
}
