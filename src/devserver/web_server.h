#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class SSLServer;
}

namespace devserver {

class ObjectStore;

// The object store over HTTPS: PUT to a presigned link stores the bytes (any content type, at most
// 20 MB); GET /<bucket>/<name> and GET /file/<name> serve stored objects with their type and length,
// or one byte range of them; nothing else is answered, and no folder is ever listed.
class WebServer {
public:
    // Connections served at once; more wait for a free one.
    static constexpr size_t kMaxConnections = 256;
    // A client that sends or takes nothing for this long is dropped.
    static constexpr int kTimeoutSeconds = 10;

    WebServer(ObjectStore &store, const std::string &certFile, const std::string &keyFile);
    ~WebServer();

    bool valid() const;
    // Binds; answers the port (the chosen one when port 0 was asked), or 0 on failure.
    int bind(const std::string &host, int port);
    void start();
    void stop();

private:
    ObjectStore &m_store;
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
};

} // namespace devserver
