/*
 * Builds a slot-list page from its controller. The page has a title bar with the group's hint and
 * a refresh action, and an AdListView set up with the group's picture ratio and visible count,
 * whose row actions call straight into the controller. redraw rebuilds the entries from the
 * controller's items and tells the view whether they come from a new load.
 */
#include "pages/pub/ad_slot_page.h"

#include "components/ad_list_view.h"
#include "controls/button_flat_widget.h"
#include "i18n/fixed_texts.h"
#include "pages/pub/ad_slot_controller.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"

#include <QVBoxLayout>

AdSlotPage::AdSlotPage(AdSlotController *controller, const QString &objectName, QWidget *parent) : PageWidget(parent)
{
    setObjectName(objectName);
    // The page becomes the controller's parent, and the controller's updates reach redraw from
    // here on.
    setController(controller);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new AppBarWidget(controller->group.hint, AppBarWidget::Look::theme);
    m_bar->setBackground(AppColors::lightGreen());
    m_bar->setTitleColor(AppColors::primary());
    auto *refresh = new ButtonFlatWidget(fixedText("刷新    "), QStringLiteral("refresh"),
                                         [controller] { controller->getData(); });
    refresh->setObjectName(QStringLiteral("refreshButton"));
    m_bar->addAction(refresh);
    column->addWidget(m_bar);

    AdListView::Options options;
    options.ratio = controller->group.ratio;
    options.highlighted = controller->group.shown;
    options.onState = [controller](int i) { controller->onPub(i); };
    options.onUp = [controller](int i) { controller->onUp(i); };
    options.onDown = [controller](int i) { controller->onDown(i); };
    options.onDelete = [controller](int i) { controller->onDel(i); };
    options.onDeleteKey = [controller](int i) { controller->onDelKey(i); };
    m_list = new AdListView(options);
    m_list->setObjectName(QStringLiteral("slotList"));
    column->addWidget(m_list, 1);
}

AdSlotController *AdSlotPage::slotController() const
{
    // The cast holds because the constructor accepts only an AdSlotController.
    return static_cast<AdSlotController *>(controller());
}

void AdSlotPage::redraw(const QStringList &ids)
{
    const AdSlotController *c = slotController();
    // An empty id list means everything is redrawn.
    if (!ids.isEmpty() && !ids.contains(c->group.redraw))
        return;
    QList<AdEntry> entries;
    entries.reserve(c->items.size());
    for (const qcata::AdItem &item : c->items)
        entries.append(adEntryOf(item));
    // Example: the first redraw compares loads 0 with -1 and passes true; after getData, loads 1
    // against 0 passes true again; a move then redraws with equal counts and passes false.
    m_list->setEntries(entries, c->loads != m_shownLoads);
    m_shownLoads = c->loads;
}

BannerPage::BannerPage(QWidget *parent) : AdSlotPage(new BannerController, QStringLiteral("bannerPage"), parent) {}

Quick2Page::Quick2Page(QWidget *parent) : AdSlotPage(new Quick2Controller, QStringLiteral("quick2Page"), parent) {}

Quick8Page::Quick8Page(QWidget *parent) : AdSlotPage(new Quick8Controller, QStringLiteral("quick8Page"), parent) {}

QWidget *AdSlotPage::focusTarget()
{
    return m_list;
}
