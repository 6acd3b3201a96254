/*
 * Shows a placeholder merchant editor. It sizes the window to 1600 by 900 and shows a title bar
 * whose only action, close, pops the navigation stack. The stretch below leaves the rest of the
 * page blank.
 */
#include "pages/system/shop_info_placeholder_page.h"

#include "controls/button_flat_widget.h"
#include "i18n/fixed_texts.h"
#include "services/navigation.h"
#include "ui/app_bar_widget.h"
#include "ui/window_util.h"

#include <QVBoxLayout>

ShopInfoPlaceholderPage::ShopInfoPlaceholderPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("shopInfoPage"));
    // Resizes the window every time the page is made; there is no argument to keep the current
    // size.
    WindowUtil::setWindow(1600, 900);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new AppBarWidget(fixedText("商家信息"));
    auto *close = new ButtonFlatWidget(fixedText("关闭"), QStringLiteral("close"), [] { Navigation::to().back(); });
    close->setObjectName(QStringLiteral("closeButton"));
    bar->addAction(close);
    column->addWidget(bar);
    column->addStretch(1);
}
