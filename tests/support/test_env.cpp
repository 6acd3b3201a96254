#include "test_env.h"

#include "api/call_transport.h"
#include "api/calls_under_way.h"
#include "i18n/translation.h"
#include "services/net_access.h"
#include "services/token_store.h"

#include <QElapsedTimer>

#include <grpcpp/create_channel.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/byte_buffer.h>
#include <grpcpp/support/slice.h>

#include <chrono>
#include <memory>

QStringList RecordingLoadingView::texts(const QString &kind) const
{
    // Collects the events of one kind in the order they were shown; lastText takes the final entry
    // or an empty string, and has is a plain membership test on the same list.
    QStringList out;
    for (const auto &e : events)
        if (e.kind == kind)
            out << e.text;
    return out;
}

QString RecordingLoadingView::lastText(const QString &kind) const
{
    const QStringList all = texts(kind);
    return all.isEmpty() ? QString() : all.last();
}

bool RecordingLoadingView::has(const QString &kind, const QString &text) const
{
    return texts(kind).contains(text);
}

QCoro::Task<QVariant> RecordingNavigation::toNamed(QString route, QVariantMap args, int id)
{
    moves.append({QStringLiteral("to"), route, args, id, {}});
    // Answers without suspending, and nextResult is not cleared, so every call returns the same
    // value until a test changes it.
    co_return nextResult;
}

void RecordingNavigation::offNamed(const QString &route, const QVariantMap &args, int id)
{
    moves.append({QStringLiteral("off"), route, args, id, {}});
}

void RecordingNavigation::offAllNamed(const QString &route, const QVariantMap &args, int id)
{
    moves.append({QStringLiteral("offAll"), route, args, id, {}});
}

void RecordingNavigation::back(const QVariant &result, int id)
{
    moves.append({QStringLiteral("back"), {}, {}, id, result});
}

TestServices::TestServices(bool realTimings)
{
    Translation::setLanguage(QStringLiteral("zh"));
    Loading::setView(&loading);
    // Uses either the default timings or short fixed ones, so overlay waits take milliseconds in
    // tests.
    Loading::setTimings(realTimings ? Loading::Timings{} : Loading::Timings{5, 20, 5});
    Navigation::setCurrent(&navigation);
}

TestServices::~TestServices()
{
    // Checked first, while the recording view is still installed and still receives
    // setInputBlocked.
    verifyInputFree("when the test's services went");
    // Detached only when still current, so a TestServices built later and still alive keeps its
    // own view and navigation.
    if (Loading::view() == &loading)
        Loading::setView(nullptr);
    if (Navigation::current() == &navigation)
        Navigation::setCurrent(nullptr);
}

bool TestServices::verifyInputFree(const char *where)
{
    // These timings bound the wait below to dismissWaitMs + markDelayMs + 1000 ms.
    const Loading::Timings t = Loading::timings();
    QElapsedTimer clock;
    clock.start();
    // Scopes that ended are in their dismiss wait; scopes still alive never will be.
    while (Loading::busyScopes() > 0 && clock.elapsed() < t.dismissWaitMs + t.markDelayMs + 1000)
        QTest::qWait(10);
    // Input counts as free only when both the loading service and the recording view report it
    // unblocked.
    const bool free = !Loading::inputBlocked() && !loading.blocked;
    if (!free) {
        const QByteArray message = QByteArray("input is still blocked ") + (where ? where : "") +
                                   ": a busy scope never ended (" + QByteArray::number(Loading::busyScopes()) +
                                   " alive)";
        // Inside a test function the failure goes to that test; outside one, as for the services
        // made in main, it is only a warning.
        if (QTest::currentTestFunction())
            QTest::qFail(message.constData(), __FILE__, __LINE__);
        else
            qWarning("%s", message.constData());
    }
    return free;
}

