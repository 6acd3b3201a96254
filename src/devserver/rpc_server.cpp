/*
 * Serves every route through one generic gRPC callback service over TLS. Each incoming call
 * becomes an RpcCall reactor that reads the single request message. RpcServer::process() then
 * finds the route by method path, checks the gateway signature, and queues the call on the general
 * pool or the hashing pool according to the route's lane. run() resolves the caller from the token
 * metadata, enforces token-only routes, runs the route and writes its bytes, turning exceptions
 * and unreadable requests into gRPC statuses or a coded reply. Each call that reaches process() is
 * logged once, with its result and duration.
 */
#include "rpc_server.h"

#include "crypto.h"
#include "log.h"
#include "qshop.pb.h"

#include <grpcpp/generic/async_generic_service.h>
#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>
#include <grpcpp/support/byte_buffer.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>

namespace devserver {

const Router::Route *Router::find(const std::string &path) const
{
    const auto it = m_routes.find(path);
    return it == m_routes.end() ? nullptr : &it->second;
}

bool isValidSignature(const std::string &signingKey, const std::string &appCode, const std::string &timestamp,
                      const std::string &nonce, const std::string &signature)
{
    const auto digits = [](const std::string &s, size_t maxLen) {
        if (s.empty() || s.size() > maxLen)
            return false;
        for (char c : s)
            if (c < '0' || c > '9')
                return false;
        return true;
    };
    // Only two app codes are accepted. The timestamp may have up to 20 decimal digits and the
    // nonce up to 7. An empty signing key refuses every call.
    if (signingKey.empty() || (appCode != "window" && appCode != "tolmi") || !digits(timestamp, 20) ||
        !digits(nonce, 7))
        return false;
    // The expected value is the hex SHA-256 of the key, timestamp, nonce and app code joined in
    // that order, compared in constant time.
    return crypto::constantTimeEqual(signature, crypto::sha256Hex(signingKey + timestamp + nonce + appCode));
}

std::optional<Caller> callerForToken(Backend &backend, const std::string &token, const std::string &userIdText,
                                     int64_t now)
{
    if (token.empty())
        return std::nullopt;
    const auto claims = crypto::readToken(backend.config.tokenSecret, token);
    // Expiry is compared with now in seconds; a token that cannot be read or has expired yields no
    // caller.
    if (!claims || claims->exp < now)
        return std::nullopt;
    // A user-id header, when present, must equal the token's uid as decimal text exactly: "57"
    // matches, "057" does not.
    if (!userIdText.empty() && userIdText != std::to_string(claims->uid))
        return std::nullopt;
    auto db = backend.db.lock();
    auto st = db.prepare("SELECT acct, nick, stat, session_gen FROM users WHERE id=?1");
    st.args(claims->uid);
    // Refused when the user is missing, has stat -1, or the token's session generation differs
    // from the stored one, so raising session_gen ends every older token.
    if (!st.step() || st.i64(2) == -1 || claims->gen != st.i64(3))
        return std::nullopt;
    return Caller{claims->uid, st.text(0), st.text(1)};
}

class RpcCall final : public grpc::ServerGenericBidiReactor {
public:
    RpcCall(RpcServer *server, grpc::GenericCallbackServerContext *context)
        : m_server(server), m_context(context), m_started(std::chrono::steady_clock::now())
    {
        // The read starts in the constructor, and its completion arrives in OnReadDone.
        StartRead(&m_request);
    }

    void OnReadDone(bool ok) override
    {
        // When ok is false, the client sent no message.
        if (!ok) {
            Finish(grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "no request"));
            return;
        }
        m_server->process(this);
    }
    void OnWriteDone(bool) override {}
    // gRPC calls OnDone after the call finishes, and the reactor frees itself there.
    void OnDone() override { delete this; }

    grpc::GenericCallbackServerContext *context() const { return m_context; }
    std::chrono::steady_clock::time_point started() const { return m_started; }

