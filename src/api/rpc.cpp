#include "api/rpc.h"

#include "api/calls_under_way.h"
#include "api/grpc_chanel.h"
#include "services/services.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <atomic>

#include <google/protobuf/message.h>
#include <grpc/grpc.h>
#include <grpc/slice.h>
#include <grpcpp/channel.h>
#include <grpcpp/client_context.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/support/byte_buffer.h>

namespace {

struct Transport {
    grpc::ClientContext context;
    grpc::ByteBuffer request;
    grpc::ByteBuffer response;
};

bool legalKey(const std::string &key)
{
    grpc_slice s = grpc_slice_from_copied_buffer(key.data(), key.size());
    const bool ok = grpc_header_key_is_legal(s) != 0 && !key.empty();
    grpc_slice_unref(s);
    return ok;
}

bool legalValue(const std::string &value)
{
    grpc_slice s = grpc_slice_from_copied_buffer(value.data(), value.size());
    bool ok = grpc_header_nonbin_value_is_legal(s) != 0;
    grpc_slice_unref(s);
    // Only printable ASCII travels as a plain metadata value.
    for (const unsigned char c : value)
        ok = ok && c >= 0x20 && c < 0x7f;
    return ok;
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

QString describeStatus(const grpc::Status &status)
{
    const QString message = QString::fromStdString(status.error_message());
    switch (status.error_code()) {
    case grpc::StatusCode::UNAVAILABLE:
        if (message.contains(QLatin1String("certificate"), Qt::CaseInsensitive) ||
            message.contains(QLatin1String("handshake"), Qt::CaseInsensitive) ||
            message.contains(QLatin1String("Peer name"), Qt::CaseInsensitive) ||
            message.contains(QLatin1String("ssl"), Qt::CaseInsensitive))
            return QStringLiteral("the backend's certificate could not be verified (%1)").arg(message);
        return QStringLiteral("the backend cannot be reached (%1)").arg(message);
    case grpc::StatusCode::UNAUTHENTICATED:
        return QStringLiteral("the backend refused the sign-in (%1)").arg(message);
    case grpc::StatusCode::DEADLINE_EXCEEDED:
        return QStringLiteral("the backend did not answer in time (%1)").arg(message);
    case grpc::StatusCode::UNIMPLEMENTED:
        return QStringLiteral("the backend does not offer this call (%1)").arg(message);
    default:
        return QStringLiteral("the call failed with status %1 (%2)").arg(int(status.error_code())).arg(message);
    }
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

} // namespace

RpcEvents &RpcEvents::instance()
{
    return Services::to("RpcEvents").local<RpcEvents>();
}

namespace rpc_detail {

std::shared_ptr<CallState> prepare(const char *path, const google::protobuf::Message &request,
                                   std::shared_ptr<grpc::Channel> channel, std::shared_ptr<const CallMetadata> metadata,
                                   const QString &setupError)
{
    auto st = std::make_shared<CallState>();
    st->path = path;
    st->channel = std::move(channel);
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
    auto transport = std::make_shared<Transport>();
    state->transport = transport;
    for (const auto &[key, value] : *state->metadata)
        transport->context.AddMetadata(key, value);
    grpc::Slice slice(state->request.data(), state->request.size());
    transport->request = grpc::ByteBuffer(&slice, 1);

    grpc::GenericStub stub(state->channel);
    stub.UnaryCall(&transport->context, state->path, grpc::StubOptions(), &transport->request, &transport->response,
                   [state, handle](grpc::Status status) mutable {
                       auto *t = static_cast<Transport *>(state->transport.get());
                       if (status.ok()) {
                           std::vector<grpc::Slice> slices;
                           if (t->response.Dump(&slices).ok()) {
                               for (const auto &s : slices)
                                   state->response.append(reinterpret_cast<const char *>(s.begin()), s.size());
                           } else {
                               state->status = -1;
                               state->error = QStringLiteral("the backend's answer could not be read");
                           }
                       } else {
                           state->status = int(status.error_code());
                           state->error = describeStatus(status);
                       }
                       state->finished = true;
                       // Nothing of the call stays with the transport once the answer is in.
                       resumeOnGuiThread(std::move(state), handle);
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
    m_channel = chanel->channelForCall(&m_setupError);
}
