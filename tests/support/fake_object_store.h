#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <deque>

class QSslServer;
class QSslSocket;
class FakeBackend;

// An object store for tests: HTTPS on loopback with a test authority, in the test's own thread.
// PUT /<bucket>/<name> stores the body; GET serves it. Answers can be scripted to fail in the
// ways a real store or network does.
class FakeObjectStore final : public QObject {
    Q_OBJECT
public:
    enum class GetMode {
        normal,   // 200 with Content-Length, sent in a few pieces
        noLength, // 200 without Content-Length, closed at the end
        cutOff,   // announces the full length, sends half, then drops the connection
    };

    struct Request {
        QString method;
        QString path; // without the query
        QString query;
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };

    FakeObjectStore();
    ~FakeObjectStore() override;

    int port() const;
    // "https://localhost:<port>"
    QString base() const;
    QString caFile() const { return m_caFile; }

    // Makes Presign on the fake backend hand out links to this store (Code 0).
    void servePresign(FakeBackend &backend);
    QString presignedLink(const QString &bucket, const QString &name) const;

    // A file trusting both this store's authority and otherCaFile (the backend's), for ca_file.
    QString trustBundle(const QString &otherCaFile);
    // Points AppSettings::current().caFile at trustBundle(otherCaFile).
    void trustInSettings(const QString &otherCaFile);

    // Scripts.
    std::deque<int> putStatuses; // taken one per PUT before putStatus applies
    int putStatus = 200;         // status answered to PUT
    int dropPuts = 0;            // so many PUTs get no answer: the connection is closed
    GetMode getMode = GetMode::normal;
    int getStatusOverride = 0; // non-zero: GET answers this status with a short body
    int chunks = 4;            // pieces a body is sent in
    int pieceDelayMs = 5;      // between pieces (the transport reports progress at most every 150 ms)

    QList<Request> requests;
    // The requests with this method ("PUT", say), in order.
    QList<Request> requestsOf(const QString &method) const;
    QHash<QString, QByteArray> objects; // "bucket/name" -> bytes
    void put(const QString &bucket, const QString &name, const QByteArray &bytes);

private:
    void onConnection();
    void onReadable(QSslSocket *socket);
    void answer(QSslSocket *socket, const Request &request);
    void sendBody(QSslSocket *socket, int status, const QByteArray &body, bool withLength, qsizetype sendBytes);

    QTemporaryDir m_dir;
    QString m_caFile;
    QSslServer *m_server;
    QHash<QSslSocket *, QByteArray> m_buffers;
};
