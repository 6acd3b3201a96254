/*
 * Hands out one HTTP client per Services object and loads the client's module on a worker thread
 * the first time it is needed. withClient runs a use at once when the load is done and nothing is
 * queued. Otherwise it appends the use to NetState's pending queue and asks for the load. askLoad
 * posts runPending back to the application thread, which drains the queue in order and builds the
 * client through clientOf. send wraps this in two awaiters: ClientReady waits for the client
 * through withClient, and TransferDone starts a GET or PUT and resumes when its finished handler
 * fires.
 */
#include "services/net_access.h"

#include "services/app_settings.h"
#include "services/services.h"
#include "utils/runtime_module.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>

#include <coroutine>
#include <deque>

namespace {

// A namespace-level global, so its load state is shared by every Services object, while the client
// and the queue live in each Services' NetState.
RuntimeModule g_httpModule(QEL_HTTP_MODULE, QEL_HTTP_ENTRY, "the HTTP client");

HttpLibrary *loadedLibrary()
{
    return static_cast<HttpLibrary *>(g_httpModule.loaded());
}

struct PendingUse {
    QPointer<QObject> context;
    bool hasContext = false;
    NetAccess::Use use;
};

// One per Services: the client, and the uses waiting for the module.
struct NetState {
    QObject anchor; // the load's answer is dropped once this state is gone
    std::unique_ptr<HttpClient> client;
    QString cacheDir;
    QString trustedCaFile; // the ca_file the client trusts
    bool loadAsked = false;
    std::deque<PendingUse> pending;
};

NetState &state()
{
    return Services::to("NetAccess").local<NetState>();
}

// Makes the client on the first call with the cache directory and the current ca_file. Later calls
// pass the ca_file again only when the settings changed it, so a new ca_file takes effect at the
// next use without building a new client.
HttpClient &clientOf(NetState &s, HttpLibrary &library)
{
    const QString caFile = AppSettings::current().caFile;
    if (!s.client) {
        s.client = library.createClient();
        s.client->setCacheDirectory(NetAccess::cacheDirectory());
        s.client->setTrustedCaFile(caFile);
        s.trustedCaFile = caFile;
    } else if (s.trustedCaFile != caFile) {
        s.client->setTrustedCaFile(caFile);
        s.trustedCaFile = caFile;
    }
    return *s.client;
}

// Runs the waiting uses in the order asked, once the load is done.
void runPending()
{
    NetState &s = state();
    HttpLibrary *library = loadedLibrary();
    // The failure text is read once for the whole batch and each use gets the same client or the
    // same reason.
    const QString error = library ? QString() : g_httpModule.failure();
    while (!s.pending.empty()) {
        // Taken off the queue before the call, so a use that calls withClient again either runs at
        // once (queue empty) or is appended and run later in this same loop, keeping the order
        // asked.
        PendingUse next = std::move(s.pending.front());
        s.pending.pop_front();
        // A use whose context object was destroyed is dropped, while a use given no context always
        // runs.
        if (next.hasContext && !next.context)
            continue;
        next.use(library ? &clientOf(s, *library) : nullptr, error);
    }
}

void askLoad(NetState &s)
{
    // At most one worker is started per NetState; a state belonging to a newer Services asks
    // again.
    if (s.loadAsked)
        return;
    s.loadAsked = true;
    // The posted answer checks anchor, a QObject inside this NetState, so a load that finishes
    // after its Services was destroyed does not drain the queue of another Services.
    QPointer<QObject> anchor(&s.anchor);
    QThreadPool::globalInstance()->start([anchor] {
        g_httpModule.load();
        // Without an application instance no answer is posted and the pending uses stay queued.
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [anchor] {
                    if (anchor)
                        runPending();
                },
                Qt::QueuedConnection);
    });
}

// Resumes the awaiting coroutine with the client (or null and the reason).
struct ClientReady {
    // guard becomes withClient's context: if the awaiting frame and its guard are destroyed first,
    // the queued use is skipped and the handle is not resumed.
    explicit ClientReady(QObject *contextGuard) : guard(contextGuard) {}

