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

struct Call {
    grpc::ClientContext context;
    grpc::ByteBuffer request;
    grpc::ByteBuffer response;
};

// No keep-alive pings; the connection closes after the idle time and the next call reopens it.
class GrpcTransport final : public CallTransport {
public:
    std::shared_ptr<void> openChannel(const ChannelOptions &options) override
    {
        grpc::SslCredentialsOptions ssl;
        ssl.pem_root_certs = options.rootCerts;
        grpc::ChannelArguments args;
        args.SetInt(GRPC_ARG_CLIENT_IDLE_TIMEOUT_MS, options.idleTimeoutMs);
        args.SetInt(GRPC_ARG_KEEPALIVE_TIME_MS, INT_MAX);
        args.SetInt(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 0);
        if (options.maxAnswerBytes > 0)
            args.SetMaxReceiveMessageSize(options.maxAnswerBytes);
        return grpc::CreateCustomChannel(options.target, grpc::SslCredentials(ssl), args);
    }

    void unaryCall(const std::shared_ptr<void> &channel, const std::string &path, const std::string &request,
                   const CallMetadata &metadata, std::chrono::system_clock::time_point deadline,
                   std::shared_ptr<void> *keep, std::function<void(CallOutcome)> done) override
    {
        auto call = std::make_shared<Call>();
        *keep = call;
        for (const auto &[key, value] : metadata)
            call->context.AddMetadata(key, value);
        call->context.set_deadline(deadline);
        grpc::Slice slice(request.data(), request.size());
        call->request = grpc::ByteBuffer(&slice, 1);

        grpc::GenericStub stub(std::static_pointer_cast<grpc::Channel>(channel));
        Call *raw = call.get();
        stub.UnaryCall(&raw->context, path, grpc::StubOptions(), &raw->request, &raw->response,
                       [raw, done = std::move(done)](grpc::Status status) {
                           CallOutcome outcome;
                           if (status.ok()) {
                               std::vector<grpc::Slice> slices;
                               if (raw->response.Dump(&slices).ok()) {
                                   for (const auto &s : slices)
                                       outcome.response.append(reinterpret_cast<const char *>(s.begin()), s.size());
                               } else {
                                   outcome.status = -1;
                               }
                           } else {
                               outcome.status = int(status.error_code());
                               outcome.details = status.error_message();
                           }
                           done(std::move(outcome));
                       });
    }

    void cancel(const std::shared_ptr<void> &call) override
    {
        if (call)
            static_cast<Call *>(call.get())->context.TryCancel();
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) void *qel_call_transport()
{
    static GrpcTransport transport;
    return static_cast<CallTransport *>(&transport);
}
