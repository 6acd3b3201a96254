#pragma once

#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkDiskCache;

// The process's one HTTP client, used for uploads to presigned links, downloads and network
// pictures. HTTPS trusts the system's roots plus the certificate authority of the settings'
// ca_file. Used from the interface thread only.
class NetAccess {
public:
    static QNetworkAccessManager &manager();

    // A request to url with the console's TLS trust; a transfer that stalls for stallMs fails.
    static QNetworkRequest request(const QUrl &url, int stallMs = 60000);
    // The system's roots plus the authority of AppSettings::current().caFile.
    static QSslConfiguration sslConfiguration();

    // Only http and https links are ever fetched or written to.
    static bool isWebUrl(const QUrl &url);

    // The disk cache of pictures that ask for caching (null until the first use).
    static QNetworkDiskCache *pictureCache();
    // Where that cache lives; takes effect for a cache not made yet (tests set a temporary folder).
    static void setCacheDirectory(const QString &dir);
    static QString cacheDirectory();
};
