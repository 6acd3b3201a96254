/*
 * Builds the staff section's pages by route name: "/acl" gets the permission editor with the
 * route's arguments, "/opa" the add-staff page, and any other name the staff list.
 */
#include "pages/actor/act_nav_page.h"

#include "pages/actor/actor_acl_page.h"
#include "pages/actor/actor_index_page.h"
#include "pages/actor/actor_page.h"

ActNavPage::ActNavPage(QWidget *parent) : NestedNavPage(kId, &ActNavPage::route, parent) {}

QWidget *ActNavPage::route(const QString &name, const QVariantMap &args)
{
    if (name == QLatin1String("/acl"))
        return new ActorAclPage(args);
    if (name == QLatin1String("/opa"))
        return new ActorPage;
    return new ActorIndexPage;
}
