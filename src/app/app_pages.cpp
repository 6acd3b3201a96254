/*
 * Maps top-level route names to functions that build their pages. One static table serves both the
 * name list and the page factory, so the two always agree on order. Pages that take arguments get
 * the caller's map; the others ignore it.
 */
#include "app/app_pages.h"

#include "controls/avatar_edit_widget.h"
#include "pages/actor/act_nav_page.h"
#include "pages/dash/dash_page.h"
#include "pages/goods/prod_nav_page.h"
#include "pages/pub/hall_nav_page.h"
#include "pages/shop/shop_info_page.h"
#include "pages/shop/shop_nav_page.h"
#include "pages/system/domain_page.h"
#include "pages/system/login_page.h"
#include "pages/system/main_page.h"
#include "pages/system/user_pwd_page.h"
#include "pages/user/user_card_page.h"
#include "utils/crop.h"

#include <QHash>

namespace {

using Maker = QWidget *(*)(const QVariantMap &);

// The top-level routes in their order; "/actor" is listed twice and both open the staff section.
const QList<QPair<QString, Maker>> &routeTable()
{
    // Built on first use and kept for the process. Its order is the order appRouteNames reports,
    // duplicate names included.
    static const QList<QPair<QString, Maker>> table = {
        {QStringLiteral("/"), [](const QVariantMap &a) -> QWidget * { return new MainPage(a); }},
        {QStringLiteral("/login"), [](const QVariantMap &a) -> QWidget * { return new LoginPage(a); }},
        {QStringLiteral("/passwd"), [](const QVariantMap &a) -> QWidget * { return new UserPwdPage(a); }},
        {QStringLiteral("/domain"), [](const QVariantMap &) -> QWidget * { return new DomainPage; }},
        {QStringLiteral("/dash"), [](const QVariantMap &) -> QWidget * { return new DashPage; }},
        {QStringLiteral("/actor"), [](const QVariantMap &) -> QWidget * { return new ActNavPage; }},
        {QStringLiteral("/prod"), [](const QVariantMap &) -> QWidget * { return new ProdNavPage; }},
        {QStringLiteral("/hall"), [](const QVariantMap &) -> QWidget * { return new HallNavPage; }},
        {QStringLiteral("/shop"), [](const QVariantMap &) -> QWidget * { return new ShopNavPage; }},
        {QStringLiteral("/shop_info"), [](const QVariantMap &a) -> QWidget * { return new ShopInfoPage(a); }},
        {QStringLiteral("/actor"), [](const QVariantMap &) -> QWidget * { return new ActNavPage; }},
        {QStringLiteral("/card"), [](const QVariantMap &a) -> QWidget * { return new UserCardPage(a); }},
        {Crop::kRoute, [](const QVariantMap &a) -> QWidget * { return new AvatarEditWidget(a); }},
    };
    // The table holds plain function pointers, so each lambda has no captures.
    return table;
}

} // namespace

QStringList appRouteNames()
{
    // Names are copied as they stand, so "/actor" appears twice in the list.
    QStringList names;
    for (const auto &[name, maker] : routeTable())
        names << name;
    return names;
}

PageFactory appPages()
{
    // A linear, case-sensitive scan where the first entry whose name equals the route builds the
    // page. For "/actor" that is the earlier entry, though both build the same page. An unknown
    // route, or an empty one, matches nothing and yields nullptr.
    return [](const QString &route, const QVariantMap &args) -> QWidget * {
        for (const auto &[name, maker] : routeTable())
            if (name == route)
                return maker(args);
        return nullptr;
    };
}
