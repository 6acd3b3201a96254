/*
 * Runs a real gRPC server over TLS on a loopback port that accepts any method through a generic
 * callback service. Each call gets a UnaryReactor that reads one request, finds its method by name
 * in the generated descriptor pool, decodes it, records it and asks FakeBackend for the next
 * scripted step. The step decides whether the call gets a copied message, a handler's result, raw
 * bytes, an error status, or no answer until the caller cancels. Scripts, recorded requests and
 * delayed-answer threads share one mutex, and record wakes waitForRequests through a condition
 * variable.
 */
#include "fake_backend.h"

#include "tls/cert_authority.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <grpcpp/generic/async_generic_service.h>
#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>
#include <grpcpp/support/byte_buffer.h>

#include <QFile>

#include <atomic>
#include <chrono>

namespace {

// Returns null for a path without a leading slash, without a second slash, or naming a method the
// generated pool does not know; the reactor then answers UNIMPLEMENTED.
const google::protobuf::MethodDescriptor *methodFor(const std::string &path)
{
    // "/qshop.Shop/GetACL" -> "qshop.Shop.GetACL"
    if (path.size() < 2 || path[0] != '/')
        return nullptr;
    std::string full = path.substr(1);
    const auto slash = full.find('/');
    if (slash == std::string::npos)
        return nullptr;
    // Only the first slash after the leading one becomes a dot, which gives the
    // "package.Service.Method" form that FindMethodByName expects.
    full[slash] = '.';
    return google::protobuf::DescriptorPool::generated_pool()->FindMethodByName(full);
}

// Builds an empty message of the type from the generated factory, or null when the factory has no
// prototype for it.
std::unique_ptr<google::protobuf::Message> newMessage(const google::protobuf::Descriptor *type)
{
    const auto *proto = google::protobuf::MessageFactory::generated_factory()->GetPrototype(type);
    return std::unique_ptr<google::protobuf::Message>(proto ? proto->New() : nullptr);
}

bool writeFile(const QString &path, const std::string &text)
{
    QFile f(path);
    // True only when the file opened and every byte of the text was written.
    return f.open(QIODevice::WriteOnly) && f.write(text.data(), qint64(text.size())) == qint64(text.size());
}

// Serves one unary call through the generic bidi API: one read, then either one write-and-finish
// or one Finish. m_finished is the one-shot flag shared by the read callback, a delayed thread and
// OnCancel, so the call ends exactly once. The reactor deletes itself in OnDone.
class UnaryReactor final : public grpc::ServerGenericBidiReactor {
public:
    UnaryReactor(FakeBackend *backend, grpc::GenericCallbackServerContext *context)
        : m_backend(backend), m_context(context)
    {
        StartRead(&m_request);
    }

