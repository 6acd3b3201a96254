/*
 * Runs a small HTTP/1.1 server over TLS on a loopback port, driven by the Qt event loop.
 * onConnection wires each socket. onReadable collects bytes per socket and cuts out whole requests
 * by the header end and Content-Length. answer applies the public script fields to the in-memory
 * objects map, keyed "bucket/name". sendBody writes the head at once and the body in timed pieces.
 * Every parsed request is appended to requests before it is answered. The store's authority can be
 * bundled with another CA file and made the settings' caFile, so one file trusts both servers.
 */
#include "fake_object_store.h"

#include "fake_backend.h"
#include "services/app_settings.h"
#include "tls/cert_authority.h"

#include "qcata.pb.h"

#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

namespace {

// Statuses not listed get the generic reason "Status".
QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

FakeObjectStore::FakeObjectStore() : m_server(new QSslServer(this))
{
    const tls::PemPair ca = tls::makeAuthority("Qel Test Store Authority", 2);
    const tls::PemPair cert = tls::makeServerCertificate(ca, {"localhost"}, {"127.0.0.1"}, 2);
    m_caFile = m_dir.filePath(QStringLiteral("store-ca.pem"));
    QFile f(m_caFile);
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray::fromStdString(ca.certPem));
    f.close();

    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificate(QSslCertificate(QByteArray::fromStdString(cert.certPem), QSsl::Pem));
    ssl.setPrivateKey(QSslKey(QByteArray::fromStdString(cert.keyPem), QSsl::Ec, QSsl::Pem));
    // The server does not ask clients for a certificate.
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    // ALPN offers only HTTP/1.1, matching the hand-written parser below.
    ssl.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
    m_server->setSslConfiguration(ssl);
    connect(m_server, &QSslServer::pendingConnectionAvailable, this, &FakeObjectStore::onConnection);
    // Port 0 takes any free port; port() reports the one chosen.
    m_server->listen(QHostAddress::LocalHost, 0);
}

FakeObjectStore::~FakeObjectStore() = default;

int FakeObjectStore::port() const
{
    return m_server->serverPort();
}

QString FakeObjectStore::base() const
{
    return QStringLiteral("https://localhost:%1").arg(port());
}

// Same form as the links servePresign hands out.
QString FakeObjectStore::presignedLink(const QString &bucket, const QString &name) const
{
    return base() + QLatin1Char('/') + bucket + QLatin1Char('/') + name + QStringLiteral("?sig=test");
}

void FakeObjectStore::servePresign(FakeBackend &backend)
{
    // The base URL is captured once, when the handler is installed.
    const QString root = base();
    backend.handle(
        "/qcata.Mio/Presign", [root](const google::protobuf::Message &request, const FakeBackend::Metadata &) {
            qcata::MioReq req;
            req.CopyFrom(request);
            auto resp = std::make_unique<qcata::BaseResp>();
            resp->set_data(root.toStdString() + "/" + req.bucketname() + "/" + req.objectname() + "?sig=test");
            return std::unique_ptr<google::protobuf::Message>(std::move(resp));
        });
}

QString FakeObjectStore::trustBundle(const QString &otherCaFile)
{
    const QString path = m_dir.filePath(QStringLiteral("bundle.pem"));
    QFile mine(m_caFile);
    QFile other(otherCaFile);
    QFile out(path);
    // When either file cannot be opened, nothing is written, but the path is still returned.
    if (mine.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) {
        out.write(mine.readAll());
        out.write("\n");
        if (other.open(QIODevice::ReadOnly))
            out.write(other.readAll());
    }
    return path;
}

void FakeObjectStore::trustInSettings(const QString &otherCaFile)
{
    // Replaces the current settings with a copy whose caFile is the bundle.
    AppSettings s = AppSettings::current();
    s.caFile = trustBundle(otherCaFile);
    AppSettings::setCurrent(s);
}

void FakeObjectStore::put(const QString &bucket, const QString &name, const QByteArray &bytes)
{
    objects.insert(bucket + QLatin1Char('/') + name, bytes);
}

void FakeObjectStore::onConnection()
{
    while (m_server->hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(m_server->nextPendingConnection());
        // A pending connection that is not a QSslSocket is skipped.
        if (!socket)
            continue;
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QSslSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // Bytes that arrived before readyRead was connected are handled now.
        if (socket->bytesAvailable() > 0)
            onReadable(socket);
    }
}

