#include "controllers/controller.h"

#include "services/window_events.h"

void Controller::onWindowClose()
{
    if (WindowEvents::instance().isPreventClose())
        WindowEvents::instance().destroy();
}

void Controller::listenWindowClose()
{
    WindowEvents::instance().addListener(this, [this] { onWindowClose(); });
}
