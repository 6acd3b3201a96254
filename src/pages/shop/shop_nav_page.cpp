#include "pages/shop/shop_nav_page.h"
#include "i18n/fixed_texts.h"

ShopNavPage::ShopNavPage(QWidget *parent) : NestedNavPage(kId, &ShopNavPage::route, parent) {}

QWidget *ShopNavPage::route(const QString &name, const QVariantMap &args)
{
    Q_UNUSED(args)
    if (name == QLatin1String("/info"))
        return new EmptyPage(fixedText("商家信息"));
    return new EmptyPage(fixedText("商家管理"));
}