    std::string requestBytes() const
    {
        std::vector<grpc::Slice> slices;
        std::string bytes;
        // A failed Dump yields an empty string.
        if (m_request.Dump(&slices).ok())
            for (const auto &s : slices)
                bytes.append(reinterpret_cast<const char *>(s.begin()), s.size());
        return bytes;
    }

    std::string metadata(const char *key) const
    {
        const auto &md = m_context->client_metadata();
        const auto it = md.find(key);
        // A missing key gives an empty string.
        return it == md.end() ? std::string() : std::string(it->second.data(), it->second.size());
    }

    void answer(const std::string &bytes)
    {
        grpc::Slice slice(bytes.data(), bytes.size());
        // The response buffer must outlive the asynchronous write, which is why it is a member
        // rather than a local.
        m_response = grpc::ByteBuffer(&slice, 1);
        // The write and the OK status go out in one operation; errors from a route travel inside
        // the bytes as a Code.
        StartWriteAndFinish(&m_response, grpc::WriteOptions(), grpc::Status::OK);
    }

private:
    RpcServer *m_server;
    grpc::GenericCallbackServerContext *m_context;
    std::chrono::steady_clock::time_point m_started;
    grpc::ByteBuffer m_request;
    grpc::ByteBuffer m_response;
};

namespace {

class Service final : public grpc::CallbackGenericService {
public:
    explicit Service(RpcServer *server) : m_server(server) {}
    grpc::ServerGenericBidiReactor *CreateReactor(grpc::GenericCallbackServerContext *context) override
    {
        return new RpcCall(m_server, context);
    }

private:
    RpcServer *m_server;
};

// Method paths are logged as they came, but only when they look like one.
std::string printablePath(const std::string &path)
{
    if (path.size() > 80)
        return "(long path)";
    for (char c : path)
        if (c < 0x21 || c > 0x7e)
            return "(unprintable path)";
    return path;
}

void logCall(const std::string &path, const std::string &result, int64_t uid,
             std::chrono::steady_clock::time_point started)
{
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.2fms", ms);
    std::string line = "rpc " + printablePath(path) + " " + result;
    // A uid of 0 means there is no caller, and then the uid is left out.
    if (uid)
        line += " uid=" + std::to_string(uid);
    line += " ";
    line += duration;
    Log::line(line);
}

} // namespace

// Each pool gets at least one thread, even when 0 or a negative count is configured.
RpcServer::RpcServer(Backend &backend, const Router &router, int workers, int hashers)
    : m_backend(backend), m_router(router), m_work(size_t(std::max(1, workers))),
      m_hashing(size_t(std::max(1, hashers)))
{
}

RpcServer::~RpcServer()
{
    stop();
}

int RpcServer::start(const std::string &address, const std::string &certPem, const std::string &keyPem)
{
    grpc::SslServerCredentialsOptions ssl;
    ssl.pem_key_cert_pairs.push_back({keyPem, certPem});
    m_service = std::make_unique<Service>(this);
    grpc::ServerBuilder builder;
    // BuildAndStart fills in the bound port, which matters when the address asks for port 0.
    int port = 0;
    builder.AddListeningPort(address, grpc::SslServerCredentials(ssl), &port);
    builder.RegisterCallbackGenericService(m_service.get());
    // Answers as large as the routes may make them (the message limit), requests far smaller.
    builder.SetMaxSendMessageSize(int(std::min<size_t>(m_backend.config.messageLimit, size_t(INT_MAX))));
    builder.SetMaxReceiveMessageSize(kMaxRequestBytes);
    m_server = builder.BuildAndStart();
    if (!m_server)
        return 0;
    return port;
}

void RpcServer::stop()
{
    if (m_server) {
        // Calls in flight still finish on the work queue before it ends.
        m_server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(5));
        m_hashing.stop();
        m_work.stop();
        m_server->Wait();
        m_server.reset();
    }
    // The pools are stopped even when the server never started.
    m_hashing.stop();
    m_work.stop();
}

