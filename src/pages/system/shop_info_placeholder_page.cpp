#include "pages/system/shop_info_placeholder_page.h"

#include "app/app_bar_widget.h"
#include "app/window_util.h"
#include "controls/button_flat_widget.h"
#include "services/navigation.h"

#include <QVBoxLayout>

ShopInfoPlaceholderPage::ShopInfoPlaceholderPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("shopInfoPage"));
    WindowUtil::setWindow(1600, 900);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *bar = new AppBarWidget(QStringLiteral("商家信息"));
    auto *close =
        new ButtonFlatWidget(QStringLiteral("关闭"), QStringLiteral("close"), [] { Navigation::to().back(); });
    close->setObjectName(QStringLiteral("closeButton"));
    bar->addAction(close);
    column->addWidget(bar);
    column->addStretch(1);
}
