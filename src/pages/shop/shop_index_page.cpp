/*
 * Lays out the merchant list. The app bar holds the search input, the member check box, refresh
 * and, only when canAdd holds, add. Below it, a grid sits inside a RefreshView, with an "无数据"
 * label stacked over it. The page creates a ShopIndexController and wires every control to it, and
 * the controller answers through redraw with ids: "shop_member" syncs the check box and
 * "shop_grid" updates the grid. drawGrid compares the controller's list epoch with the last one
 * drawn to choose between rebuilding the grid and appending the new merchants.
 */
#include "pages/shop/shop_index_page.h"

#include "components/shop_grid_view.h"
#include "controllers/refresh_controller.h"
#include "controls/button_flat_widget.h"
#include "controls/check_widget.h"
#include "controls/icon_widget.h"
#include "controls/input_widget.h"
#include "controls/refresh_view.h"
#include "controls/text_widget.h"
#include "controls/view_pictures.h"
#include "i18n/fixed_texts.h"
#include "pages/shop/shop_index_controller.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {

ShopItem itemOf(const qshop::ShopInfo &shop)
{
    // A card keeps only the id and alias; the full record stays in the controller and is looked up
    // again by id on tap.
    return ShopItem{shop.id(), QString::fromStdString(shop.alias())};
}

} // namespace

ShopIndexPage::ShopIndexPage(QWidget *parent) : PageWidget(parent)
{
    setObjectName(QStringLiteral("shopIndexPage"));
    auto *c = new ShopIndexController;
    setController(c);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new AppBarWidget(QString(), AppBarWidget::Look::theme);
    InputOptions search;
    search.type = InputWidgetType::textBorder;
    search.padding = QMargins(10, 6, 10, 6);
    search.textSize = 15;
    search.prefix = IconWidget::icon(QStringLiteral("search"), 20, ThemeColor::of(ColorRole::outline));
    search.onChanged = [c](const QString &text) { c->onSearchChanged(text); };
    search.onSubmitted = [c](const QString &text) { c->onSearchSubmitted(text); };
    m_search = new InputWidget(fixedText("关键词"), search);
    m_search->setObjectName(QStringLiteral("shopSearch"));
    m_search->setFixedWidth(300);
    bar->addLeading(m_search);
    m_member = new CheckWidget(fixedText("会员"), c->member, [c] { c->onChange(); });
    m_member->setObjectName(QStringLiteral("memberCheck"));
    bar->addLeading(m_member);

    m_refresh = new ButtonFlatWidget(fixedText("刷新"), QStringLiteral("refresh"), [c] { c->onRefresh(); });
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    bar->addAction(m_refresh);
    if (ShopIndexController::canAdd()) {
        // The add button exists only for platform staff; otherwise m_add stays null.
        m_add = new ButtonFlatWidget(fixedText("新增"), QStringLiteral("add_business"), [c] { c->onAdd(); });
        m_add->setObjectName(QStringLiteral("addButton"));
        bar->addAction(m_add);
    }
    bar->setTrailingSpace(8);
    column->addWidget(bar);

    m_grid = new ShopGridView;
    // The merchant drawn in the card, by its id.
    connect(m_grid, &ShopGridView::tapped, c, [this, c](int row) {
        // The tapped row is resolved by id in the controller, not by index into shops. A row out
        // of range, or an id no longer in the list, does nothing.
        const QList<ShopItem> &items = m_grid->shops()->items();
        if (row < 0 || row >= items.size())
            return;
        if (const qshop::ShopInfo *shop = c->shopById(items[row].id))
            c->onTap(*shop);
    });
    m_refreshView = new RefreshView(m_grid, c->refresher());
    // "无数据" once a load ended with nothing to show, failed ones too.
    connect(c->refresher(), &RefreshController::changed, this, [this] { redraw({QStringLiteral("shop_grid")}); });

    // "无数据" over the middle of an empty grid.
    auto *body = new QWidget;
    auto *stack = new QGridLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_refreshView, 0, 0);
    m_empty = new TextWidget(fixedText("无数据"), 15, 400, ColorRole::outline);
    m_empty->setObjectName(QStringLiteral("emptyText"));
    // Clicks pass through the label to the grid beneath it.
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_empty->hide();
    // It shares the refresh view's cell, so the label sits centered over the grid.
    stack->addWidget(m_empty, 0, 0, Qt::AlignCenter);
    column->addWidget(body, 1);

    // Focus given to the page goes to the search box.
    setFocusProxy(m_search);
}

ShopIndexController *ShopIndexPage::shopController() const
{
    return static_cast<ShopIndexController *>(controller());
}

void ShopIndexPage::redraw(const QStringList &ids)
{
    // An empty id list redraws everything.
    const bool all = ids.isEmpty();
    if (all || ids.contains(QStringLiteral("shop_member")))
        m_member->setValue(shopController()->member);
    if (all || ids.contains(QStringLiteral("shop_grid")))
        drawGrid();
}

void ShopIndexPage::drawGrid()
{
    const ShopIndexController *c = shopController();
    ShopItemModel *model = m_grid->shops();
    const qsizetype shown = model->rowCount();
    // A new epoch means page 1 replaced the list, and a list shorter than the grid also forces a
    // rebuild. The initial m_shownEpoch of all ones makes the first draw rebuild. Example: with 40
    // cards shown and the epoch unchanged, 60 merchants append cards 40..59; after a refresh to 20
    // merchants, the epoch differs and all 20 replace the 40.
    if (c->listEpoch() != m_shownEpoch || c->shops.size() < shown) {
        // A refresh: start over, pictures included (a logo may have changed meanwhile).
        m_shownEpoch = c->listEpoch();
        QList<ShopItem> items;
        items.reserve(c->shops.size());
        for (const auto &s : c->shops)
            items << itemOf(s);
        m_grid->pictures()->clear();
        model->setItems(items);
    } else {
        QList<ShopItem> more;
        for (qsizetype i = shown; i < c->shops.size(); ++i)
            more << itemOf(c->shops[i]);
        model->append(more);
    }
    // The label is hidden while a refresh runs, so it does not flash before the first page
    // arrives. It appears only when the list is empty afterwards.
    m_empty->setVisible(c->shops.isEmpty() && !c->paging()->refreshing());
    // Runs after every grid change so the refresh view can check its end state against the new
    // contents.
    m_refreshView->checkEnd();
}