namespace {

// gRPC runs callback calls of every channel and server in the process on one shared completion
// queue with threads of its own, made with the first user and torn down with the last; the
// library's teardown of that queue now and then frees it twice. One channel that has made a
// callback call holds the queue until the program ends, so that it is never torn down.
std::shared_ptr<grpc::Channel> holdCallbackQueue()
{
    auto channel = grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials());
    struct Call {
        grpc::ClientContext context;
        grpc::ByteBuffer request;
        grpc::ByteBuffer response;
    };
    auto call = std::make_shared<Call>();
    grpc::Slice empty(std::string{});
    call->request = grpc::ByteBuffer(&empty, 1);
    // The one-second deadline ends the call quickly, and the callback then drops the shared Call,
    // which keeps the context and buffers alive until that point.
    call->context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(1));
    grpc::GenericStub stub(channel);
    stub.UnaryCall(&call->context, "/qel.Hold/Hold", grpc::StubOptions(), &call->request, &call->response,
                   [call](grpc::Status) mutable { call.reset(); });
    return channel;
}

} // namespace

int qelTestExec(QObject *test, int argc, char **argv)
{
    // Reachable until the end, never destroyed.
    static const auto *queueHolder = new std::shared_ptr<grpc::Channel>(holdCallbackQueue());
    Q_UNUSED(queueHolder);
    const int failures = QTest::qExec(test, argc, argv);
    // Coroutines still awaiting an answer are resumed and end before the program does.
    if (!QTest::qWaitFor([] { return rpc_detail::callsUnderWay() == 0; }, 10000))
        qWarning("calls still under way 10 s after the last test");
    // Objects queued with deleteLater are destroyed here, before the blocked-input check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Whatever the test functions left blocked fails the program.
    const bool free = !Loading::inputBlocked();
    if (!free)
        qWarning("input is still blocked after the last test: a busy scope never ended");
    // Blocked input adds one failure: two failed tests plus blocked input give 3.
    return failures + (free ? 0 : 1);
}

TestEnv::TestEnv(FakeBackend *backend, bool realTimings) : base(realTimings)
{
    settings.signingKey = QString::fromLatin1(kSigningKey);
    if (backend) {
        settings.host = backend->host();
        settings.port = backend->port();
        settings.caFile = backend->caFile();
    }
    settings.publicUrl = QStringLiteral("https://media.test");
    init();
}

TestEnv::TestEnv(const AppSettings &backendSettings, bool realTimings) : base(realTimings), settings(backendSettings)
{
    init();
}

void TestEnv::init()
{
    // The order matters: storage comes first, the header and channel read the settings, and config
    // and session are built on storage and header.
    AppSettings::setCurrent(settings);

    storage = std::make_unique<Storage>(path(QStringLiteral("preferences.ini")),
                                        std::make_unique<FileTokenStore>(path(QStringLiteral("token"))));
    runTask(storage->init());
    Storage::setCurrent(storage.get());

    header = std::make_unique<Header>(settings.signingKey);
    runTask(header->init(0, QString()));
    Header::setCurrent(header.get());

    GrpcChanel::Options options;
    options.host = settings.host;
    options.port = settings.port;
    options.caFile = settings.caFile;
    // Converts megabytes to bytes: a limit of 4 becomes 4 << 20 = 4194304.
    options.maxAnswerBytes = settings.maxAnswerMb << 20;
    options.callTimeoutMs = settings.callTimeoutMs;
    options.exportTimeoutMs = settings.exportTimeoutMs;
    chanel = std::make_unique<GrpcChanel>(options);
    GrpcChanel::setCurrent(chanel.get());
    if (loadTransport) {
        QString error;
        // A transport that fails to load stops the whole run with its error message.
        if (!CallTransport::load(&error) || !NetAccess::loadNow(&error))
            qFatal("%s", qPrintable(error));
    }

    config = std::make_unique<Config>(*storage, false);
    Config::setCurrent(config.get());
    config->onInit();

    session = std::make_unique<Session>(*storage, *header);
    Session::setCurrent(session.get());
}

TestEnv::~TestEnv()
{
    base.verifyInputFree("when the test environment went");
    if (Session::current() == session.get())
        Session::setCurrent(nullptr);
    session.reset();
    Config::setCurrent(nullptr);
    GrpcChanel::setCurrent(nullptr);
    Header::setCurrent(nullptr);
    Storage::setCurrent(nullptr);
}
