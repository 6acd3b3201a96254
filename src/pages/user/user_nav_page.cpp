#include "pages/user/user_nav_page.h"

#include "i18n/fixed_texts.h"
#include "pages/user/user_card_page.h"

UserNavPage::UserNavPage(QWidget *parent) : NestedNavPage(kId, &UserNavPage::route, parent) {}

QWidget *UserNavPage::route(const QString &name, const QVariantMap &args)
{
    if (name == QLatin1String("/card"))
        return new UserCardPage(args, kId);
    if (name == QLatin1String("/add"))
        return new EmptyPage(fixedText("新增用户"));
    if (name == QLatin1String("/info"))
        return new EmptyPage(fixedText("用户资料"));
    return new EmptyPage(fixedText("用户管理"));
}
