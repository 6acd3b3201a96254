#pragma once

#include <google/protobuf/message.h>

#include <QString>
#include <QTemporaryDir>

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

// A real gRPC server on loopback, over TLS with a test authority made at start, that answers every
// method of the four packages from a per-method script and records each request with the
// metadata it came with. Unscripted methods answer their empty response (Code 0).
class FakeBackend {
public:
    using Metadata = std::multimap<std::string, std::string>;
    using Handler = std::function<std::unique_ptr<google::protobuf::Message>(const google::protobuf::Message &request,
                                                                             const Metadata &metadata)>;

    struct Recorded {
        std::string path;
        std::shared_ptr<google::protobuf::Message> request;
        Metadata metadata;
        std::string value(const std::string &key) const;
    };

    // The server's certificate names these hosts (and 127.0.0.1 when it names localhost).
    explicit FakeBackend(const std::vector<std::string> &certificateNames = {"localhost"});
    ~FakeBackend();

    int port() const { return m_port; }
    QString host() const { return QStringLiteral("localhost"); }
    // The test authority's certificate, to trust from the console's side.
    QString caFile() const { return m_caFile; }
    // A certificate file of another authority, which does not vouch for this server.
    QString foreignCaFile() const { return m_foreignCaFile; }

    // Scripts. Queued steps are taken one per call; the last one stays for every later call.
    void reply(const std::string &path, const google::protobuf::Message &response, int delayMs = 0);
    void handle(const std::string &path, Handler handler, int delayMs = 0);
    void fail(const std::string &path, int statusCode, const std::string &message, int delayMs = 0);
    // Answers these bytes as they are, whatever the method's response type.
    void replyRaw(const std::string &path, const std::string &bytes);
    // Takes the request and never answers; the call ends when the caller gives up on it.
    void silence(const std::string &path);
    void clearScripts();

    std::vector<Recorded> requests(const std::string &path = {}) const;
    // Waits (without an event loop) until at least n requests for path have arrived.
    bool waitForRequests(const std::string &path, size_t n, int timeoutMs = 5000) const;
    template <class T>
    T lastRequest(const std::string &path) const
    {
        const auto all = requests(path);
        T out;
        if (!all.empty())
            out.CopyFrom(*all.back().request);
        return out;
    }

    // Used by the server side.
    struct Step {
        enum Kind { Reply, Handle, Fail, Raw, Silent } kind = Reply;
        std::string raw;
        std::shared_ptr<google::protobuf::Message> response;
        Handler handler;
        int statusCode = 0;
        std::string message;
        int delayMs = 0;
    };
    Step takeStep(const std::string &path);
    void record(Recorded recorded);
    void runLater(std::function<void()> work, int delayMs);

private:
    void addStep(const std::string &path, Step step);

    QTemporaryDir m_dir;
    QString m_caFile;
    QString m_foreignCaFile;
    int m_port = 0;
    std::unique_ptr<grpc::CallbackGenericService> m_service;
    std::unique_ptr<grpc::Server> m_server;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::map<std::string, std::deque<Step>> m_scripts;
    std::vector<Recorded> m_requests;
    std::vector<std::thread> m_delayed;
};
