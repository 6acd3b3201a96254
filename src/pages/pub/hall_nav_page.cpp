#include "pages/pub/hall_nav_page.h"

#include "app/nested_nav_page.h"
#include "services/session.h"

namespace {
const QList<RailWidget::Entry> kEntries = {
    {QStringLiteral("filter_alt"), QStringLiteral("头条区")},
    {QStringLiteral("hub"), QStringLiteral("分类区")},
    {QStringLiteral("view_column"), QStringLiteral("金刚区")},
    {QStringLiteral("line_style"), QStringLiteral("瓷片区")},
};
} // namespace

HallNavPage::HallNavPage(QWidget *parent)
    : RailNavPage(
          QStringLiteral("发布管理"), kEntries,
          [](int index) -> QWidget * { return new EmptyPage(kEntries.value(index).label); },
          Session::to().hasAcl(QelMods::hall), parent)
{
}
