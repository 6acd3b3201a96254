#pragma once

#include "api/header.h"

#include <QObject>
#include <QString>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace google::protobuf {
class Message;
}
struct ChannelSource;

// A call that did not produce an answer: no connection, a certificate that does not verify, a
// refused signature or token, or an answer that could not be read.
struct CallError {
    int status = 0; // the transport status code; -1 when the console refused to start the call
    QString message;
    // The token was refused and the session guard tells the user (it signs out with its own message).
    bool guarded = false;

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

// Announces transport outcomes that concern the whole console.
class RpcEvents final : public QObject {
    Q_OBJECT
public:
    static RpcEvents &instance();

    // Whoever answers unauthenticated() says here whether it will tell the user about a refusal now
    // (the session guard does while someone is signed in); such a failure is then silent on screen.
    void setGuard(std::function<bool()> speaks) { m_guardSpeaks = std::move(speaks); }
    bool guardSpeaks() const { return m_guardSpeaks && m_guardSpeaks(); }

signals:
    // A call was refused with UNAUTHENTICATED: the token expired or was revoked. Delivered after the
    // caller has read its reply, so the guard's message comes last.
    void unauthenticated(const QString &message);

private:
    std::function<bool()> m_guardSpeaks;
};

namespace rpc_detail {

// Everything one call needs and produces. It lives in a shared_ptr held by the transport until
// the answer arrives, never only in the coroutine frame.
struct CallState {
    std::string path;
    std::string request;
    std::shared_ptr<ChannelSource> source;
    std::shared_ptr<const CallMetadata> metadata;
    bool finished = false;
    int status = 0;
    QString error;
    std::string response;
    std::shared_ptr<void> transport;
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
        if (st.status == 0 && st.error.isEmpty()) {
            Resp resp;
            if (rpc_detail::parse(st, resp))
                return Reply<Resp>(std::move(resp));
        }
        CallError error{st.status, st.error};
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