    void OnReadDone(bool ok) override
    {
        if (!ok) {
            finishOnce(grpc::Status(grpc::StatusCode::INTERNAL, "no request"));
            return;
        }
        const std::string path = m_context->method();
        const auto *method = methodFor(path);
        if (!method) {
            finishOnce(grpc::Status(grpc::StatusCode::UNIMPLEMENTED, "unknown method " + path));
            return;
        }
        std::shared_ptr<google::protobuf::Message> request = newMessage(method->input_type());
        std::vector<grpc::Slice> slices;
        std::string bytes;
        // If Dump fails, bytes stays empty, which parses as a default message of the input type.
        if (m_request.Dump(&slices).ok())
            for (const auto &s : slices)
                bytes.append(reinterpret_cast<const char *>(s.begin()), s.size());
        if (!request->ParseFromString(bytes)) {
            finishOnce(grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "undecodable request"));
            return;
        }
        FakeBackend::Recorded rec;
        rec.path = path;
        rec.request = request;
        for (const auto &[k, v] : m_context->client_metadata())
            rec.metadata.emplace(std::string(k.data(), k.size()), std::string(v.data(), v.size()));
        // Copied before rec is moved into record, because the answer may run later on another
        // thread and still needs the metadata.
        const FakeBackend::Metadata metadata = rec.metadata;
        // The answer is taken before the request is seen as arrived, so a request that comes after
        // a test saw this one arrive cannot take its answer.
        FakeBackend::Step step = m_backend->takeStep(path);
        m_backend->record(std::move(rec));
        // If OnCancel came before m_silent was set, it did not finish the call, so the check of
        // m_cancelled here does. If it comes after, OnCancel finishes the call itself. finishOnce
        // keeps the two from both finishing.
        if (step.kind == FakeBackend::Step::Silent) {
            // Answered only by OnCancel, once the caller gives up.
            m_silent = true;
            if (m_cancelled)
                finishOnce(grpc::Status(grpc::StatusCode::CANCELLED, "the caller gave up"));
            return;
        }
        // Everything the answer needs is captured by value (the request through its shared_ptr),
        // so it can run on a delayed thread after OnReadDone has returned.
        auto answer = [this, step, request, metadata, method]() {
            if (step.kind == FakeBackend::Step::Fail) {
                finishOnce(grpc::Status(grpc::StatusCode(step.statusCode), step.message));
                return;
            }
            std::string out;
            if (step.kind == FakeBackend::Step::Raw) {
                out = step.raw;
            } else {
                std::unique_ptr<google::protobuf::Message> response;
                if (step.kind == FakeBackend::Step::Handle && step.handler)
                    response = step.handler(*request, metadata);
                else if (step.response)
                    response.reset(step.response->New()), response->CopyFrom(*step.response);
                if (!response)
                    response = newMessage(method->output_type());
                response->SerializeToString(&out);
            }
            // Uses the same one-shot flag as finishOnce, so the call is written and finished at
            // most once.
            if (m_finished.exchange(true))
                return;
            grpc::Slice slice(out.data(), out.size());
            m_response = grpc::ByteBuffer(&slice, 1);
            StartWriteAndFinish(&m_response, grpc::WriteOptions(), grpc::Status::OK);
        };
        if (step.delayMs > 0)
            m_backend->runLater(answer, step.delayMs);
        else
            answer();
    }

    void OnWriteDone(bool) override {}
    // Finishes only a silent call; every other call is finished by its own answer.
    void OnCancel() override
    {
        m_cancelled = true;
        if (m_silent)
            finishOnce(grpc::Status(grpc::StatusCode::CANCELLED, "the caller gave up"));
    }
    void OnDone() override { delete this; }

private:
    void finishOnce(const grpc::Status &status)
    {
        if (!m_finished.exchange(true))
            Finish(status);
    }

    FakeBackend *m_backend;
    grpc::GenericCallbackServerContext *m_context;
    grpc::ByteBuffer m_request;
    grpc::ByteBuffer m_response;
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_silent{false};
    std::atomic<bool> m_cancelled{false};
};

// Hands every incoming call, whatever its method, to a new UnaryReactor. The backend pointer is
// not owned.
class Service final : public grpc::CallbackGenericService {
public:
    explicit Service(FakeBackend *backend) : m_backend(backend) {}
    grpc::ServerGenericBidiReactor *CreateReactor(grpc::GenericCallbackServerContext *context) override
    {
        return new UnaryReactor(m_backend, context);
    }

private:
    FakeBackend *m_backend;
};

} // namespace

// Answers "" for an absent key; when several values share the key, find returns one of them.
std::string FakeBackend::Recorded::value(const std::string &key) const
{
    const auto it = metadata.find(key);
    return it == metadata.end() ? std::string() : it->second;
}

FakeBackend::FakeBackend(const std::vector<std::string> &certificateNames)
{
    const tls::PemPair ca = tls::makeAuthority("Qel Test Authority", 2);
    std::vector<std::string> addresses;
    for (const auto &name : certificateNames)
        if (name == "localhost")
            addresses.push_back("127.0.0.1");
    const tls::PemPair server = tls::makeServerCertificate(ca, certificateNames, addresses, 2);
    // A second, unrelated authority; only its certificate is written out, and it signs nothing
    // here.
    const tls::PemPair foreign = tls::makeAuthority("Some Other Authority", 2);
    m_caFile = m_dir.filePath(QStringLiteral("ca.pem"));
    m_foreignCaFile = m_dir.filePath(QStringLiteral("foreign-ca.pem"));
    writeFile(m_caFile, ca.certPem);
    writeFile(m_foreignCaFile, foreign.certPem);

    grpc::SslServerCredentialsOptions ssl;
    ssl.pem_key_cert_pairs.push_back({server.keyPem, server.certPem});
    // m_service is declared before m_server, so it is destroyed after the server that uses it.
    m_service = std::make_unique<Service>(this);
    grpc::ServerBuilder builder;
    // Port 0 lets the system choose a free port, and BuildAndStart writes the chosen port into
    // m_port.
    builder.AddListeningPort("127.0.0.1:0", grpc::SslServerCredentials(ssl), &m_port);
    builder.RegisterCallbackGenericService(m_service.get());
    m_server = builder.BuildAndStart();
}

