#include "pages/requ/requ_nav_page.h"

#include "pages/requ/requ_index_page.h"
#include "pages/requ/requ_info_page.h"
#include "pages/user/user_card_page.h"

RequNavPage::RequNavPage(QWidget *parent) : NestedNavPage(kId, &RequNavPage::route, parent) {}

QWidget *RequNavPage::route(const QString &name, const QVariantMap &args)
{
    if (name == QLatin1String("/card"))
        return new UserCardPage(args, kId);
    if (name == QLatin1String("/info"))
        return new RequInfoPage(args);
    // A step in the detail opens "/list", a fresh list in place of the section's pages.
    return new RequIndexPage(name == QLatin1String("/list"));
}
