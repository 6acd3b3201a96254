/*
 * Hosts a StackNavigator that fills the page, registers it with the current navigation when that
 * is a Router, and opens "/index" at construction. EmptyPage is a blank placeholder, with an app
 * bar only when a title is given.
 */
#include "ui/nested_nav_page.h"

#include "ui/app_bar_widget.h"

#include <QVBoxLayout>

NestedNavPage::NestedNavPage(int id, PageFactory routes, QWidget *parent)
    : QWidget(parent), m_navigator(new StackNavigator(id, std::move(routes)))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
    // dynamic_cast yields null when the current navigation is not a Router, and then the navigator
    // is not registered.
    if (auto *router = dynamic_cast<Router *>(Navigation::current()))
        router->registerNavigator(m_navigator);
    // The route opens at construction, so the page shows its index without the caller navigating.
    m_navigator->replaceAll(QStringLiteral("/index"), {});
}

EmptyPage::EmptyPage(const QString &title, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!title.isEmpty())
        layout->addWidget(new AppBarWidget(title));
    layout->addStretch(1);
}
