#include "pages/dash/dash_page.h"

#include "app/nested_nav_page.h"

#include <QVBoxLayout>

DashPage::DashPage(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new EmptyPage(QStringLiteral("经营指标")));
}
