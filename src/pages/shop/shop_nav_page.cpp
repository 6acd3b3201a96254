/*
 * Routes navigator 5: "/info" opens the merchant editor, closing in this navigator; any other name
 * opens the merchant list.
 */
#include "pages/shop/shop_nav_page.h"

#include "pages/shop/shop_index_page.h"
#include "pages/shop/shop_info_page.h"

ShopNavPage::ShopNavPage(QWidget *parent) : NestedNavPage(kId, &ShopNavPage::route, parent) {}

QWidget *ShopNavPage::route(const QString &name, const QVariantMap &args)
{
    if (name == QLatin1String("/info"))
        return new ShopInfoPage(args, kId);
    return new ShopIndexPage;
}
