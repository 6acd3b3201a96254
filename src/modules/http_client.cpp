// The HTTP module: Qt Network (which brings its proxy and Kerberos libraries), loaded by the console
// after its first screen shows instead of before it (see services/http_client.h).
#include "services/http_client.h"

#include <QDateTime>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCacheMetaData>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <memory>
#include <mutex>

namespace {

constexpr qint64 kPictureCacheBytes = 200LL * 1024 * 1024;

class QtTransfer final : public HttpTransfer {
public:
    QtTransfer(QNetworkReply *reply, Handlers handlers) : m_reply(reply), m_handlers(std::move(handlers))
    {
        // The connections go with m_guard, so no handler runs once the transfer is gone.
        QObject::connect(reply, &QNetworkReply::downloadProgress, &m_guard, [this](qint64 received, qint64 total) {
            if (m_handlers.progress)
                m_handlers.progress(received, total);
        });
        QObject::connect(reply, &QNetworkReply::uploadProgress, &m_guard, [this](qint64 sent, qint64 total) {
            if (m_handlers.progress && sent > 0)
                m_handlers.progress(sent, total);
        });
        if (m_handlers.data)
            QObject::connect(reply, &QNetworkReply::readyRead, &m_guard, [this] { handOver(); });
        QObject::connect(reply, &QNetworkReply::finished, &m_guard, [this] {
            if (m_handlers.data)
                handOver();
            // The handler may end the transfer: it runs from a copy.
            if (const std::function<void()> finished = m_handlers.finished)
                finished();
        });
    }

    ~QtTransfer() override
    {
        // The reply stops its request when it is deleted. It is not aborted: its network thread may
        // have told an error that is still on the way, which would come after the abort's own and
        // be refused with a warning ("must only be called once").
        if (QNetworkReply *reply = m_reply) {
            QObject::disconnect(reply, nullptr, &m_guard, nullptr);
            reply->deleteLater();
        }
    }

    int status() const override
    {
        return m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    }

    bool succeeded() const override
    {
        const int code = status();
        return m_reply && !m_stopped && m_reply->error() == QNetworkReply::NoError && code >= 200 && code <= 299;
    }

    QString errorText() const override
    {
        if (m_stopped)
            return QStringLiteral("the transfer was stopped");
        if (!m_reply)
            return QStringLiteral("the transfer is gone");
        if (m_reply->error() != QNetworkReply::NoError)
            return m_reply->errorString();
        const int code = status();
        return code >= 200 && code <= 299 ? QString() : QStringLiteral("HTTP status %1").arg(code);
    }

    QByteArray takeBody() override { return m_reply ? m_reply->readAll() : QByteArray(); }

private:
    void handOver()
    {
        if (!m_reply || m_stopped)
            return;
        const QByteArray chunk = m_reply->readAll();
        if (!chunk.isEmpty() && !m_handlers.data(chunk)) {
            m_stopped = true;
            // A reply that has failed already only waits to tell that it finished: aborting it
            // would report a second error.
            if (m_reply->error() == QNetworkReply::NoError)
                m_reply->abort();
        }
    }

    QObject m_guard;
    QPointer<QNetworkReply> m_reply;
    Handlers m_handlers;
    bool m_stopped = false;
};

// The disk cache behind a lock: the cache is not made for threads, and each use is short.
class DiskPictureCache final : public PictureCache {
public:
    DiskPictureCache() { m_cache.setMaximumCacheSize(kPictureCacheBytes); }

    void setDirectory(const QString &dir)
    {
        const std::lock_guard lock(m_mutex);
        m_cache.setCacheDirectory(dir);
    }

    std::optional<QByteArray> find(const QUrl &url) override
    {
        const std::lock_guard lock(m_mutex);
        const QNetworkCacheMetaData meta = m_cache.metaData(url);
        if (!meta.isValid() || meta.expirationDate() <= QDateTime::currentDateTimeUtc())
            return std::nullopt;
        std::unique_ptr<QIODevice> stored(m_cache.data(url));
        if (!stored)
            return std::nullopt;
        return stored->readAll();
    }

    void store(const QUrl &url, const QByteArray &data, int days) override
    {
        QNetworkCacheMetaData meta;
        meta.setUrl(url);
        meta.setSaveToDisk(true);
        meta.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(days));
        meta.setLastModified(QDateTime::currentDateTimeUtc());
        const std::lock_guard lock(m_mutex);
        if (QIODevice *out = m_cache.prepare(meta)) {
            out->write(data);
            m_cache.insert(out);
        }
    }

    void forget(const QUrl &url) override
    {
        const std::lock_guard lock(m_mutex);
        m_cache.remove(url);
    }

    void clear() override
    {
        const std::lock_guard lock(m_mutex);
        m_cache.clear();
    }

private:
    std::mutex m_mutex;
    QNetworkDiskCache m_cache;
};

class QtClient final : public HttpClient {
public:
    QtClient() { m_manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy); }

    std::unique_ptr<HttpTransfer> get(const QUrl &url, int stallMs, HttpTransfer::Handlers handlers) override
    {
        return std::make_unique<QtTransfer>(m_manager.get(request(url, stallMs)), std::move(handlers));
    }

    std::unique_ptr<HttpTransfer> put(const QUrl &url, const QByteArray &body, const QString &contentType, int stallMs,
                                      HttpTransfer::Handlers handlers) override
    {
        QNetworkRequest req = request(url, stallMs);
        req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        return std::make_unique<QtTransfer>(m_manager.put(req, body), std::move(handlers));
    }

    void setTrustedCaFile(const QString &caFile) override
    {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        if (!caFile.isEmpty()) {
            QFile f(caFile);
            if (f.open(QIODevice::ReadOnly)) {
                const QList<QSslCertificate> extra = QSslCertificate::fromData(f.readAll(), QSsl::Pem);
                if (!extra.isEmpty())
                    ssl.addCaCertificates(extra);
            }
        }
        m_ssl = ssl;
    }

    void setCacheDirectory(const QString &dir) override { m_pictures->setDirectory(dir); }

    std::shared_ptr<PictureCache> pictures() override { return m_pictures; }

private:
    QNetworkRequest request(const QUrl &url, int stallMs) const
    {
        QNetworkRequest req(url);
        if (url.scheme() == QLatin1String("https"))
            req.setSslConfiguration(m_ssl);
        req.setTransferTimeout(stallMs);
        // Over HTTP/2 negotiation (Qt 6.4), requests queued behind one that is aborted while the
        // protocol is still being agreed never start. Object stores speak HTTP/1.1 anyway.
        req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        // Pictures are cached by the picture loader, not by the transport.
        req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        return req;
    }

    QSslConfiguration m_ssl = QSslConfiguration::defaultConfiguration();
    std::shared_ptr<DiskPictureCache> m_pictures = std::make_shared<DiskPictureCache>();
    QNetworkAccessManager m_manager;
};

class QtLibrary final : public HttpLibrary {
public:
    std::unique_ptr<HttpClient> createClient() override { return std::make_unique<QtClient>(); }
};

} // namespace

extern "C" __attribute__((visibility("default"))) void *qel_http_library()
{
    static QtLibrary library;
    return static_cast<HttpLibrary *>(&library);
}
