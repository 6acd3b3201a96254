/*
 * Builds the publishing rail with four entries and a factory that creates each page when its index
 * is asked for: 0 banners, 1 categories, 2 Quick2Page, and any other index Quick8Page. The flag
 * passed to RailNavPage comes from the session's hall right.
 */
#include "pages/pub/hall_nav_page.h"

#include "i18n/fixed_texts.h"
#include "pages/pub/ad_slot_page.h"
#include "pages/pub/cata_page.h"
#include "services/session.h"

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
          [](int index) -> QWidget * {
              switch (index) {
              case 0:
                  return new BannerPage;
              case 1:
                  return new CataPage;
              case 2:
                  return new Quick2Page;
              default:
                  return new Quick8Page;
              }
          },
          Session::to().hasAcl(QelMods::hall), parent)
{
}
