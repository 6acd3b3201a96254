/*
 * Builds the projects section's pages by name: a project route opens the project editor at its
 * segment, and any other name opens the project list.
 */
#include "pages/goods/prod_nav_page.h"

#include "pages/goods/goods_info_page.h"
#include "pages/goods/prod_index_page.h"
#include "utils/route_util.h"

ProdNavPage::ProdNavPage(QWidget *parent) : NestedNavPage(kId, &ProdNavPage::route, parent) {}

QWidget *ProdNavPage::route(const QString &name, const QVariantMap &args)
{
    Q_UNUSED(args)
    if (const auto project = parseProjectRoute(name))
        return new GoodsInfoPage(project->id, project->segment);
    return new ProdIndexPage;
}
