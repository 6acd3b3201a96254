#pragma once

#include "backend.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace grpc {
class Server;
class CallbackGenericService;
} // namespace grpc

namespace devserver {

// Which calls need a session token. Open calls still check the call signature; a token that
// comes with them is used when it is valid and ignored when it is not.
enum class Access { Open, Token };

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
        Run run;
    };

    template <class Req, class Resp>
    void add(const std::string &path, Access access, Resp (*handler)(const Req &, Call &))
    {
        m_routes[path] = Route{access, [handler](const std::string &bytes, Call &call) {
                                   Outcome out;
                                   Req req;
                                   if (!req.ParseFromString(bytes)) {
                                       out.unreadable = true;
                                       return out;
                                   }
                                   const Resp resp = handler(req, call);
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

// A fixed set of threads that run the calls, so that database work and password hashing never
// hold up the transport's own threads.
class WorkQueue {
public:
    explicit WorkQueue(int threads);
    ~WorkQueue();
    void post(std::function<void()> work);
    // Runs what is queued, then ends the threads.
    void stop();

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    std::vector<std::thread> m_threads;
    bool m_stopping = false;
};

// The gRPC side: one generic service over TLS that checks the signature and the token of every
// call, runs its handler and writes one log line.
class RpcServer {
public:
    RpcServer(Backend &backend, const Router &router, int workers);
    ~RpcServer();

    // Binds and starts; answers the port (the chosen one when port 0 was asked), or 0 on failure.
    int start(const std::string &address, const std::string &certPem, const std::string &keyPem);
    void stop();

    // Used by the calls in flight.
    void process(class RpcCall *call);

private:
    Backend &m_backend;
    const Router &m_router;
    WorkQueue m_work;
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
