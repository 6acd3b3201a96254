/*
 * Builds the editor page. It holds the app bar, a row of tab buttons from the controller's
 * tabTitles, and a stacked widget with the basic-data page. For an existing project the stack also
 * holds four more tab pages sharing the same controller. A tab tap calls the controller's
 * onTabTap, and its "prod_tab" update returns through redraw into syncTabs, which restyles the
 * buttons and switches the stack. syncTabs also runs whenever the theme changes.
 */
#include "pages/goods/goods_info_page.h"

#include "controls/button_widget.h"
#include "controls/text_field.h"
#include "controls/text_widget.h"
#include "controls/title_input_widget.h"
#include "i18n/fixed_texts.h"
#include "pages/goods/goods_info_controller.h"
#include "pages/goods/prod_ad_page.h"
#include "pages/goods/prod_awe_page.h"
#include "pages/goods/prod_base_page.h"
#include "pages/goods/prod_pub_page.h"
#include "pages/goods/prod_star_page.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

GoodsInfoPage::GoodsInfoPage(const QString &idText, const QString &typeText, QWidget *parent)
    : PageWidget(parent), m_controller(new GoodsInfoController(idText, typeText))
{
    setObjectName(QStringLiteral("goods_info_page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBarWidget(fixedText("项目定义")));

    auto *tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(16, 4, 16, 8);
    tabRow->setSpacing(8);
    const QStringList titles = m_controller->tabTitles();
    for (int i = 0; i < titles.size(); ++i) {
        // Controller pointer and index are captured by value, so each button selects its own tab.
        auto *tab = ButtonWidget::textFilled(titles.at(i), ThemeColor(), ColorRole::primary, 17,
                                             [c = m_controller, i] { c->onTabTap(i); });
        tab->setObjectName(QStringLiteral("prod_tab_") + QString::number(i));
        tab->setFixedHeight(35);
        m_tabButtons.append(tab);
        tabRow->addWidget(tab);
    }
    tabRow->addStretch(1);
    column->addLayout(tabRow);

    m_tabs = new QStackedWidget;
    m_tabs->setObjectName(QStringLiteral("prod_tabs"));
    m_base = new ProdBasePage(m_controller);
    m_tabs->addWidget(m_base);
    if (!m_controller->newMode()) {
        m_tabs->addWidget(new ProdAwePage(m_controller));
        m_tabs->addWidget(new ProdPubPage(m_controller));
        m_tabs->addWidget(new ProdAdPage(m_controller));
        m_tabs->addWidget(new ProdStarPage(m_controller));
    }
    column->addWidget(m_tabs, 1);

    setController(m_controller);
    // Initial sync so the button colours match currentTab before any redraw.
    syncTabs();
    connect(&AppTheme::instance(), &AppTheme::changed, this, &GoodsInfoPage::syncTabs);
}

void GoodsInfoPage::redraw(const QStringList &ids)
{
    // An empty id list or "prod_detail" means redraw everything.
    const bool all = ids.isEmpty() || ids.contains(QStringLiteral("prod_detail"));
    if (all || ids.contains(QStringLiteral("prod_tab")))
        syncTabs();
    if (all || ids.contains(QStringLiteral("prod_base")))
        m_base->redraw();
}

void GoodsInfoPage::showEvent(QShowEvent *event)
{
    PageWidget::showEvent(event);
    // Focus is set only on the first show, not when the page is shown again after one above it
    // closes.
    if (m_shown)
        return;
    m_shown = true;
    // Opened: the focus goes to the name box, unless it is in a text box of the editor already
    // (where the focus fell when the page below was hidden is no choice of the user's).
    QTimer::singleShot(0, this, [this] {
        QWidget *focus = window()->focusWidget();
        const bool typing =
            focus && isAncestorOf(focus) && (qobject_cast<QLineEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus));
        if (isVisible() && !typing)
            takeFocus();
    });
}

QWidget *GoodsInfoPage::focusTarget()
{
    // The name box only while the basic-data tab is current and the box is visible; otherwise the
    // default target.
    if (m_tabs->currentWidget() == m_base && m_base->nameInput() && m_base->nameInput()->isVisible())
        return m_base->nameInput()->field()->lineEdit();
    return PageWidget::focusTarget();
}

void GoodsInfoPage::syncTabs()
{
    const int current = m_controller->currentTab;
    for (int i = 0; i < m_tabButtons.size(); ++i) {
        ButtonWidget *tab = m_tabButtons.at(i);
        const bool selected = i == current;
        tab->setBackground(selected ? ThemeColor(ColorRole::primary) : ThemeColor());
        tab->label()->setColor(selected ? ThemeColor(ColorRole::onPrimary) : ThemeColor(ColorRole::primary));
    }
    // Guards against a currentTab beyond the stack, and skips switching when already there so
    // focus is not moved on every redraw.
    if (current < m_tabs->count() && m_tabs->currentIndex() != current) {
        QWidget *focus = window()->focusWidget();
        // Focus moves into the new tab only when it was inside this page before the switch.
        const bool hadFocus = focus && isAncestorOf(focus);
        m_tabs->setCurrentIndex(current);
        // Into the tab chosen, as after a page change.
        if (hadFocus) {
            if (auto *tab = qobject_cast<PageWidget *>(m_tabs->currentWidget()))
                tab->takeFocus();
            else
                takeFocus();
        }
    }
}
