#include "pages/goods/prod_nav_page.h"

#include "i18n/fixed_texts.h"
#include "utils/route_util.h"

ProdNavPage::ProdNavPage(QWidget *parent) : NestedNavPage(kId, &ProdNavPage::route, parent) {}

QWidget *ProdNavPage::route(const QString &name, const QVariantMap &args)
{
    Q_UNUSED(args)
    if (const auto project = parseProjectRoute(name)) {
        auto *editor = new EmptyPage(fixedText("项目信息"));
        editor->setProperty("projectId", project->id);
        editor->setProperty("projectSegment", project->segment);
        return editor;
    }
    return new EmptyPage(fixedText("项目管理"));
}
