/*
 * Builds the category page: an app bar, a left column with the tree above the editor, and the ads
 * list on the right, all driven by one CataController set on the page. Tree, menu and ad actions
 * go straight to controller handlers. redraw() pulls the controller's state back into the tree,
 * the editor and the ads when the update ids are empty or contain kRedraw. A context request goes
 * through menuAsked(), which first selects the row with chooseCata and only then builds and pops
 * up the menu.
 */
#include "pages/pub/cata_page.h"

#include "components/ad_list_view.h"
#include "controls/tree_view.h"
#include "i18n/fixed_texts.h"
#include "pages/pub/cata_controller.h"
#include "pages/pub/cata_editor.h"
#include "ui/app_bar_widget.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

TreeViewTheme CataPage::treeTheme()
{
    TreeViewTheme t;
    t.scheme.primary = QColor(0xFF0000BAu);
    t.scheme.onPrimary = QColor(Qt::white);
    t.labelPadding = 2;
    t.childIndent = 20;
    t.iconGap = 2;
    // Black at 54 % on the light theme; its light counterpart on the dark one, where black would not show.
    t.iconStyle = {22, ThemeColor(ColorRole::onSurface, 0.54)};
    t.expander = {ExpanderType::plusMinus, 20, ThemeColor(ColorRole::onSurface, 0.54), ExpanderModifier::none};
    t.leafLabelStyle = {15, 400, 0.3};
    t.parentStyle = {14, 700, 0};
    t.expandDuration = 130;
    return t;
}

CataPage::CataPage(QWidget *parent) : PageWidget(parent)
{
    setObjectName(QStringLiteral("cataPage"));
    // The tree, editor and ad callbacks below all capture this controller pointer.
    auto *controller = new CataController;
    setController(controller);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBarWidget(
        fixedText("三级分类:  1) [一级节点]和[三级节点]有广告位  2) [三级节点]可入[首页快捷]  3) [三级节点]下[项目]可排行"),
        AppBarWidget::Look::theme));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->addLayout(row, 1);

    auto *left = new QWidget;
    left->setFixedWidth(kLeftWidth);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(10, 4, 10, 0);
    leftColumn->setSpacing(6);
    TreeView::Options options;
    options.theme = treeTheme();
    // Parent rows can be selected too. Every tree key is parsed with toLongLong, so a non-numeric
    // key becomes category 0.
    options.allowParentSelect = true;
    options.supportParentDoubleTap = true;
    options.onNodeTap = [controller](const QString &key) { controller->onSelectCata(key.toLongLong()); };
    options.onNodeExpand = [controller](const QString &key, bool expanded) { controller->onExpandCata(key, expanded); };
    options.onNodeMenu = [this](const QString &key, const QPoint &pos) { menuAsked(key, pos); };
    m_tree = new TreeView(controller->treeCtrl, options);
    m_tree->setObjectName(QStringLiteral("cataTree"));
    m_tree->setFixedWidth(kTreeWidth);
    leftColumn->addWidget(m_tree, 1);
    m_editor = new CataEditor(controller);
    // The editor has a fixed height, so the tree, which has stretch 1, takes the rest of the
    // column.
    m_editor->setFixedHeight(kEditorHeight);
    leftColumn->addWidget(m_editor);
    row->addWidget(left);

    AdListView::Options ads;
    ads.ratio = 3.0;
    ads.highlighted = 1;
    ads.dividers = true;
    ads.onState = [controller](int i) { controller->onAdPub(i); };
    ads.onUp = [controller](int i) { controller->onAdUp(i); };
    ads.onDown = [controller](int i) { controller->onAdDown(i); };
    ads.onDelete = [controller](int i) { controller->onAdDel(i); };
    ads.onDeleteKey = [controller](int i) { controller->onAdDelKey(i); };
    m_ads = new AdListView(ads);
    m_ads->setObjectName(QStringLiteral("cataAds"));
    row->addWidget(m_ads, 1);
    // An empty id list passes the filter in redraw(), so the first draw fills everything.
    redraw({});
}

CataController *CataPage::cataController() const
{
    return static_cast<CataController *>(controller());
}

QWidget *CataPage::focusTarget()
{
    return m_tree;
}

QMenu *CataPage::makeMenu()
{
    // Uses the currently selected category; 0 gives the menu without sub and delete items.
    return makeMenu(cataController()->cataId);
}

QMenu *CataPage::makeMenu(qint64 target)
{
    CataController *c = cataController();
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("cataMenu"));
    menu->setFixedWidth(180);
    // "加根分类" is always offered and adds under 0.
    menu->addAction(fixedText("加根分类"), c, [c] { c->onAddCataTo(0); })->setObjectName("addRoot");
    if (c->canAddSubTo(target))
        menu->addAction(fixedText("加子分类"), c, [c, target] { c->onAddCataTo(target); })->setObjectName("addSub");
    // Delete appears only for a real category; target is captured by value, so the item acts on
    // that id.
    if (target != 0) {
        menu->addSeparator();
        menu->addAction(fixedText("删除"), c, [c, target] { c->onDelCataId(target); })->setObjectName("delete");
    }
    menu->addSeparator();
    // Refresh reloads the categories through initCata.
    menu->addAction(fixedText("刷新"), c, [c] { c->initCata(); })->setObjectName("refresh");
    return menu;
}

QCoro::Task<> CataPage::menuAsked(QString key, QPoint pos)
{
    // The guard is needed because the page may be destroyed while chooseCata is awaited.
    QPointer<CataPage> self(this);
    const qint64 target = key.toLongLong();
    // With key 0 the menu opens at once, without selecting anything.
    if (target != 0) {
        // The menu is for the category under the pointer: it is selected first.
        const bool chosen = co_await cataController()->chooseCata(target);
        // No menu if the page is gone or the selection was refused.
        if (!self || !chosen)
            co_return;
    }
    openMenu(target, pos);
}

void CataPage::openMenu(qint64 target, const QPoint &viewportPos)
{
    QMenu *menu = makeMenu(target);
    // The menu is parented to the page; deleting it on close stops menus from piling up on
    // repeated right-clicks.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The position arrives in the tree viewport's coordinates and is mapped to global for popup.
    menu->popup(m_tree->viewport()->mapToGlobal(viewportPos));
}

void CataPage::redraw(const QStringList &ids)
{
    // An update whose ids are not empty and lack kRedraw leaves the page as it is.
    if (!ids.isEmpty() && !ids.contains(CataController::kRedraw))
        return;
    const CataController *c = cataController();
    m_tree->setController(c->treeCtrl);
    m_editor->sync();
    QList<AdEntry> entries;
    entries.reserve(c->ads.size());
    for (const qcata::AdItem &item : c->ads)
        entries.append(adEntryOf(item));
    // The second argument is true only when loads changed since the last redraw. For example, 3
    // last time and 4 now gives true once; the next redraw with 4 gives false. The initial -1
    // makes the first redraw differ from any other count.
    m_ads->setEntries(entries, c->loads != m_shownLoads);
    m_shownLoads = c->loads;
}
