/*
 * One process-wide window pointer held in a QPointer, so a destroyed window reads as null and
 * setWindow then does nothing. Sizing clamps to the screen's available area, e.g. 1600 x 1000 on a
 * 1280 x 800 area becomes 1280 x 800, centred.
 */
#include "ui/window_util.h"

#include "services/window_events.h"

#include <algorithm>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {
QPointer<QWidget> g_window;
}

void WindowUtil::setMainWindow(QWidget *window)
{
    g_window = window;
}

QWidget *WindowUtil::mainWindow()
{
    return g_window.data();
}

void WindowUtil::setWindow(int width, int height)
{
    QWidget *w = g_window.data();
    if (!w)
        return;
    Qt::WindowStates states = w->windowState();
    // Clearing these states first lets resize and move take effect on a normal window.
    states &= ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized);
    w->setWindowState(states);
    // A screen smaller than the size asked for (a laptop at twice the scale, say) gets a window
    // that fits on it.
    QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    // Without any screen the asked size is used as is and the window is not moved.
    const QRect area = screen ? screen->availableGeometry() : QRect();
    if (area.isValid()) {
        width = std::min(width, area.width());
        height = std::min(height, area.height());
    }
    w->resize(width, height);
    if (area.isValid())
        w->move(area.center() - QPoint(width / 2, height / 2));
    w->show();
    w->raise();
    w->activateWindow();
    // Set on every call, after the window is shown.
    WindowEvents::instance().setPreventClose(true);
}