    QObject *guard;
    HttpClient *client = nullptr;
    QString error;
    bool inside = false;
    bool doneInside = false;

    bool await_ready() const noexcept { return false; }
    // inside and doneInside cover withClient calling back before it returns: the callback then
    // only records the result and await_suspend returns false, so the coroutine goes on without
    // suspending. A later callback resumes the handle itself.
    bool await_suspend(std::coroutine_handle<> handle)
    {
        inside = true;
        NetAccess::withClient(guard, [this, handle](HttpClient *c, const QString &e) {
            client = c;
            error = e;
            if (inside)
                doneInside = true;
            else
                handle.resume();
        });
        inside = false;
        return !doneInside;
    }
    HttpClient *await_resume() const noexcept { return client; }
};

// Starts the transfer and resumes the awaiting coroutine when it is done.
struct TransferDone {
    TransferDone(HttpClient &c, NetAccess::Request &r) : client(c), request(r) {}

    HttpClient &client;
    NetAccess::Request &request;
    std::unique_ptr<HttpTransfer> transfer;

    bool await_ready() const noexcept { return false; }
    // Any finished handler the caller set is replaced here. The other handlers are moved into the
    // transfer, and an empty contentType selects GET, any other PUT with the body.
    void await_suspend(std::coroutine_handle<> handle)
    {
        // Transfers always end after the call that starts them has returned.
        request.handlers.finished = [handle] { handle.resume(); };
        if (request.contentType.isEmpty())
            transfer = client.get(request.url, request.stallMs, std::move(request.handlers));
        else
            transfer = client.put(request.url, request.body, request.contentType, request.stallMs,
                                  std::move(request.handlers));
    }
    // The caller owns the transfer once the await ends.
    std::unique_ptr<HttpTransfer> await_resume() noexcept { return std::move(transfer); }
};

} // namespace

void NetAccess::withClient(QObject *context, Use use)
{
    NetState &s = state();
    // Runs at once only with nothing queued, so a new use never overtakes waiting ones, even in
    // the gap between the load finishing and runPending running.
    if (s.pending.empty() && g_httpModule.loadDone()) {
        HttpLibrary *library = loadedLibrary();
        use(library ? &clientOf(s, *library) : nullptr, library ? QString() : g_httpModule.failure());
        return;
    }
    // hasContext tells "no context given" from "context destroyed", since both leave a null
    // QPointer.
    s.pending.push_back(PendingUse{QPointer<QObject>(context), context != nullptr, std::move(use)});
    askLoad(s);
}

QCoro::Task<std::unique_ptr<HttpTransfer>> NetAccess::send(Request request, QString *error)
{
    QObject guard; // a wait for the module ends with this frame
    HttpClient *client = co_await ClientReady(&guard);
    if (!client) {
        // The reason is read from the module again, because the awaiter keeps only the client.
        if (error)
            *error = g_httpModule.failure();
        co_return std::unique_ptr<HttpTransfer>();
    }
    std::unique_ptr<HttpTransfer> transfer = co_await TransferDone(*client, request);
    co_return transfer;
}

void NetAccess::preload()
{
    g_httpModule.preload();
}

bool NetAccess::loadNow(QString *error)
{
    if (g_httpModule.load())
        return true;
    if (error)
        *error = g_httpModule.failure();
    return false;
}

bool NetAccess::isWebUrl(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

void NetAccess::setCacheDirectory(const QString &dir)
{
    NetState &s = state();
    // Kept for a client made later, and applied at once to a client that already exists.
    s.cacheDir = dir;
    if (s.client)
        s.client->setCacheDirectory(dir);
}

QString NetAccess::cacheDirectory()
{
    NetState &s = state();
    // Worked out on first read and stored, so a setCacheDirectory call made before first use takes
    // precedence.
    if (s.cacheDir.isEmpty())
        s.cacheDir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/pictures");
    return s.cacheDir;
}
