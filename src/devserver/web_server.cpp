#include "web_server.h"

#include "log.h"
#include "object_store.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

namespace devserver {
namespace {

thread_local std::chrono::steady_clock::time_point t_started;

void serveObject(ObjectStore &store, const std::string &bucket, const std::string &name, httplib::Response &res)
{
    const auto path = store.find(bucket, name);
    if (!path) {
        res.status = 404;
        res.set_content("not found\n", "text/plain");
        return;
    }
    std::ifstream in(*path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in.good() && !in.eof()) {
        res.status = 500;
        return;
    }
    res.status = 200;
    res.set_header("Cache-Control", "no-cache");
    res.set_content(bytes.str(), ObjectStore::contentType(name).c_str());
}

} // namespace

WebServer::WebServer(ObjectStore &store, const std::string &certFile, const std::string &keyFile)
    : m_store(store), m_server(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str()))
{
    auto &svr = *m_server;
    svr.set_payload_max_length(ObjectStore::kMaxObjectBytes);
    svr.set_read_timeout(30, 0);
    svr.set_write_timeout(30, 0);
    svr.set_pre_routing_handler([](const httplib::Request &, httplib::Response &) {
        t_started = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // One line per request: method, path (never the query, which holds the link's signature), status.
    svr.set_logger([](const httplib::Request &req, const httplib::Response &res) {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t_started).count();
        std::string path = req.path.size() > 200 ? req.path.substr(0, 200) + "..." : req.path;
        for (char &c : path)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                c = '?';
        char duration[32];
        std::snprintf(duration, sizeof duration, "%.2fms", ms);
        Log::line("web " + req.method + " " + path + " " + std::to_string(res.status) + " " + duration);
    });

    svr.Get(R"(/([A-Za-z0-9_-]+)/([^/]+))", [this](const httplib::Request &req, httplib::Response &res) {
        serveObject(m_store, req.matches[1], req.matches[2], res);
    });
    svr.Put(R"(/([A-Za-z0-9_-]+)/([^/]+))", [this](const httplib::Request &req, httplib::Response &res) {
        const std::string bucket = req.matches[1];
        const std::string name = req.matches[2];
        if (!ObjectStore::isUploadBucket(bucket) || !ObjectStore::isValidName(name)) {
            res.status = 400;
            res.set_content("bad bucket or object name\n", "text/plain");
            return;
        }
        const auto now = int64_t(std::time(nullptr));
        if (!m_store.verifyPut(bucket, name, req.get_param_value("expires"), req.get_param_value("signature"), now)) {
            res.status = 403;
            res.set_content("link invalid or expired\n", "text/plain");
            return;
        }
        if (!m_store.put(bucket, name, req.body)) {
            res.status = 500;
            res.set_content("could not store\n", "text/plain");
            return;
        }
        res.status = 200;
    });
    svr.set_error_handler([](const httplib::Request &, httplib::Response &res) {
        if (res.body.empty())
            res.set_content(std::to_string(res.status) + "\n", "text/plain");
    });
}

WebServer::~WebServer()
{
    stop();
}

bool WebServer::valid() const
{
    return m_server && m_server->is_valid();
}

int WebServer::bind(const std::string &host, int port)
{
    if (!valid())
        return 0;
    if (port == 0)
        return std::max(0, m_server->bind_to_any_port(host.c_str()));
    return m_server->bind_to_port(host.c_str(), port) ? port : 0;
}

void WebServer::start()
{
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
}

void WebServer::stop()
{
    if (m_server)
        m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace devserver
