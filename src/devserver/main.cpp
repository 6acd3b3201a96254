// qel-devserver: a local backend that speaks the console's whole protocol over TLS, with an HTTPS
// object store, SQLite storage and an optional demo seed.
#include "archive.h"
#include "crypto.h"
#include "data_dir.h"
#include "demo_seed.h"
#include "log.h"
#include "options.h"
#include "routes.h"
#include "schema.h"
#include "web_server.h"

#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <pthread.h>
#include <thread>

using namespace devserver;

namespace {

// Reports on stderr, closes the log file and gives exit status 1 for main to return.
int fail(const std::string &message)
{
    std::fprintf(stderr, "qel-devserver: %s\n", message.c_str());
    Log::closeFile();
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    // SIGINT and SIGTERM are taken by the main thread alone (sigwait below); every thread made
    // later inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // With SIGPIPE ignored, writing to a socket the peer has closed returns an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    std::string error;
    const auto options = parseOptions(argc, argv, &error);
    if (!options) {
        // parseOptions reports --help as failure with an empty error: usage goes to stdout with
        // status 0, while real errors go to stderr with status 2.
        if (error.empty()) {
            std::fputs(usage().c_str(), stdout);
            return 0;
        }
        std::fprintf(stderr, "qel-devserver: %s\n\n%s", error.c_str(), usage().c_str());
        return 2;
    }

    // Pictures and documents are drawn without any display. Qt wants a private runtime folder; when
    // the session has none, one in the data folder will do.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const std::filesystem::path runtime = std::filesystem::absolute(options->dataDir) / ".runtime";
        std::error_code ec;
        std::filesystem::create_directories(runtime, ec);
        // The folder is made owner-only (0700); XDG_RUNTIME_DIR is set only when both creating it
        // and setting permissions left no error in ec.
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                     ec);
        if (!ec)
            qputenv("XDG_RUNTIME_DIR", runtime.c_str());
    }
    // Qt is shown only the program name, so it never reads the server's own flags; qtArgc must
    // outlive app because QGuiApplication holds on to argc.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    auto dir = openDataDir(*options, &error);
    if (!dir)
        return fail(error);
    // The log file lives in the data folder, so failures before this point reach stderr only.
    Log::openFile(dir->logFile());
    if (!options->superAdmin.empty())
        saveSuperAdmin(*dir, options->superAdmin);

    try {
        Db db(dir->dbFile());
        ensureSchema(db);
        ObjectStore store(dir->objectsDir(), dir->storageKey);
        // The last field is the hash of a random 16-byte hex password whose plain text is never
        // kept.
        Backend backend{db,
                        store,
                        ServerConfig{dir->signingKey, dir->tokenSecret, dir->superAdmin, options->tokenTtl},
                        {},
                        crypto::hashPassword(crypto::toHex(crypto::randomBytes(16)))};
        // The lambda holds backend by reference, so it is valid only while backend lives in this
        // try block.
        backend.writeArchive = [&backend](int64_t requId) { writeArchive(backend, requId); };

        WebServer web(store, dir->certFile().string(), dir->keyFile().string());
        // bind reports the port actually bound, which differs from the option when port 0 was
        // asked for, and 0 on failure.
        const int webPort = web.bind(options->web.host, options->web.port);
        if (webPort == 0)
            return fail("cannot listen on " + options->web.text() + " (web)");
        const std::string webHost = servesLocalhost(options->web.host) ? "localhost" : options->web.host;
        const std::string publicUrl =
            !options->publicUrl.empty() ? options->publicUrl : "https://" + Endpoint{webHost, webPort}.text();
        // Set before seeding and serving, since every public link is built from this base.
        store.setPublicBase(publicUrl);

        // Seeding runs only on a data folder created by this start, never on an existing one.
        if (dir->created && options->seed == "demo") {
            Log::line("seeding demo data");
            if (!seedDemo(backend, *dir, &error))
                return fail("demo seed failed: " + error + " (remove " + dir->root.string() + " and start again)");
            // An account named on the command line stays the super-administrator.
            if (!options->superAdmin.empty())
                saveSuperAdmin(*dir, options->superAdmin);
            // The config copied dir->superAdmin at construction, so it is refreshed after the seed
            // and the repeated save may have changed it.
            backend.config.superAdmin = dir->superAdmin;
        }

        upkeepArchives(backend);

        Router router;
        addAllRoutes(router);
        // Password hashing gets half the processors, so the other calls keep the rest.
        const int hashers = std::max(1, int(std::thread::hardware_concurrency()) / 2);
        RpcServer rpc(backend, router, options->workers, hashers);
        // Like bind, start returns the bound port, or 0 on failure.
        const int grpcPort = rpc.start(options->grpc.text(), dir->serverCertPem, dir->serverKeyPem);
        if (grpcPort == 0)
            return fail("cannot listen on " + options->grpc.text() + " (gRPC)");
        // The web server starts only once gRPC is listening, so a gRPC failure returns before it
        // ever serves.
        web.start();

        // Written only after both listeners are up, so the console file holds the real gRPC port
        // and public URL.
        ConsoleIni ini;
        ini.host = servesLocalhost(options->grpc.host) ? "localhost" : options->grpc.host;
        ini.port = grpcPort;
        ini.publicUrl = publicUrl;
        ini.defaultAccount = dir->superAdmin;
        if (!writeConsoleIni(*dir, ini, &error))
            return fail(error);

        Log::line("qel-devserver ready grpc=" + Endpoint{options->grpc.host, grpcPort}.text() + " web=" +
                  Endpoint{options->web.host, webPort}.text() + " public=" + publicUrl + " data=" + dir->root.string());

        int received = 0;
        // Works because SIGINT and SIGTERM are blocked in every thread, so they stay pending until
        // this call takes one.
        sigwait(&stopSignals, &received);
        Log::line(std::string("stopping on ") + (received == SIGINT ? "SIGINT" : "SIGTERM"));
        rpc.stop();
        web.stop();
        Log::line("stopped");
    } catch (const std::exception &e) {
        // By the time the handler runs, unwinding has already destroyed every object made inside
        // the try block.
        return fail(e.what());
    }
    Log::closeFile();
    return 0;
}
