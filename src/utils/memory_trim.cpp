#include "utils/memory_trim.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace MemoryTrim {

namespace {
std::atomic<bool> g_pending{false};
} // namespace

void release()
{
#if defined(__GLIBC__)
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || g_pending.exchange(true))
        return;
    // Deleted later, the screen's widgets are gone once the events now waiting have run.
    QTimer::singleShot(0, app, [] {
        QThreadPool::globalInstance()->start([] {
            g_pending = false;
            malloc_trim(0);
        });
    });
#endif
}

} // namespace MemoryTrim
