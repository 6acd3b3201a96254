#include "api/call_transport.h"

#include "utils/runtime_module.h"

#include <QThreadPool>

#include <atomic>
#include <mutex>

namespace {

std::atomic<CallTransport *> g_transport{nullptr};
std::once_flag g_loadOnce;
std::atomic<bool> g_preloadStarted{false};
QString g_loadError; // written once, inside the load

} // namespace

CallTransport *CallTransport::loaded()
{
    return g_transport.load();
}

CallTransport *CallTransport::load(QString *error)
{
    std::call_once(g_loadOnce, [] {
        g_transport.store(static_cast<CallTransport *>(
            loadRuntimeModule(QEL_CALL_TRANSPORT_MODULE, QEL_CALL_TRANSPORT_ENTRY, &g_loadError)));
    });
    CallTransport *transport = g_transport.load();
    if (!transport && error)
        *error = QStringLiteral("the call transport cannot be used: ") + g_loadError;
    return transport;
}

void CallTransport::preload()
{
    if (loaded() || g_preloadStarted.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] { load(nullptr); });
}
