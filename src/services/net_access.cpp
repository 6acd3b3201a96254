#include "services/net_access.h"

#include "services/app_settings.h"
#include "services/services.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QPointer>
#include <QSslCertificate>
#include <QStandardPaths>

#include <memory>

namespace {

struct NetState {
    std::unique_ptr<QNetworkAccessManager> manager;
    std::unique_ptr<QNetworkDiskCache> cache;
    QString cacheDir;
    QString trustedCaFile; // the ca_file the configuration below was built from
    QSslConfiguration ssl;
    bool sslReady = false;
};

NetState &state()
{
    return Services::to("NetAccess").local<NetState>();
}

constexpr qint64 kPictureCacheBytes = 200LL * 1024 * 1024;

} // namespace

QNetworkAccessManager &NetAccess::manager()
{
    auto &s = state();
    if (!s.manager) {
        s.manager = std::make_unique<QNetworkAccessManager>();
        s.manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return *s.manager;
}

QSslConfiguration NetAccess::sslConfiguration()
{
    auto &s = state();
    const QString caFile = AppSettings::current().caFile;
    if (!s.sslReady || s.trustedCaFile != caFile) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        if (!caFile.isEmpty()) {
            QFile f(caFile);
            if (f.open(QIODevice::ReadOnly)) {
                const QList<QSslCertificate> extra = QSslCertificate::fromData(f.readAll(), QSsl::Pem);
                if (!extra.isEmpty())
                    ssl.addCaCertificates(extra);
            }
        }
        s.ssl = ssl;
        s.trustedCaFile = caFile;
        s.sslReady = true;
    }
    return s.ssl;
}

QNetworkRequest NetAccess::request(const QUrl &url, int stallMs)
{
    QNetworkRequest req(url);
    if (url.scheme() == QLatin1String("https"))
        req.setSslConfiguration(sslConfiguration());
    req.setTransferTimeout(stallMs);
    // Over HTTP/2 negotiation (Qt 6.4), requests queued behind one that is aborted while the
    // protocol is still being agreed never start. Object stores speak HTTP/1.1 anyway.
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Pictures are cached by the picture loader, not by the transport.
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return req;
}

bool NetAccess::isWebUrl(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

QNetworkDiskCache *NetAccess::pictureCache()
{
    auto &s = state();
    if (!s.cache) {
        s.cache = std::make_unique<QNetworkDiskCache>();
        s.cache->setCacheDirectory(cacheDirectory());
        s.cache->setMaximumCacheSize(kPictureCacheBytes);
    }
    return s.cache.get();
}

void NetAccess::setCacheDirectory(const QString &dir)
{
    auto &s = state();
    s.cacheDir = dir;
    if (s.cache)
        s.cache->setCacheDirectory(dir);
}

QString NetAccess::cacheDirectory()
{
    auto &s = state();
    if (s.cacheDir.isEmpty())
        s.cacheDir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/pictures");
    return s.cacheDir;
}