FakeBackend::~FakeBackend()
{
    // The threads are swapped out under the lock and joined outside it, because runLater takes the
    // same lock. Shutdown then gives calls that are still open, such as silent ones, two seconds
    // before it cancels them.
    std::vector<std::thread> delayed;
    {
        std::lock_guard lock(m_mutex);
        delayed.swap(m_delayed);
    }
    for (auto &t : delayed)
        t.join();
    if (m_server)
        m_server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(2));
}

void FakeBackend::addStep(const std::string &path, Step step)
{
    std::lock_guard lock(m_mutex);
    m_scripts[path].push_back(std::move(step));
}

void FakeBackend::reply(const std::string &path, const google::protobuf::Message &response, int delayMs)
{
    Step s;
    s.kind = Step::Reply;
    // The step keeps its own copy, so the caller may change or drop its message afterwards.
    s.response.reset(response.New());
    s.response->CopyFrom(response);
    s.delayMs = delayMs;
    addStep(path, std::move(s));
}

void FakeBackend::handle(const std::string &path, Handler handler, int delayMs)
{
    Step s;
    s.kind = Step::Handle;
    s.handler = std::move(handler);
    s.delayMs = delayMs;
    addStep(path, std::move(s));
}

void FakeBackend::fail(const std::string &path, int statusCode, const std::string &message, int delayMs)
{
    Step s;
    s.kind = Step::Fail;
    s.statusCode = statusCode;
    s.message = message;
    s.delayMs = delayMs;
    addStep(path, std::move(s));
}

void FakeBackend::replyRaw(const std::string &path, const std::string &bytes)
{
    Step s;
    s.kind = Step::Raw;
    s.raw = bytes;
    addStep(path, std::move(s));
}

void FakeBackend::silence(const std::string &path)
{
    Step s;
    s.kind = Step::Silent;
    addStep(path, std::move(s));
}

// Also forgets recorded requests. A step already taken by a call in progress still runs.
void FakeBackend::clearScripts()
{
    std::lock_guard lock(m_mutex);
    m_scripts.clear();
    m_requests.clear();
}

// With no script, or an empty queue, the default Step (a Reply without a message) answers an empty
// response. The front step is popped only while more remain. With steps A and B queued, calls one,
// two and three get A, B and B.
FakeBackend::Step FakeBackend::takeStep(const std::string &path)
{
    std::lock_guard lock(m_mutex);
    auto it = m_scripts.find(path);
    if (it == m_scripts.end() || it->second.empty())
        return Step{};
    Step s = it->second.front();
    if (it->second.size() > 1)
        it->second.pop_front();
    return s;
}

void FakeBackend::record(Recorded recorded)
{
    {
        std::lock_guard lock(m_mutex);
        m_requests.push_back(std::move(recorded));
    }
    // Notifies after releasing the lock, so woken waiters can take it at once.
    m_arrived.notify_all();
}

// Each delayed answer gets its own thread, which is kept until the destructor joins it.
void FakeBackend::runLater(std::function<void()> work, int delayMs)
{
    std::lock_guard lock(m_mutex);
    m_delayed.emplace_back([work = std::move(work), delayMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        work();
    });
}

// An empty path matches every request. Results are copies, in order of arrival.
std::vector<FakeBackend::Recorded> FakeBackend::requests(const std::string &path) const
{
    std::lock_guard lock(m_mutex);
    std::vector<Recorded> out;
    for (const auto &r : m_requests)
        if (path.empty() || r.path == path)
            out.push_back(r);
    return out;
}

bool FakeBackend::waitForRequests(const std::string &path, size_t n, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    // The predicate is checked again under the lock on each wake. The result is false when the
    // timeout passes with fewer than n matching requests.
    return m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        size_t count = 0;
        for (const auto &r : m_requests)
            if (path.empty() || r.path == path)
                ++count;
        return count >= n;
    });
}
