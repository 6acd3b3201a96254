/*
 * Holds close callbacks tied to their owners' lifetimes and runs them on notifyClose; the single
 * instance comes from the Services registry.
 */
#include "services/window_events.h"

#include "services/services.h"

WindowEvents &WindowEvents::instance()
{
    return Services::to("WindowEvents").local<WindowEvents>();
}

void WindowEvents::addListener(QObject *owner, std::function<void()> onWindowClose)
{
    m_listeners.append({owner, std::move(onWindowClose)});
}

int WindowEvents::notifyClose()
{
    m_listeners.removeIf([](const Listener &l) { return l.owner.isNull(); });
    // The loop runs over a copy, so a callback that adds listeners does not change it.
    const auto listeners = m_listeners;
    for (const auto &l : listeners)
        if (l.owner)
            l.onClose();
    return int(listeners.size());
}