void FakeObjectStore::onReadable(QSslSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Loops to handle several requests queued in one buffer, and returns when a head or body is
    // still incomplete.
    for (;;) {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // Split on '\n' and trimmed per line, so the CR of each CRLF is dropped.
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = QString::fromLatin1(first.value(0));
        const QUrl target(QString::fromLatin1(first.value(1)));
        request.path = target.path();
        request.query = target.query();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // Without Content-Length the body counts as empty; chunked bodies are not decoded.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // With the head ending at offset 100 and length 10, the request is complete once the
        // buffer holds 114 bytes.
        if (buffer.size() < headEnd + 4 + length)
            return;
        request.body = buffer.mid(headEnd + 4, length);
        buffer.remove(0, headEnd + 4 + length);
        requests.append(request);
        answer(socket, request);
        // A dropped PUT aborted the socket, so nothing more is read from it.
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

void FakeObjectStore::answer(QSslSocket *socket, const Request &request)
{
    // Strips the leading slash, so "/b/n" gives "b/n", the same key put() uses.
    const QString key = request.path.mid(1);
    if (request.method == QLatin1String("PUT")) {
        // A dropped PUT neither stores its body nor takes a status from putStatuses.
        if (dropPuts > 0) {
            --dropPuts;
            socket->abort();
            return;
        }
        int status = putStatus;
        if (!putStatuses.empty()) {
            status = putStatuses.front();
            putStatuses.pop_front();
        }
        // Only 2xx statuses store the body.
        if (status >= 200 && status < 300)
            objects.insert(key, request.body);
        sendBody(socket, status, status == 204 ? QByteArray() : QByteArrayLiteral("done"), true, -1);
        return;
    }
    if (request.method == QLatin1String("GET")) {
        // The override applies before the object's existence is checked.
        if (getStatusOverride) {
            sendBody(socket, getStatusOverride, QByteArrayLiteral("refused"), true, -1);
            return;
        }
        if (!objects.contains(key)) {
            sendBody(socket, 404, QByteArrayLiteral("no such object"), true, -1);
            return;
        }
        const QByteArray body = objects.value(key);
        switch (getMode) {
        case GetMode::normal:
            sendBody(socket, 200, body, true, -1);
            break;
        case GetMode::noLength:
            sendBody(socket, 200, body, false, -1);
            break;
        case GetMode::cutOff:
            // For a 10-byte object: Content-Length 10, 5 bytes sent, then the connection closes.
            sendBody(socket, 200, body, true, body.size() / 2);
            break;
        }
        return;
    }
    sendBody(socket, 405, QByteArrayLiteral("method"), true, -1);
}

void FakeObjectStore::sendBody(QSslSocket *socket, int status, const QByteArray &body, bool withLength,
                               qsizetype sendBytes)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    head += "Content-Type: application/octet-stream\r\n";
    if (withLength)
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // Keep-alive only when the whole body is sent with its length; otherwise the closing
    // connection marks the end.
    head += withLength && sendBytes < 0 ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "\r\n";
    socket->write(head);
    const QByteArray sent = sendBytes < 0 ? body : body.left(sendBytes);
    // The body goes out in a few pieces, one per turn of the event loop, so that progress shows.
    const int pieces = std::max(1, chunks);
    // Rounds up: 10 bytes in 4 pieces gives a step of 3, so pieces of 3, 3, 3 and 1 go out at 5,
    // 10, 15 and 20 ms.
    const qsizetype step = std::max<qsizetype>(1, (sent.size() + pieces - 1) / pieces);
    // The socket may be deleted on disconnect before a timer fires; the guard then turns null and
    // the piece is dropped.
    QPointer<QSslSocket> guard(socket);
    const bool close = !withLength || sendBytes >= 0;
    // An empty body still makes one pass, so a closing answer is still flushed and closed.
    for (int i = 0; i * step < sent.size() || (i == 0 && sent.isEmpty()); ++i) {
        const QByteArray piece = sent.mid(i * step, step);
        const bool last = (i + 1) * step >= sent.size();
        QTimer::singleShot(pieceDelayMs * (i + 1), this, [guard, piece, last, close] {
            if (!guard)
                return;
            guard->write(piece);
            if (last && close) {
                guard->flush();
                guard->disconnectFromHost();
            }
        });
        if (sent.isEmpty())
            break;
    }
}

// Keeps arrival order.
QList<FakeObjectStore::Request> FakeObjectStore::requestsOf(const QString &method) const
{
    QList<Request> out;
    for (const Request &r : requests)
        if (r.method == method)
            out << r;
    return out;
}
