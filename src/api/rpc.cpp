#include "api/rpc.h"

#include "api/call_transport.h"
#include "api/calls_under_way.h"
#include "api/grpc_chanel.h"
#include "services/services.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <atomic>

#include <google/protobuf/message.h>

namespace {

// Metadata keys are lower-case letters, digits, '-', '_' and '.'; plain values are printable ASCII.
bool legalKey(const std::string &key)
{
    if (key.empty())
        return false;
    for (const char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'))
            return false;
    return true;
}

bool legalValue(const std::string &value)
{
    for (const unsigned char c : value)
        if (c < 0x20 || c >= 0x7f)
            return false;
    return true;
}

QString metadataProblem(const CallMetadata &metadata)
{
    for (const auto &[key, value] : metadata) {
        if (!legalKey(key))
            return QStringLiteral("the call metadata key \"%1\" is not allowed").arg(QString::fromStdString(key));
        if (!legalValue(value)) {
            if (key == "gateway-token")
                return QStringLiteral("the stored sign-in token holds characters that cannot be sent; sign in again");
            return QStringLiteral("the call metadata \"%1\" holds characters that cannot be sent")
                .arg(QString::fromStdString(key));
        }
    }
    return {};
}

std::atomic<int> g_callsUnderWay{0};

void resumeOnGuiThread(std::shared_ptr<rpc_detail::CallState> state, std::coroutine_handle<> handle)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        --g_callsUnderWay;
        return;
    }
    // The state travels with the resumption so that it outlives the transport's own reference.
    QMetaObject::invokeMethod(
        app,
        [state = std::move(state), handle] {
            --g_callsUnderWay;
            handle.resume();
        },
        Qt::QueuedConnection);
}

void finish(std::shared_ptr<rpc_detail::CallState> state, std::coroutine_handle<> handle, CallOutcome outcome)
{
    state->status = outcome.status;
    state->error = std::move(outcome.error);
    state->response = std::move(outcome.response);
    state->finished = true;
    resumeOnGuiThread(std::move(state), handle);
}

void send(CallTransport &transport, std::shared_ptr<rpc_detail::CallState> state, std::coroutine_handle<> handle)
{
    QString error;
    std::shared_ptr<void> channel = state->source->channelForCall(&error);
    if (!channel) {
        finish(std::move(state), handle, CallOutcome{-1, error, {}});
        return;
    }
    // Nothing of the call stays with the transport once the answer is in: the state goes on to the
    // GUI thread with the transport's objects.
    std::shared_ptr<void> *keep = &state->transport;
    transport.unaryCall(channel, state->path, state->request, *state->metadata, keep,
                        [state, handle](CallOutcome outcome) mutable {
                            finish(std::move(state), handle, std::move(outcome));
                        });
}

} // namespace

RpcEvents &RpcEvents::instance()
{
    return Services::to("RpcEvents").local<RpcEvents>();
}

namespace rpc_detail {

std::shared_ptr<CallState> prepare(const char *path, const google::protobuf::Message &request,
                                   std::shared_ptr<ChannelSource> source, std::shared_ptr<const CallMetadata> metadata,
                                   const QString &setupError)
{
    auto st = std::make_shared<CallState>();
    st->path = path;
    st->source = std::move(source);
    st->metadata = std::move(metadata);
    // A call refused here never starts: it is finished at once with the reason.
    const auto refuse = [&st](const QString &reason) {
        st->finished = true;
        st->status = -1;
        st->error = reason;
        return st;
    };
    if (!setupError.isEmpty())
        return refuse(setupError);
    if (!request.SerializeToString(&st->request))
        return refuse(QStringLiteral("the request could not be encoded"));
    const QString problem = st->metadata ? metadataProblem(*st->metadata) : QString();
    if (!problem.isEmpty())
        return refuse(problem);
    return st;
}

int callsUnderWay()
{
    return g_callsUnderWay.load();
}

void start(std::shared_ptr<CallState> state, std::coroutine_handle<> handle)
{
    ++g_callsUnderWay;
    if (CallTransport *transport = CallTransport::loaded()) {
        send(*transport, std::move(state), handle);
        return;
    }
    // The first calls wait for the transport to load on a worker thread, never on the GUI thread;
    // then they are sent from the GUI thread like every other call.
    QThreadPool::globalInstance()->start([state = std::move(state), handle]() mutable {
        QString error;
        if (!CallTransport::load(&error)) {
            finish(std::move(state), handle, CallOutcome{-1, error, {}});
            return;
        }
        QCoreApplication *app = QCoreApplication::instance();
        if (!app) {
            --g_callsUnderWay;
            return;
        }
        QMetaObject::invokeMethod(
            app, [state = std::move(state), handle]() mutable { send(*CallTransport::loaded(), std::move(state), handle); },
            Qt::QueuedConnection);
    });
}

bool parse(CallState &state, google::protobuf::Message &response)
{
    if (response.ParseFromString(state.response))
        return true;
    state.status = -1;
    state.error = QStringLiteral("the backend's answer could not be read");
    return false;
}

bool announce(const CallError &error)
{
    if (!error.unauthenticated())
        return false;
    RpcEvents &events = RpcEvents::instance();
    const bool guarded = events.guardSpeaks();
    QPointer<RpcEvents> target(&events);
    QMetaObject::invokeMethod(
        &events,
        [target, message = error.message] {
            if (target)
                emit target->unauthenticated(message);
        },
        Qt::QueuedConnection);
    return guarded;
}

} // namespace rpc_detail

RpcClient::RpcClient()
{
    Header *header = Header::current();
    GrpcChanel *chanel = GrpcChanel::current();
    if (!header || !chanel) {
        m_setupError = QStringLiteral("the console is not connected to a backend");
        return;
    }
    if (!header->hasSigningKey()) {
        m_setupError = QStringLiteral("the signing key setting is missing or invalid, so the backend would refuse "
                                      "every call");
        return;
    }
    m_metadata = header->metadata();
    m_source = chanel->source();
}
