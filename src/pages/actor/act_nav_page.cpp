#include "pages/actor/act_nav_page.h"
#include "i18n/fixed_texts.h"

ActNavPage::ActNavPage(QWidget *parent) : NestedNavPage(kId, &ActNavPage::route, parent) {}

QWidget *ActNavPage::route(const QString &name, const QVariantMap &args)
{
    Q_UNUSED(args)
    if (name == QLatin1String("/acl"))
        return new EmptyPage(fixedText("权限设置"));
    if (name == QLatin1String("/opa"))
        return new EmptyPage(fixedText("添加成员"));
    return new EmptyPage(fixedText("权限管理"));
}
