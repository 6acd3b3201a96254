#include "pages/pub/hall_nav_page.h"

#include "i18n/fixed_texts.h"
#include "services/session.h"
#include "ui/nested_nav_page.h"

namespace {
QList<RailWidget::Entry> entries()
{
    return {
        {QStringLiteral("filter_alt"), fixedText("头条区")},
        {QStringLiteral("hub"), fixedText("分类区")},
        {QStringLiteral("view_column"), fixedText("金刚区")},
        {QStringLiteral("line_style"), fixedText("瓷片区")},
    };
}
} // namespace

HallNavPage::HallNavPage(QWidget *parent)
    : RailNavPage(
          fixedText("发布管理"), entries(),
          [](int index) -> QWidget * { return new EmptyPage(entries().value(index).label); },
          Session::to().hasAcl(QelMods::hall), parent)
{
}
