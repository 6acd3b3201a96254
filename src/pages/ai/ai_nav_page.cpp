#include "pages/ai/ai_nav_page.h"

#include "app/nested_nav_page.h"

namespace {
const QList<RailWidget::Entry> kEntries = {
    {QStringLiteral("coronavirus"), QStringLiteral("症状题库")},
    {QStringLiteral("checklist"), QStringLiteral("体检模板")},
};
} // namespace

AiNavPage::AiNavPage(QWidget *parent)
    : RailNavPage(
          QStringLiteral("健康助手"), kEntries,
          [](int index) -> QWidget * { return new EmptyPage(kEntries.value(index).label); }, true, parent)
{
}
