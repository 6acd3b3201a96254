/*
 * Builds the app bar for the project editor's tabs: theme look, light green background, no
 * automatic back.
 */
#include "pages/goods/prod_tab_bar.h"

#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"

AppBarWidget *prodTabBar(const QString &title)
{
    auto *bar = new AppBarWidget(title, AppBarWidget::Look::theme);
    bar->setAutomaticBack(false);
    bar->setBackground(&AppColors::lightGreen);
    return bar;
}
