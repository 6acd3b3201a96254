#include "services/window_events.h"

WindowEvents &WindowEvents::instance()
{
    static WindowEvents *events = new WindowEvents;
    return *events;
}

void WindowEvents::addListener(QObject *owner, std::function<void()> onWindowClose)
{
    m_listeners.append({owner, std::move(onWindowClose)});
}

int WindowEvents::notifyClose()
{
    m_listeners.removeIf([](const Listener &l) { return l.owner.isNull(); });
    const auto listeners = m_listeners;
    for (const auto &l : listeners)
        if (l.owner)
            l.onClose();
    return int(listeners.size());
}
