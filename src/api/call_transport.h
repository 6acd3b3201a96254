#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The metadata every call carries, in order.
using CallMetadata = std::vector<std::pair<std::string, std::string>>;

// What the transport says of one finished call: status 0 with the answer's bytes, or the transport
// status code (-1 when the answer could not be read) with the transport's own description, which
// the call layer turns into its own error (api/rpc.h).
struct CallOutcome {
    int status = 0;
    std::string details;
    std::string response;
};

// The transport calls travel over: gRPC with TLS, in a module of its own (libqel_grpc.so). The
// console's start does not wait for it: the module is loaded on a worker thread once the first
// screen shows, or by the first call that needs it.
class CallTransport {
public:
    struct ChannelOptions {
        std::string target;   // host:port
        std::string rootCerts; // PEM; empty: the system's trusted roots
        int idleTimeoutMs = 0;
        int maxAnswerBytes = 0; // the largest answer taken; 0: the transport's own limit
    };

    virtual ~CallTransport() = default;

    // A new connection with credentials of its own, so it never shares an older connection.
    virtual std::shared_ptr<void> openChannel(const ChannelOptions &options) = 0;
    // Starts one unary call that ends by the deadline. The call's own objects are put in *keep, which
    // the caller holds until done has run; done runs once, on a transport thread.
    virtual void unaryCall(const std::shared_ptr<void> &channel, const std::string &path, const std::string &request,
                           const CallMetadata &metadata, std::chrono::system_clock::time_point deadline,
                           std::shared_ptr<void> *keep, std::function<void(CallOutcome)> done) = 0;
    // Asks a call under way (its *keep) to end now; done still runs, soon.
    virtual void cancel(const std::shared_ptr<void> &call) = 0;

    // The transport once loaded, else null; never waits.
    static CallTransport *loaded();
    // Loads the module the first time (waits for a load under way); null with the reason in *error
    // when it cannot be loaded. Not for the GUI thread: a load takes tens of milliseconds.
    static CallTransport *load(QString *error);
    // Starts loading on a worker thread, unless loaded or under way.
    static void preload();
};

// The module's one entry point, returning its CallTransport.
#define QEL_CALL_TRANSPORT_ENTRY "qel_call_transport"
#define QEL_CALL_TRANSPORT_MODULE "libqel_grpc.so"
