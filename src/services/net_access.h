#pragma once

#include "services/http_client.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// The process's one HTTP client (services/http_client.h), used for uploads to presigned links,
// downloads and network pictures. HTTPS trusts the system's roots plus the certificate authority
// of the settings' ca_file. The client's module loads on a worker thread, once the first screen
// shows or at the first use; uses asked for meanwhile wait for it and run in the order asked.
// Used from the interface thread only.
class NetAccess {
public:
    using Use = std::function<void(HttpClient *client, const QString &error)>;

    // Runs use with the client: at once when its module is loaded, else once the load is done.
    // With a null client and the reason when the module cannot be loaded. Nothing runs once
    // context (when given) is gone.
    static void withClient(QObject *context, Use use);

    // One transfer, awaited: the finished transfer, or null with the reason in *error when the
    // module cannot be loaded. handlers.finished is the awaiter's own.
    struct Request {
        QUrl url;
        QByteArray body; // sent with PUT when contentType is set, else a GET
        QString contentType;
        int stallMs = 60000;
        HttpTransfer::Handlers handlers;
    };
    static QCoro::Task<std::unique_ptr<HttpTransfer>> send(Request request, QString *error);

    // Starts loading the module on a worker thread, unless loaded or under way.
    static void preload();
    // Loads the module now (waits for a load under way); false with the reason in *error when it
    // cannot be loaded. Not for the GUI thread: a load takes tens of milliseconds.
    static bool loadNow(QString *error);

    // Only http and https links are ever fetched or written to.
    static bool isWebUrl(const QUrl &url);

    // Where the picture cache lives; tests set a temporary folder.
    static void setCacheDirectory(const QString &dir);
    static QString cacheDirectory();
};
