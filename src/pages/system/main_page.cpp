#include "pages/system/main_page.h"

#include "pages/system/main_app_bar.h"
#include "pages/system/main_controller.h"
#include "pages/system/navi_rail.h"
#include "services/session.h"
#include "ui/window_util.h"

#include <QVBoxLayout>

MainController *MainBinding::dependencies(QObject *owner)
{
    return new MainController(owner);
}

MainPage::MainPage(const QVariantMap &args, QWidget *parent) : PageWidget(parent)
{
    setObjectName(QStringLiteral("mainPage"));
    auto *controller = MainBinding::dependencies(this);
    setController(controller);
    // Without a signed-in user the controller sends the window to the sign-in screen at once: the
    // window is neither sized nor shown for that moment, and the title bar and sections not built.
    if (!Session::to().isLogin()) {
        makeReady();
        return;
    }
    if (!args.value(QStringLiteral("keepSize")).toBool())
        WindowUtil::setWindow(1600, 900);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_appBar = new MainAppBar(controller);
    column->addWidget(m_appBar);
    m_rail = new NaviRail(controller, MainController::sectionsFor(Session::to().sid()));
    column->addWidget(m_rail, 1);
    if (args.contains(QStringLiteral("section")))
        m_rail->select(args.value(QStringLiteral("section")).toInt());
}

QVariantMap MainPage::keptOnRebuild() const
{
    QVariantMap kept{{QStringLiteral("keepSize"), true}};
    if (m_rail)
        kept.insert(QStringLiteral("section"), m_rail->currentIndex());
    return kept;
}

MainController *MainPage::mainController() const
{
    return static_cast<MainController *>(controller());
}

void MainPage::redraw(const QStringList &ids)
{
    if (m_appBar && (ids.isEmpty() || ids.contains(QStringLiteral("main"))))
        m_appBar->refresh();
}
