#include "pages/goods/prod_pub_page.h"

#include "i18n/fixed_texts.h"
#include "pages/goods/prod_tab_bar.h"
#include "ui/app_bar_widget.h"

#include <QVBoxLayout>

ProdPubPage::ProdPubPage(GoodsInfoController *editor, QWidget *parent) : PageWidget(parent)
{
    Q_UNUSED(editor)
    setObjectName(QStringLiteral("prod_pub_page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(prodTabBar(fixedText("发布")));
    column->addStretch(1);
}
