/*
 * Puts the console's real navigation under an end-to-end test. The constructor makes a Router the
 * current Navigation in place of the one in use, registers one top-level StackNavigator holding
 * the app's pages with it, and shows it. The destructor undoes this in reverse order. openMain
 * fills the stack with "/", and section then drives the main page's rail by mouse clicks, so
 * openMain has to come first. devWorkAs signs a demo account in, logs the session in with it and
 * chooses a shop.
 */
#include "console_window.h"

#include "devserver_fixture.h"
#include "task_runner.h"
#include "test_env.h"

#include "app/app_pages.h"
#include "controls/rail_widget.h"
#include "controls/surface_button.h"
#include "pages/system/main_page.h"
#include "pages/system/navi_rail.h"
#include "services/session.h"
#include "ui/focus_rule.h"
#include "ui/router.h"

#include <QtTest>

ConsoleWindow::ConsoleWindow(QSize size)
    : m_router(std::make_unique<Router>()), m_screens(std::make_unique<StackNavigator>(0, appPages())),
      m_previous(Navigation::current())
{
    Navigation::setCurrent(m_router.get());
    FocusRule::install();
    m_router->registerNavigator(m_screens.get());
    m_screens->resize(size);
    m_screens->show();
}

ConsoleWindow::~ConsoleWindow()
{
    // The pages go first, while the router still exists. The previous Navigation is then restored
    // before the router is freed, so the current navigation never points at a freed router.
    m_screens.reset();
    Navigation::setCurrent(m_previous);
    m_router.reset();
}

StackNavigator *ConsoleWindow::navigator(int id) const
{
    return m_router->navigator(id);
}

MainPage *ConsoleWindow::openMain()
{
    // replaceAll drops any pages already on the stack, so the main page is the only one on it.
    m_screens->replaceAll(QStringLiteral("/"), {});
    return qobject_cast<MainPage *>(m_screens->currentPage());
}

QWidget *ConsoleWindow::section(const QString &label)
{
    auto *main = qobject_cast<MainPage *>(m_screens->currentPage());
    if (!main || !main->naviRail())
        return nullptr;
    NaviRail *rail = main->naviRail();
    for (int i = 0; i < rail->sections().size(); ++i)
        if (rail->sections()[i].label == label) {
            // Clicked like a user would, then whatever section became current is returned, which
            // may be the empty area for a section the user may not open.
            QTest::mouseClick(rail->rail()->entryButton(i), Qt::LeftButton);
            return rail->currentSection();
        }
    return nullptr;
}

QString devWorkAs(TestEnv &env, const DevServer &server, const QString &role, qint64 sid)
{
    quser::Profile profile;
    QString token;
    const QString problem = devSignInAs(env, server, role, &profile, &token);
    if (!problem.isEmpty())
        return problem;
    runTask(env.session->login(profile, token));
    qshop::ShopInfo shop;
    shop.set_id(sid);
    // The shop carries only its id; setShop is what loads the rights for that merchant.
    runTask(env.session->setShop(shop));
    return {};
}
