#pragma once

#include "backend.h"
#include "work_queue.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace grpc {
class Server;
class CallbackGenericService;
} // namespace grpc

namespace devserver {

// Which calls need a session token. Open calls still check the call signature; a token that
// comes with them is used when it is valid and ignored when it is not.
enum class Access { Open, Token };

// Where a call runs. Password hashing (sign-in, new users, new passwords) is slow on purpose: it
// runs on a small pool of its own, so that a flood of sign-ins never holds up the other calls.
enum class Lane { General, Hashing };

// The answer of one call: the response bytes and its Code, or a request that could not be read.
struct Outcome {
    std::string bytes;
    int64_t code = 0;
    bool unreadable = false;
};

// Method path -> handler. Handlers take the decoded request and answer the response message.
class Router {
public:
    using Run = std::function<Outcome(const std::string &request, Call &call)>;
    struct Route {
        Access access = Access::Token;
        Lane lane = Lane::General;
        Run run;
    };

    template <class Req, class Resp>
    void add(const std::string &path, Access access, Resp (*handler)(const Req &, Call &), Lane lane = Lane::General)
    {
        m_routes[path] = Route{access, lane, [handler](const std::string &bytes, Call &call) {
                                   Outcome out;
                                   Req req;
                                   if (!req.ParseFromString(bytes)) {
                                       out.unreadable = true;
                                       return out;
                                   }
                                   Resp resp = handler(req, call);
                                   // A single record too large for the transport: refused, never cut.
                                   if (const size_t bytes = resp.ByteSizeLong(); bytes > call.be.config.messageLimit)
                                       resp = reply<Resp>(code::tooLarge,
                                                          tooLargeMessage(bytes, call.be.config.messageLimit));
                                   out.code = resp.code();
                                   resp.SerializeToString(&out.bytes);
                                   return out;
                               }};
    }

    const Route *find(const std::string &path) const;
    size_t size() const { return m_routes.size(); }

private:
    std::map<std::string, Route> m_routes;
};

// The gRPC side: one generic service over TLS that checks the signature and the token of every
// call, runs its handler and writes one log line.
class RpcServer {
public:
    // `workers` threads run the general calls; `hashers` the password hashing (at least one each).
    RpcServer(Backend &backend, const Router &router, int workers, int hashers);

    // Sign-ins waiting for the hashing pool beyond this many are answered at once with Code 7.
    static constexpr size_t kHashingBacklog = 64;
    ~RpcServer();

    // Binds and starts; answers the port (the chosen one when port 0 was asked), or 0 on failure.
    int start(const std::string &address, const std::string &certPem, const std::string &keyPem);
    void stop();

    // Used by the calls in flight.
    void process(class RpcCall *call);

private:
    void run(class RpcCall *call, const Router::Route &route);

    Backend &m_backend;
    const Router &m_router;
    WorkQueue m_work;
    WorkQueue m_hashing;
    std::unique_ptr<grpc::CallbackGenericService> m_service;
    std::unique_ptr<grpc::Server> m_server;
};

// Whether the call metadata carries a valid signature: SHA-256 of signing key + time stamp + nonce
// + application code ("window" or "tolmi"), as 64 lowercase hexadecimal digits. Old time stamps
// are accepted.
bool isValidSignature(const std::string &signingKey, const std::string &appCode, const std::string &timestamp,
                      const std::string &nonce, const std::string &signature);

// The signed-in user for a token: well formed, signed with the token secret, not expired, of the
// account's current session generation (no password change since), for an account that exists and
// is not banned, and matching the user id that came with it (when one came).
std::optional<Caller> callerForToken(Backend &backend, const std::string &token, const std::string &userIdText,
                                     int64_t now);

} // namespace devserver
