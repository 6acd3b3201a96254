#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// One HTTP transfer. Its handlers run on the interface thread; destroying the transfer stops it,
// and no handler runs after that.
class HttpTransfer {
public:
    struct Handlers {
        std::function<void(qint64 received, qint64 total)> progress; // total -1: the length is unknown
        // Each piece of the body as it arrives; returning false stops the transfer. Unset: the
        // body is kept for takeBody().
        std::function<bool(const QByteArray &chunk)> data;
        std::function<void()> finished; // once, after the last progress and data
    };

    virtual ~HttpTransfer() = default;

    virtual int status() const = 0;     // the HTTP status; 0 without an answer
    virtual bool succeeded() const = 0; // ended without a transport error, with a 2xx status
    virtual QString errorText() const = 0;
    virtual QByteArray takeBody() = 0; // what arrived and was not handed to data
};

// Web pictures kept on disk (by address, each until its expiry). Safe to use from any thread, so
// that the workers decoding pictures read and write it.
class PictureCache {
public:
    virtual ~PictureCache() = default;

    virtual std::optional<QByteArray> find(const QUrl &url) = 0; // a copy not yet expired
    virtual void store(const QUrl &url, const QByteArray &data, int days) = 0;
    virtual void forget(const QUrl &url) = 0;
    virtual void clear() = 0;
};

// The console's HTTP client with the picture cache on disk: Qt Network in a module of its own
// (libqel_http.so), which the console loads after its first screen shows (see NetAccess). Used
// from the interface thread only.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    // A transfer that stalls for stallMs fails. Redirects are followed only to equally safe links.
    virtual std::unique_ptr<HttpTransfer> get(const QUrl &url, int stallMs, HttpTransfer::Handlers handlers) = 0;
    virtual std::unique_ptr<HttpTransfer> put(const QUrl &url, const QByteArray &body, const QString &contentType,
                                              int stallMs, HttpTransfer::Handlers handlers) = 0;
    // HTTPS trusts the system's roots plus the authorities in this PEM file (none when empty).
    virtual void setTrustedCaFile(const QString &caFile) = 0;

    // The picture cache on disk; it may outlive the client.
    virtual void setCacheDirectory(const QString &dir) = 0;
    virtual std::shared_ptr<PictureCache> pictures() = 0;
};

// What the module's one entry point returns.
class HttpLibrary {
public:
    virtual ~HttpLibrary() = default;
    // A client with a connection pool and cache of its own; made on the interface thread.
    virtual std::unique_ptr<HttpClient> createClient() = 0;
};

#define QEL_HTTP_ENTRY "qel_http_library"
#define QEL_HTTP_MODULE "libqel_http.so"
