/*
 * Builds the health-assistant section as a rail with two entries. Its page factory returns the
 * symptom page for index 0 and the checkup-template page for any other index.
 */
#include "pages/ai/ai_nav_page.h"

#include "i18n/fixed_texts.h"
#include "pages/ai/ai_body_page.h"
#include "pages/ai/ai_check_page.h"

namespace {
QList<RailWidget::Entry> entries()
{
    return {
        {QStringLiteral("coronavirus"), fixedText("症状题库")},
        {QStringLiteral("checklist"), fixedText("体检模板")},
    };
}
} // namespace

AiNavPage::AiNavPage(QWidget *parent)
    : RailNavPage(
          fixedText("健康助手"), entries(),
          [](int index) -> QWidget * {
              if (index == 0)
                  return new AiBodyPage;
              return new AiCheckPage;
          },
          true, parent)
{
}
