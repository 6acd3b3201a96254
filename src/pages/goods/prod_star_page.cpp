#include "pages/goods/prod_star_page.h"

#include "i18n/fixed_texts.h"
#include "pages/goods/prod_tab_bar.h"
#include "ui/app_bar_widget.h"

#include <QVBoxLayout>

ProdStarPage::ProdStarPage(GoodsInfoController *editor, QWidget *parent) : PageWidget(parent)
{
    Q_UNUSED(editor)
    setObjectName(QStringLiteral("prod_star_page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(prodTabBar(fixedText("用户评价")));
    column->addStretch(1);
}
