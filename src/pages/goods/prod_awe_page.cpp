#include "pages/goods/prod_awe_page.h"

#include "i18n/fixed_texts.h"
#include "pages/goods/prod_tab_bar.h"
#include "ui/app_bar_widget.h"

#include <QVBoxLayout>

ProdAwePage::ProdAwePage(GoodsInfoController *editor, QWidget *parent) : PageWidget(parent)
{
    Q_UNUSED(editor)
    setObjectName(QStringLiteral("prod_awe_page"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(prodTabBar(fixedText("用户下单前，须先填报该项，可不设置")));
    column->addStretch(1);
}
