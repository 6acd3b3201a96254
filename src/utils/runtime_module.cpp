/*
 * Finds a shared module beside the binary that holds this code, opens it with dlopen and calls its
 * entry function for an object pointer. RuntimeModule wraps this so the load runs once per
 * process. Blocking load() calls and a background preload() share that one load, and the result
 * and completion flag are published through atomics.
 */
#include "utils/runtime_module.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <dlfcn.h>

void *loadRuntimeModule(const char *file, const char *entry, QString *error)
{
    Dl_info info{};
    QString folder;
    // dladdr on a function of this library names the file containing it, so the module is looked
    // up in that file's folder rather than in the working directory.
    if (dladdr(reinterpret_cast<void *>(&loadRuntimeModule), &info) != 0 && info.dli_fname)
        folder = QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(file);
    const auto failed = [error](const QString &reason) -> void * {
        if (error)
            *error = reason;
        return nullptr;
    };
    // RTLD_NOW resolves every symbol at open, so a module with unresolved symbols fails here
    // rather than at a later call. RTLD_LOCAL keeps its symbols out of global lookup.
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *reason = dlerror();
        return failed(QStringLiteral("the module %1 cannot be loaded (%2)")
                          .arg(QString::fromLatin1(file), reason ? QString::fromLocal8Bit(reason) : path));
    }
    using Entry = void *(*)();
    auto function = reinterpret_cast<Entry>(dlsym(handle, entry));
    // A missing entry symbol and an entry that returns null both end in the same "not usable"
    // failure.
    void *result = function ? function() : nullptr;
    if (!result)
        return failed(QStringLiteral("the module %1 is not usable (no %2)").arg(path, QString::fromLatin1(entry)));
    return result;
}

void *RuntimeModule::load()
{
    // call_once makes concurrent callers wait until the first load ends. m_error is written inside
    // it, before m_done turns true.
    std::call_once(m_once, [this] {
        m_result.store(loadRuntimeModule(m_file, m_entry, &m_error));
        m_done.store(true);
    });
    return m_result.load();
}

void RuntimeModule::preload()
{
    // exchange lets only the first caller queue a worker task, even when two threads call
    // preload() at once.
    if (m_done.load() || m_preloadStarted.exchange(true))
        return;
    QThreadPool::globalInstance()->start([this] { load(); });
}

QString RuntimeModule::failure() const
{
    return QString::fromLatin1(m_what) + QStringLiteral(" cannot be used: ") + m_error;
}
