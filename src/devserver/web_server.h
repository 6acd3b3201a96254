#pragma once

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class SSLServer;
}

namespace devserver {

class ObjectStore;

// The object store over HTTPS: PUT to a presigned link stores the bytes; GET /<bucket>/<name> and
// GET /file/<name> serve stored objects with their type and length; nothing else is answered.
class WebServer {
public:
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