void RpcServer::process(RpcCall *rpc)
{
    const std::string path = rpc->context()->method();
    const Router::Route *route = m_router.find(path);
    if (!route) {
        logCall(path, "UNIMPLEMENTED", 0, rpc->started());
        rpc->Finish(grpc::Status(grpc::StatusCode::UNIMPLEMENTED, "unknown method"));
        return;
    }
    // The signature is checked before anything is queued, so an unsigned call never occupies a
    // worker.
    if (!isValidSignature(m_backend.config.signingKey, rpc->metadata("gateway-appcode"),
                          rpc->metadata("gateway-timestamp"), rpc->metadata("gateway-nonce"),
                          rpc->metadata("gateway-signature"))) {
        logCall(path, "UNAUTHENTICATED(signature)", 0, rpc->started());
        rpc->Finish(grpc::Status(grpc::StatusCode::UNAUTHENTICATED, "invalid call signature"));
        return;
    }
    if (route->lane == Lane::General) {
        // General routes are queued without a backlog limit.
        m_work.post([this, rpc, route] { run(rpc, *route); });
        return;
    }
    // Sign-ins beyond what the pool works off in a few seconds are turned away at once.
    if (!m_hashing.tryPost([this, rpc, route] { run(rpc, *route); }, kHashingBacklog)) {
        logCall(path, "code=7 (hashing pool busy)", 0, rpc->started());
        std::string bytes;
        // The answer carries an OK status and a BaseResp coded tooMany, so the client reads a Code
        // rather than a transport error.
        reply<qshop::BaseResp>(code::tooMany, "登录请求过多, 请稍后再试").SerializeToString(&bytes);
        rpc->answer(bytes);
    }
}

void RpcServer::run(RpcCall *rpc, const Router::Route &route)
{
    const std::string path = rpc->context()->method();
    // Wall-clock seconds, the unit that token expiry uses.
    const int64_t now = int64_t(std::time(nullptr));
    Call call{m_backend, std::nullopt, now};
    try {
        // Only an exception here ends the call with INTERNAL; an invalid token simply leaves no
        // caller.
        call.caller = callerForToken(m_backend, rpc->metadata("gateway-token"), rpc->metadata("gateway-userid"), now);
    } catch (const std::exception &e) {
        logCall(path, std::string("INTERNAL(") + e.what() + ")", 0, rpc->started());
        rpc->Finish(grpc::Status(grpc::StatusCode::INTERNAL, "server error"));
        return;
    }
    // Routes that do not require a token still run, with no caller.
    if (route.access == Access::Token && !call.caller) {
        logCall(path, "UNAUTHENTICATED(token)", 0, rpc->started());
        rpc->Finish(grpc::Status(grpc::StatusCode::UNAUTHENTICATED, "sign-in required or expired"));
        return;
    }
    Outcome out;
    try {
        out = route.run(rpc->requestBytes(), call);
    } catch (const std::exception &e) {
        // A database failure: the call answers a Code, the log keeps the reason.
        logCall(path, std::string("code=9 error=") + e.what(), call.uid(), rpc->started());
        // Every response starts with Code (field 1) and Msg (field 2), so any one of them reads these.
        std::string bytes;
        reply<qshop::BaseResp>(code::internal, "服务器内部错误").SerializeToString(&bytes);
        rpc->answer(bytes);
        return;
    }
    // The route could not parse the request bytes.
    if (out.unreadable) {
        logCall(path, "INVALID_ARGUMENT", call.uid(), rpc->started());
        rpc->Finish(grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "unreadable request"));
        return;
    }
    // The route's Code is logged, and its bytes are sent unchanged.
    logCall(path, "code=" + std::to_string(out.code), call.uid(), rpc->started());
    rpc->answer(out.bytes);
}

} // namespace devserver
