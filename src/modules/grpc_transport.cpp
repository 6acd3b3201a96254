// The call transport module: gRPC with TLS. Loaded by the console at run time (see
// api/call_transport.h), so that its libraries do not delay the console's start.
#include "api/call_transport.h"

#include <grpc/grpc.h>
#include <grpcpp/channel.h>
#include <grpcpp/client_context.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/byte_buffer.h>
#include <grpcpp/support/channel_arguments.h>

#include <climits>

namespace {

// Turns a failed status into a sentence for the console, keeping the library's message in
// parentheses; an unlisted code is shown as its number, such as "the call failed with status 7
// (...)".
QString describeStatus(const grpc::Status &status)
{
    const QString message = QString::fromStdString(status.error_message());
    switch (status.error_code()) {
    case grpc::StatusCode::UNAVAILABLE:
        // An unavailable backend whose message mentions a certificate, the handshake, the peer
        // name or SSL, in any letter case, is reported as a verification failure rather than as
        // unreachable.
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

// Everything the asynchronous call reads or writes after unaryCall returns; it lives as long as
// someone holds the shared pointer stored in *keep.
struct Call {
    grpc::ClientContext context;
    grpc::ByteBuffer request;
    grpc::ByteBuffer response;
};

// No deadline and no keep-alive pings; the connection closes after the idle time and the next
// call reopens it.
class GrpcTransport final : public CallTransport {
public:
    // Returns the gRPC channel behind a void pointer; unaryCall casts it back, so it takes only
    // channels made here.
    std::shared_ptr<void> openChannel(const ChannelOptions &options) override
    {
        grpc::SslCredentialsOptions ssl;
        ssl.pem_root_certs = options.rootCerts;
        grpc::ChannelArguments args;
        args.SetInt(GRPC_ARG_CLIENT_IDLE_TIMEOUT_MS, options.idleTimeoutMs);
        // A keep-alive time of INT_MAX milliseconds means no pings in practice, and none are sent
        // without a call either.
        args.SetInt(GRPC_ARG_KEEPALIVE_TIME_MS, INT_MAX);
        args.SetInt(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 0);
        // Answers carrying large records (a template of several megabytes) are read; past 64 MB the
        // call fails rather than the console's memory.
        args.SetMaxReceiveMessageSize(64 * 1024 * 1024);
        return grpc::CreateCustomChannel(options.target, grpc::SslCredentials(ssl), args);
    }

    void unaryCall(const std::shared_ptr<void> &channel, const std::string &path, const std::string &request,
                   const CallMetadata &metadata, std::shared_ptr<void> *keep,
                   std::function<void(CallOutcome)> done) override
    {
        // The caller holds the call through *keep, while the completion handler uses a raw pointer
        // into it, so *keep must stay alive until done runs.
        auto call = std::make_shared<Call>();
        *keep = call;
        for (const auto &[key, value] : metadata)
            call->context.AddMetadata(key, value);
        // The slice copies the request bytes into gRPC's own buffer.
        grpc::Slice slice(request.data(), request.size());
        call->request = grpc::ByteBuffer(&slice, 1);

        grpc::GenericStub stub(std::static_pointer_cast<grpc::Channel>(channel));
        Call *raw = call.get();
        stub.UnaryCall(&raw->context, path, grpc::StubOptions(), &raw->request, &raw->response,
                       [raw, done = std::move(done)](grpc::Status status) {
                           CallOutcome outcome;
                           if (status.ok()) {
                               std::vector<grpc::Slice> slices;
                               // The answer may arrive in several slices; they are joined in order
                               // into one string.
                               if (raw->response.Dump(&slices).ok()) {
                                   for (const auto &s : slices)
                                       outcome.response.append(reinterpret_cast<const char *>(s.begin()), s.size());
                               } else {
                                   // -1 marks a local read failure, apart from gRPC's status
                                   // codes, which are never negative.
                                   outcome.status = -1;
                                   outcome.error = QStringLiteral("the backend's answer could not be read");
                               }
                           } else {
                               outcome.status = int(status.error_code());
                               outcome.error = describeStatus(status);
                           }
                           // done is called once per call, with either the answer or a status and
                           // error text.
                           done(std::move(outcome));
                       });
    }
};

} // namespace

// The entry point the console looks up by name, exported with C linkage; it hands out one
// transport for the process, created on the first call, as a pointer to the CallTransport base.
extern "C" __attribute__((visibility("default"))) void *qel_call_transport()
{
    static GrpcTransport transport;
    return static_cast<CallTransport *>(&transport);
}
