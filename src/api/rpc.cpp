#include "api/rpc.h"

#include "api/call_transport.h"
#include "api/calls_under_way.h"
#include "api/grpc_chanel.h"
#include "i18n/fixed_texts.h"
#include "services/services.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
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

using rpc_detail::CallState;

// Runs f on the GUI thread, later; false when the application is gone (the program is ending).
template <class F>
bool onGuiThread(F f)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
    return true;
}

// A call counts as under way from its start until its coroutine was resumed and nothing of it is
// left with the transport.
void release(CallState &st)
{
    if (st.resumed && st.transportDone && st.counted) {
        st.counted = false;
        --g_callsUnderWay;
    }
}

void resume(const std::shared_ptr<CallState> &st)
{
    st->resumed = true;
    release(*st);
    st->handle.resume();
}

QString target(const CallState &st)
{
    return st.source->options.host + QLatin1Char(':') + QString::number(st.source->options.port);
}

// Decides the outcome as a failure and resumes the caller soon.
void failLater(const std::shared_ptr<CallState> &st, CallError error)
{
    st->settled = true;
    st->failed = true;
    st->error = std::move(error);
    onGuiThread([st] { resume(st); });
}

CallError refusal(const QString &reason)
{
    CallError error;
    error.status = -1;
    error.kind = CallError::Kind::refused;
    error.message = reason;
    return error;
}

// A change sent without an answer may have been made.
void markUnknown(CallError &error, const CallState &st)
{
    if (!st.sent || st.purpose != CallPurpose::change)
        return;
    error.outcomeUnknown = true;
    error.message = error.kind == CallError::Kind::cancelled
                        ? fixedText("已停止等待，结果未知，请刷新后查看")
                        : fixedText("服务器未在 %1 秒内应答，结果未知，请刷新后查看").arg(st.timeoutMs / 1000.0);
}

// The transport is done with the call (on the GUI thread). An answer that comes after Esc is dropped.
void completed(const std::shared_ptr<CallState> &st, CallOutcome outcome)
{
    st->transportDone = true;
    if (st->settled) {
        release(*st);
        return;
    }
    st->settled = true;
    if (outcome.status != 0) {
        st->failed = true;
        st->error = transportError(outcome.status, outcome.details, target(*st), st->source->options.maxAnswerBytes,
                                   st->timeoutMs);
        if (st->error.kind == CallError::Kind::timeout)
            markUnknown(st->error, *st);
    } else {
        st->response = std::move(outcome.response);
    }
    resume(st);
}

void send(CallTransport &transport, const std::shared_ptr<CallState> &st)
{
    if (st->settled) {
        // Esc while the transport was loading: nothing was sent.
        st->transportDone = true;
        release(*st);
        return;
    }
    QString error;
    std::shared_ptr<void> channel = st->source->channelForCall(&error);
    if (!channel) {
        st->transportDone = true;
        failLater(st, refusal(error));
        return;
    }
    st->sent = true;
    // Nothing of the call stays with the transport once the answer is in: the state goes on to the
    // GUI thread with the transport's objects.
    transport.unaryCall(channel, st->path, st->request, *st->metadata, st->deadline, &st->transport,
                        [st](CallOutcome outcome) mutable {
                            onGuiThread([st = std::move(st), outcome = std::move(outcome)]() mutable {
                                completed(st, std::move(outcome));
                            });
                        });
}

bool startsWith(const std::string &s, const char *prefix)
{
    return s.rfind(prefix, 0) == 0;
}

