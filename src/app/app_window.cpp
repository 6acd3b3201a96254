#include "app/app_window.h"

#include "app/my_app.h"
#include "i18n/fixed_texts.h"
#include "services/window_events.h"
#include "ui/loading_overlay.h"
#include "ui/router.h"
#include "ui/window_util.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QVBoxLayout>

AppWindow::AppWindow(StackNavigator *screens, QWidget *parent) : QWidget(parent), m_screens(screens)
{
    setObjectName(QStringLiteral("appWindow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Each screen sets the window's size itself; the screens' contents do not force a larger one.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(screens);
    m_overlay = new LoadingOverlay(this);

    connect(&WindowEvents::instance(), &WindowEvents::destroyRequested, this, [this] {
        m_destroying = true;
        if (m_inCloseEvent)
            return; // the close event under way accepts
        close();
        QCoreApplication::quit();
    });
    connect(&WindowEvents::instance(), &WindowEvents::sizeRequested, this,
            [](int width, int height) { WindowUtil::setWindow(width, height); });
    // The window's title is the screen's own when it has one ("选择机构"), else the console's.
    connect(screens, &StackNavigator::routeChanged, this, [this] {
        const QWidget *page = m_screens->currentPage();
        const QString own = page ? page->windowTitle() : QString();
        setWindowTitle(own.isEmpty() ? fixedText(MyApp::kTitle) : own);
    });
}

void AppWindow::closeEvent(QCloseEvent *event)
{
    auto &events = WindowEvents::instance();
    if (m_destroying || !events.isPreventClose()) {
        event->accept();
        return;
    }
    // The listening screens answer; with none listening the window simply closes.
    m_inCloseEvent = true;
    if (events.notifyClose() == 0)
        m_destroying = true;
    m_inCloseEvent = false;
    if (!m_destroying) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}
