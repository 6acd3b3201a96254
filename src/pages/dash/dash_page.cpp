#include "pages/dash/dash_page.h"

#include "i18n/fixed_texts.h"
#include "ui/nested_nav_page.h"

#include <QVBoxLayout>

DashPage::DashPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new EmptyPage(fixedText("经营指标")));
}
