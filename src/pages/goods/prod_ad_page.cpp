#include "pages/goods/prod_ad_page.h"

#include "i18n/fixed_texts.h"
#include "pages/goods/prod_tab_bar.h"
#include "ui/app_bar_widget.h"

#include <QVBoxLayout>

ProdAdPage::ProdAdPage(GoodsInfoController *editor, QWidget *parent) : PageWidget(parent)
{
    Q_UNUSED(editor)
    setObjectName(QStringLiteral("prod_ad_page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(prodTabBar(fixedText("推广")));
    column->addStretch(1);
}
