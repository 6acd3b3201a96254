/*
 * Maps the users section's route names to freshly built pages, each call creating a new widget.
 * "/card" also passes the section id. Any unknown name, including an empty one, falls back to the
 * user list.
 */
#include "pages/user/user_nav_page.h"

#include "pages/user/user_add_page.h"
#include "pages/user/user_card_page.h"
#include "pages/user/user_index_page.h"
#include "pages/user/user_info_page.h"

UserNavPage::UserNavPage(QWidget *parent) : NestedNavPage(kId, &UserNavPage::route, parent) {}

QWidget *UserNavPage::route(const QString &name, const QVariantMap &args)
{
    if (name == QLatin1String("/card"))
        return new UserCardPage(args, kId);
    if (name == QLatin1String("/add"))
        return new UserAddPage;
    if (name == QLatin1String("/info"))
        return new UserInfoPage(args);
    return new UserIndexPage;
}
