/*
 * Keeps a stack of Services objects through g_services and each object's m_previous. Construction
 * makes the new object current, destruction restores the previous one, and local states are
 * destroyed newest first.
 */
#include "services/services.h"

#include <QtGlobal>

namespace {
Services *g_services = nullptr;
}

Services::Services() : m_previous(g_services)
{
    g_services = this;
}

Services::~Services()
{
    // Later states may refer to earlier ones: they go first.
    while (!m_slots.empty())
        m_slots.pop_back();
    // Only the current object hands over to its predecessor; otherwise g_services is left as it
    // is.
    if (g_services == this)
        g_services = m_previous;
}

Services &Services::to(const char *who)
{
    if (!g_services)
        qFatal("qel-console: %s was used without a Services object (build one in main or in the test)",
               who ? who : "a process service");
    return *g_services;
}

Services *Services::current()
{
    return g_services;
}

void Services::missing(const char *what)
{
    qFatal("qel-console: %s was used before it was registered with the Services object", what);
}
