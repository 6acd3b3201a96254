#pragma once

#include <QString>

#include <atomic>
#include <mutex>

// Some libraries are needed late or seldom (the call transport with gRPC and OpenSSL, the HTTP
// client, the spreadsheet writer), so they live in modules of ours that are loaded when first
// needed instead of before the first window. A module lies beside the library that holds this
// code; it stays loaded for the rest of the process.

// Loads the module `file` and calls its entry point `entry` (a function without arguments returning
// a pointer); null with the reason in *error when either fails. Blocks for the load: not for the GUI
// thread.
void *loadRuntimeModule(const char *file, const char *entry, QString *error);

// One module's entry, loaded once per process. Declare one per module at namespace scope.
class RuntimeModule
{
public:
    // `what` names the module's purpose in failures ("the HTTP client").
    constexpr RuntimeModule(const char *file, const char *entry, const char *what)
        : m_file(file), m_entry(entry), m_what(what)
    {
    }
    RuntimeModule(const RuntimeModule &) = delete;
    RuntimeModule &operator=(const RuntimeModule &) = delete;

    // Loads the module the first time (waits for a load under way); null when it cannot be loaded.
    // Blocks: not for the GUI thread.
    void *load();
    // The entry once loaded, else null; never waits.
    void *loaded() const { return m_result.load(); }
    // Whether a load has ended, with or without success.
    bool loadDone() const { return m_done.load(); }
    // Starts loading on a worker thread, unless done or under way.
    void preload();
    // Why the load failed, in a sentence naming the module's purpose. Only after loadDone().
    QString failure() const;

private:
    const char *m_file;
    const char *m_entry;
    const char *m_what;
    std::atomic<void *> m_result{nullptr};
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_preloadStarted{false};
    std::once_flag m_once;
    QString m_error; // written once, inside the load
};
