/*
 * Keeps a list of live controllers per Services object, which the unsaved-changes guard reads, and
 * sends the window's close button through that guard. Controllers register in the constructor and
 * leave in the destructor. Entries whose QPointer went null are pruned when the list is touched.
 */
#include "controllers/controller.h"

#include "controllers/unsaved_guard.h"
#include "services/services.h"
#include "services/window_events.h"

namespace {

// The controllers of one Services object.
struct LiveControllers {
    QList<QPointer<Controller>> list;

    void prune()
    {
        list.removeIf([](const QPointer<Controller> &c) { return c.isNull(); });
    }
};

} // namespace

Controller::Controller(QObject *parent) : QObject(parent)
{
    if (Services *services = Services::current()) {
        auto &live = services->local<LiveControllers>();
        // Pruning on each registration stops the list from filling up with dead entries.
        live.prune();
        live.list << this;
    }
}

Controller::~Controller()
{
    // find rather than local, so a destructor never creates the list.
    if (Services *services = Services::current())
        if (auto *live = services->find<LiveControllers>())
            live->list.removeAll(this);
}

QList<QPointer<Controller>> Controller::live()
{
    Services *services = Services::current();
    auto *live = services ? services->find<LiveControllers>() : nullptr;
    if (!live)
        return {};
    live->prune();
    return live->list;
}

void Controller::onWindowClose()
{
    // Closing is routed here only when the window intercepts it; otherwise nothing is done.
    if (WindowEvents::instance().isPreventClose())
        closeWindow();
}

QCoro::Task<> Controller::closeWindow()
{
    const bool free = co_await UnsavedGuard::mayLeaveAll();
    // The window stays open when any editor refused or failed to save.
    if (free)
        WindowEvents::instance().destroy();
}

void Controller::listenWindowClose()
{
    WindowEvents::instance().addListener(this, [this] { onWindowClose(); });
}
