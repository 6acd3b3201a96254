/*
 * Backs CallTransport's static accessors with one RuntimeModule for the transport library, so
 * loaded, load and preload all share a single load state.
 */
#include "api/call_transport.h"

#include "utils/runtime_module.h"

namespace {

RuntimeModule g_transportModule(QEL_CALL_TRANSPORT_MODULE, QEL_CALL_TRANSPORT_ENTRY, "the call transport");

} // namespace

CallTransport *CallTransport::loaded()
{
    return static_cast<CallTransport *>(g_transportModule.loaded());
}

CallTransport *CallTransport::load(QString *error)
{
    auto *transport = static_cast<CallTransport *>(g_transportModule.load());
    // The reason is written only on failure, and only when the caller passed somewhere to put it.
    if (!transport && error)
        *error = g_transportModule.failure();
    return transport;
}

void CallTransport::preload()
{
    g_transportModule.preload();
}