bool mentions(const std::string &details, std::initializer_list<const char *> words)
{
    const QString text = QString::fromStdString(details);
    for (const char *w : words)
        if (text.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

QString megabytes(qint64 bytes)
{
    const double mb = double(bytes) / (1 << 20);
    return (bytes % (1 << 20) == 0 ? QString::number(bytes >> 20) : QString::number(mb, 'f', 1)) +
           QStringLiteral(" MB");
}

} // namespace

RpcEvents &RpcEvents::instance()
{
    return Services::to("RpcEvents").local<RpcEvents>();
}

CallPurpose callPurpose(const std::string &path)
{
    const std::string method = path.substr(path.rfind('/') + 1);
    if (method == "GetRequRange")
        return CallPurpose::bulk;
    // Sign-in, the account check, a reset code and an upload link change nothing a refresh would show.
    static const char *const otherReads[] = {"GoodsShop", "GoodsTop", "HasAcct", "Login", "AuthCode", "Presign"};
    if (startsWith(method, "Get"))
        return CallPurpose::read;
    for (const char *m : otherReads)
        if (method == m)
            return CallPurpose::read;
    return CallPurpose::change;
}

CallError transportError(int status, const std::string &details, const QString &target, qint64 maxAnswerBytes,
                         int timeoutMs)
{
    using Kind = CallError::Kind;
    CallError error;
    error.status = status;
    const auto name = [&error](Kind kind, QString message) {
        error.kind = kind;
        error.message = std::move(message);
        return error;
    };
    // An HTTP/2 server that is no gRPC server (a web server, a proxy) answers with an HTTP status.
    if (mentions(details, {"Received http2 header with status"}))
        return name(Kind::notProtocol, fixedText("%1 的应答不是后台服务的协议").arg(target));
    switch (status) {
    case -1:
        return name(Kind::unreadable, fixedText("服务器的应答无法读取"));
    case CallError::kDeadlineExceeded:
        return name(Kind::timeout, fixedText("服务器未在 %1 秒内应答").arg(timeoutMs / 1000.0));
    case CallError::kUnauthenticated:
        return name(Kind::unauthenticated, fixedText("服务器拒绝了登录信息"));
    case 12: // UNIMPLEMENTED
        return name(Kind::unimplemented, fixedText("服务器不提供此调用"));
    case 8: // RESOURCE_EXHAUSTED
        if (mentions(details, {"larger than max"})) {
            // "Received message larger than max (10485765 vs. 8388608)"
            const QRegularExpression sizes(QStringLiteral("\\((\\d+) vs\\. (\\d+)\\)"));
            const auto m = sizes.match(QString::fromStdString(details));
            if (m.hasMatch())
                return name(Kind::tooLarge,
                            fixedText("应答过大(%1，上限 %2)")
                                .arg(megabytes(m.captured(1).toLongLong()), megabytes(m.captured(2).toLongLong())));
            return name(Kind::tooLarge, fixedText("应答超过上限 %1").arg(megabytes(maxAnswerBytes)));
        }
        break;
    case 14: // UNAVAILABLE: the connection or its TLS handshake failed
        if (mentions(details, {"Peer name", "not in peer certificate"}))
            return name(Kind::hostName, fixedText("服务器证书不属于 %1").arg(target));
        if (mentions(details, {"CERTIFICATE_VERIFY_FAILED", "certificate verify failed", "unknown ca",
                               "bad certificate", "certificate expired", "certificate has expired"}))
            return name(Kind::certificate, fixedText("服务器证书无法验证(%1)").arg(target));
        // Whatever listens there took the connection but no TLS with HTTP/2 came of it: it answered
        // plain HTTP or garbage, offered no HTTP/2, or stayed silent until gRPC gave up.
        if (mentions(details, {"handshake", "ALPN"}))
            return name(Kind::notProtocol, fixedText("%1 的应答不是后台服务的协议").arg(target));
        if (mentions(details, {"failed to connect", "DNS resolution failed"}))
            return name(Kind::noConnection, fixedText("无法连接服务器 %1").arg(target));
        // Said by the backend itself, or the connection went while the call was under way.
        return name(Kind::noConnection, fixedText("服务器暂不可用(%1)").arg(QString::fromStdString(details)));
    default:
        break;
    }
    return name(Kind::failed, fixedText("调用失败(状态 %1: %2)").arg(status).arg(QString::fromStdString(details)));
}

namespace rpc_detail {

std::shared_ptr<CallState> prepare(const char *path, const google::protobuf::Message &request,
                                   std::shared_ptr<ChannelSource> source, std::shared_ptr<const CallMetadata> metadata,
                                   const QString &setupError)
{
    auto st = std::make_shared<CallState>();
    st->path = path;
    st->purpose = callPurpose(st->path);
    st->source = std::move(source);
    st->metadata = std::move(metadata);
    // A call refused here never starts: it is finished at once with the reason.
    const auto refuse = [&st](const QString &reason) {
        st->finished = true;
        st->settled = true;
        st->failed = true;
        st->error = refusal(reason);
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
    state->counted = true;
    state->handle = handle;
    const GrpcChanel::Options &options = state->source->options;
    state->timeoutMs = state->purpose == CallPurpose::bulk ? options.exportTimeoutMs : options.callTimeoutMs;
    state->deadline = state->timeoutMs > 0
                          ? std::chrono::system_clock::now() + std::chrono::milliseconds(state->timeoutMs)
                          : std::chrono::system_clock::time_point::max();
    if (Services::current())
        RpcEvents::instance().callStarted(state);
    if (CallTransport *transport = CallTransport::loaded()) {
        send(*transport, state);
        return;
    }
    // The first calls wait for the transport to load on a worker thread, never on the GUI thread;
    // then they are sent from the GUI thread like every other call.
    QThreadPool::globalInstance()->start([state = std::move(state)]() mutable {
        QString error;
        const bool loaded = CallTransport::load(&error);
        onGuiThread([state = std::move(state), loaded, error] {
            if (loaded) {
                send(*CallTransport::loaded(), state);
                return;
            }
            state->transportDone = true;
            if (state->settled)
                release(*state);
            else
                failLater(state, refusal(error));
        });
    });
}

void CallState::stopWaiting()
{
    if (settled)
        return;
    CallError error;
    error.status = CallError::kCancelled;
    error.kind = CallError::Kind::cancelled;
    error.message = fixedText("已停止等待");
    markUnknown(error, *this);
    failLater(shared_from_this(), std::move(error));
    if (sent && transport)
        if (CallTransport *t = CallTransport::loaded())
            t->cancel(transport);
}

bool parse(CallState &state, google::protobuf::Message &response)
{
    if (response.ParseFromString(state.response))
        return true;
    state.failed = true;
    state.error.status = -1;
    state.error.kind = CallError::Kind::unreadable;
    state.error.message = fixedText("服务器的应答无法读取");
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
