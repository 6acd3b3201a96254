#include "web_server.h"

#include "log.h"
#include "object_store.h"
#include "work_queue.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace devserver {

namespace {

thread_local std::chrono::steady_clock::time_point t_started;

// The object store's connections. The library gives each connection a thread for as long as it
// stays open; a fixed handful of threads let a few idle clients hold up everyone. These threads grow
// whenever a connection would otherwise wait, up to a bound.
class ConnectionPool final : public httplib::TaskQueue {
public:
    explicit ConnectionPool(size_t maxThreads) : m_work(0, maxThreads) {}
    void enqueue(std::function<void()> fn) override { m_work.post(std::move(fn)); }
    void shutdown() override { m_work.stop(); }

private:
    WorkQueue m_work;
};

// A request's Range header against an object of `size` bytes: the whole object, one part of it,
// or a request that cannot be served (more than one range, none that fits, a form not understood).
struct AskedRange {
    enum Kind { whole, part, refused } kind = whole;
    uint64_t first = 0;
    uint64_t last = 0;
};

std::optional<uint64_t> number(std::string_view text)
{
    uint64_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

AskedRange askedRange(std::string_view header, uint64_t size)
{
    AskedRange r;
    if (header.empty())
        return r;
    constexpr std::string_view unit = "bytes=";
    r.kind = AskedRange::refused;
    if (header.substr(0, unit.size()) != unit)
        return r;
    const std::string_view spec = header.substr(unit.size());
    const size_t dash = spec.find('-');
    if (spec.find(',') != std::string_view::npos || dash == std::string_view::npos || size == 0)
        return r;
    const auto first = dash == 0 ? std::optional<uint64_t>(0) : number(spec.substr(0, dash));
    const std::string_view tail = spec.substr(dash + 1);
    const auto last = tail.empty() ? std::optional<uint64_t>(size - 1) : number(tail);
    if (!first || !last)
        return r;
    if (dash == 0) {
        // "-n": the last n bytes.
        if (tail.empty() || *last == 0)
            return r;
        r.first = *last >= size ? 0 : size - *last;
        r.last = size - 1;
    } else {
        if (*first >= size || *last < *first)
            return r;
        r.first = *first;
        r.last = std::min(*last, size - 1);
    }
    r.kind = AskedRange::part;
    return r;
}

// Streams a stored object, whole or the asked part, from its file: nothing is held in memory.
void serveObject(ObjectStore &store, const httplib::Request &req, const std::string &bucket, const std::string &name,
                 httplib::Response &res)
{
    const auto path = store.find(bucket, name);
    std::error_code ec;
    const uint64_t size = path ? std::filesystem::file_size(*path, ec) : 0;
    if (!path || ec) {
        res.status = 404;
        res.set_content("not found\n", "text/plain");
        return;
    }
    const AskedRange range = askedRange(req.get_header_value("Range"), size);
    if (range.kind == AskedRange::refused) {
        res.status = 416;
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        res.set_content("one satisfiable byte range at most\n", "text/plain");
        return;
    }
    std::shared_ptr<std::FILE> file(std::fopen(path->c_str(), "rb"), [](std::FILE *f) {
        if (f)
            std::fclose(f);
    });
    if (!file) {
        res.status = 500;
        return;
    }
    const uint64_t first = range.kind == AskedRange::part ? range.first : 0;
    const uint64_t length = range.kind == AskedRange::part ? range.last - range.first + 1 : size;
    res.status = range.kind == AskedRange::part ? 206 : 200;
    if (range.kind == AskedRange::part)
        res.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) +
                                            "/" + std::to_string(size));
    res.set_header("Accept-Ranges", "bytes");
    res.set_header("Cache-Control", "no-cache");
    res.set_content_provider(size_t(length), ObjectStore::contentType(name),
                             [file, first](size_t offset, size_t length, httplib::DataSink &sink) {
                                 char buffer[64 * 1024];
                                 const size_t n = std::min(length, sizeof buffer);
                                 if (std::fseek(file.get(), long(first + offset), SEEK_SET) != 0)
                                     return false;
                                 const size_t got = std::fread(buffer, 1, n, file.get());
                                 return got > 0 && sink.write(buffer, got);
                             });
}

} // namespace

WebServer::WebServer(ObjectStore &store, const std::string &certFile, const std::string &keyFile)
    : m_store(store), m_server(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str()))
{
    auto &svr = *m_server;
    svr.new_task_queue = [] { return new ConnectionPool(kMaxConnections); };
    // One byte over the limit is enough to tell an upload too large; the handler streams the body.
    svr.set_payload_max_length(ObjectStore::kMaxObjectBytes + 1);
    svr.set_read_timeout(kTimeoutSeconds, 0);
    svr.set_write_timeout(kTimeoutSeconds, 0);
    svr.set_keep_alive_timeout(5);
    svr.set_default_headers({{"X-Content-Type-Options", "nosniff"}});
    svr.set_pre_routing_handler([](const httplib::Request &req, httplib::Response &) {
        t_started = std::chrono::steady_clock::now();
        // The request is the library's own (not const) object. Ranges are served here, one at most,
        // from the file (the library's own handling builds every range in memory); and an upload is
        // bytes whatever its type says, never a form to parse.
        auto &own = const_cast<httplib::Request &>(req);
        own.ranges.clear();
        if (req.method == "PUT")
            own.headers.erase("Content-Type");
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
        serveObject(m_store, req, req.matches[1], req.matches[2], res);
    });
    svr.Put(R"(/([A-Za-z0-9_-]+)/([^/]+))", [this](const httplib::Request &req, httplib::Response &res,
                                                   const httplib::ContentReader &read) {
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
        const auto tooLarge = [&res] {
            res.status = 413;
            res.set_header("Connection", "close");
            res.set_content("at most 20 MB\n", "text/plain");
        };
        const auto declared = number(req.get_header_value("Content-Length"));
        if (declared && *declared > ObjectStore::kMaxObjectBytes)
            return tooLarge();
        ObjectStore::Incoming incoming(m_store, bucket, name);
        bool over = false;
        const bool readOk = read([&](const char *data, size_t length) {
            if (incoming.size() + length > ObjectStore::kMaxObjectBytes) {
                over = true;
                return false;
            }
            return incoming.write(data, length);
        });
        if (over)
            return tooLarge();
        if (!readOk) {
            res.status = 400;
            res.set_content("upload incomplete\n", "text/plain");
            return;
        }
        if (!incoming.commit()) {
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
