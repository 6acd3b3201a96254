#pragma once

#include "api/header.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace google::protobuf {
class Message;
}
struct ChannelSource;

// A call that did not produce an answer, named for what went wrong. The message is the text a
// screen shows after its own words ("服务器开小差儿了:" + message), in the interface's language.
struct CallError {
    enum class Kind {
        refused,         // the console did not start the call (settings, metadata, the transport module)
        noConnection,    // nobody answers at the backend's address
        timeout,         // no answer by the call's deadline
        notProtocol,     // something answers, but not the backend's protocol
        certificate,     // the backend's certificate does not verify
        hostName,        // the certificate is for another host
        tooLarge,        // the answer is over the limit the settings allow
        unauthenticated, // the token or the signature was refused
        unimplemented,   // the backend does not offer the call
        cancelled,       // the user stopped waiting (Esc on the busy overlay)
        unreadable,      // the answer arrived but could not be decoded
        failed,          // any other transport status
    };

    int status = 0; // the transport status code; -1 when the console refused to start the call
    QString message;
    // The token was refused and the session guard tells the user (it signs out with its own message).
    bool guarded = false;
    Kind kind = Kind::failed;
    // A change was sent but its answer never came (deadline or Esc): it may or may not have been
    // made. The message then says so and asks for a refresh.
    bool outcomeUnknown = false;

    static constexpr int kCancelled = 1;
    static constexpr int kDeadlineExceeded = 4;
    static constexpr int kUnauthenticated = 16;
    bool unauthenticated() const { return status == kUnauthenticated; }
};

// The outcome of one call: the backend's answer (which carries its own Code and Msg) or a
// CallError. Callers check both.
template <class Resp>
class Reply {
public:
    explicit Reply(Resp value) : m_value(std::move(value)) {}
    explicit Reply(CallError error) : m_error(std::move(error)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const Resp &value() const { return *m_value; }
    // The answer to move parts out of (a long list, say).
    Resp &mutableValue() { return *m_value; }
    const Resp &operator*() const { return *m_value; }
    const Resp *operator->() const { return &*m_value; }
    const CallError &error() const { return m_error; }

private:
    std::optional<Resp> m_value;
    CallError m_error;
};

// A call the GUI thread awaits, as the busy overlay sees it: the overlay keeps the calls started
// while one of its scopes is the newest, and Esc stops waiting for them.
class CallWait {
public:
    virtual ~CallWait() = default;
    // Not resumed yet.
    virtual bool waiting() const = 0;
    // The awaiting coroutine resumes at once (queued) with a cancelled CallError; an answer that
    // arrives later is dropped.
    virtual void stopWaiting() = 0;
};

// Announces transport outcomes that concern the whole console.
class RpcEvents final : public QObject {
    Q_OBJECT
public:
    static RpcEvents &instance();

    // Whoever answers unauthenticated() says here whether it will tell the user about a refusal now
    // (the session guard does while someone is signed in); such a failure is then silent on screen.
    void setGuard(std::function<bool()> speaks) { m_guardSpeaks = std::move(speaks); }
    bool guardSpeaks() const { return m_guardSpeaks && m_guardSpeaks(); }

    // Told of every call as it starts on the GUI thread (the busy overlay listens).
    void setCallWatcher(std::function<void(std::shared_ptr<CallWait>)> watcher) { m_watcher = std::move(watcher); }
    void callStarted(const std::shared_ptr<CallWait> &call) const
    {
        if (m_watcher)
            m_watcher(call);
    }

signals:
    // A call was refused with UNAUTHENTICATED: the token expired or was revoked. Delivered after the
    // caller has read its reply, so the guard's message comes last.
    void unauthenticated(const QString &message);

private:
    std::function<bool()> m_guardSpeaks;
    std::function<void(std::shared_ptr<CallWait>)> m_watcher;
};

// What a call is for, which sets its deadline and whether an answer that never came leaves its
// outcome unknown.
enum class CallPurpose {
    read,   // reads only; asking again is safe
    change, // changes what the backend stores
    bulk,   // one large answer (the applications of a whole date range)
};
CallPurpose callPurpose(const std::string &path);

// The one mapping from a transport outcome to our own error. `target` is host:port, `maxAnswerBytes`
// the answer limit and `timeoutMs` the call's deadline, for the message.
CallError transportError(int status, const std::string &details, const QString &target, qint64 maxAnswerBytes,
                         int timeoutMs);

namespace rpc_detail {

// Everything one call needs and produces. It lives in a shared_ptr held by the transport until
// the answer arrives and by the resumption until it ran, never only in the coroutine frame. It is
// read and written on the GUI thread only: the transport's outcome comes there queued.
struct CallState final : CallWait, std::enable_shared_from_this<CallState> {
    std::string path;
    std::string request;
    std::shared_ptr<ChannelSource> source;
    std::shared_ptr<const CallMetadata> metadata;
    CallPurpose purpose = CallPurpose::change;
    bool finished = false; // refused before it started
    bool failed = false;
    CallError error;
    std::string response;
    std::shared_ptr<void> transport;

    std::coroutine_handle<> handle;
    std::chrono::system_clock::time_point deadline;
    int timeoutMs = 0;
    bool sent = false;          // handed to the transport
    bool settled = false;       // its outcome is decided (answer, failure or Esc)
    bool resumed = false;       // the awaiting coroutine was resumed
    bool transportDone = false; // nothing of it is left with the transport
    bool counted = false;       // counted in callsUnderWay()

    bool waiting() const override { return !settled; }
    void stopWaiting() override;
};

std::shared_ptr<CallState> prepare(const char *path, const google::protobuf::Message &request,
                                   std::shared_ptr<ChannelSource> source, std::shared_ptr<const CallMetadata> metadata,
                                   const QString &setupError);
// Starts the call; the handle is resumed on the GUI thread when the answer or the failure is in.
void start(std::shared_ptr<CallState> state, std::coroutine_handle<> handle);
// Reads the answer into response; false (with the state's error set) when it cannot be read.
bool parse(CallState &state, google::protobuf::Message &response);
// Queues the announcement of a refused token; true when the session guard will tell the user.
bool announce(const CallError &error);

} // namespace rpc_detail

// co_await one unary call; resolves on the GUI thread. The call starts when awaited.
template <class Resp>
class UnaryCall {
public:
    explicit UnaryCall(std::shared_ptr<rpc_detail::CallState> state) : m_state(std::move(state)) {}

    bool await_ready() const noexcept { return m_state->finished; }
    void await_suspend(std::coroutine_handle<> handle) { rpc_detail::start(m_state, handle); }
    Reply<Resp> await_resume()
    {
        auto &st = *m_state;
        if (!st.failed) {
            Resp resp;
            if (rpc_detail::parse(st, resp))
                return Reply<Resp>(std::move(resp));
        }
        CallError error = st.error;
        error.guarded = rpc_detail::announce(error);
        return Reply<Resp>(std::move(error));
    }

private:
    std::shared_ptr<rpc_detail::CallState> m_state;
};

// Base of the service accessors: bound to the shared chanel with the metadata current when it was
// made.
class RpcClient {
protected:
    RpcClient();

    template <class Resp>
    UnaryCall<Resp> call(const char *path, const google::protobuf::Message &request) const
    {
        return UnaryCall<Resp>(rpc_detail::prepare(path, request, m_source, m_metadata, m_setupError));
    }

private:
    std::shared_ptr<ChannelSource> m_source;
    std::shared_ptr<const CallMetadata> m_metadata;
    QString m_setupError;
};
