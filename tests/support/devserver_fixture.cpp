/*
 * Runs qel-devserver as a child process on a temporary data folder and learns its ports from the
 * "ready" line it prints. start lets the system choose the ports and can seed demo data. restart
 * stops the server and reuses the ports it learned, so URLs built earlier still work; both go
 * through launch. Settings and demo accounts are read from files the server writes into its data
 * folder. The sign-in helpers call Login and then initialise the test's header, while devHttp
 * sends one raw HTTP/1.1 request over TLS and parses the reply by hand.
 */
#include "devserver_fixture.h"

#include "task_runner.h"
#include "test_env.h"

#include "api/hashes.h"
#include "api/qel_user.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUrl>

#include <algorithm>
#include <csignal>
#include <sys/prctl.h>

namespace {

// An unreadable or missing file gives an empty string; from skips output written before that
// offset.
QString readText(const QString &path, qint64 from = 0)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    f.seek(from);
    return QString::fromUtf8(f.readAll());
}

} // namespace

DevServer::DevServer(bool seeded, QStringList extraArgs) : m_seeded(seeded), m_extraArgs(std::move(extraArgs)) {}

DevServer::~DevServer()
{
    stop();
}

QString DevServer::binary()
{
    // With QEL_BINARY_DIR unset, this comes out as "/qel-devserver".
    return qEnvironmentVariable("QEL_BINARY_DIR") + QStringLiteral("/qel-devserver");
}

bool DevServer::start(int timeoutMs)
{
    // Port 0 lets the system choose free ports; the ones actually chosen are read back from the
    // ready line.
    QStringList args{QStringLiteral("--data"), dataDir(),
                     QStringLiteral("--grpc"), QStringLiteral("127.0.0.1:0"),
                     QStringLiteral("--web"),  QStringLiteral("127.0.0.1:0")};
    if (m_seeded)
        args << QStringLiteral("--seed") << QStringLiteral("demo");
    return launch(args + m_extraArgs, timeoutMs);
}

bool DevServer::restart(int timeoutMs)
{
    // A server that did not stop cleanly is not launched a second time. The restart passes no seed
    // option and keeps the same data folder, so the data stays as it was left.
    if (!stop())
        return false;
    const QStringList args{QStringLiteral("--data"), dataDir(),
                           QStringLiteral("--grpc"), QStringLiteral("127.0.0.1:%1").arg(m_grpcPort),
                           QStringLiteral("--web"),  QStringLiteral("127.0.0.1:%1").arg(m_webPort)};
    return launch(args + m_extraArgs, timeoutMs);
}

bool DevServer::launch(const QStringList &args, int timeoutMs)
{
    m_error.clear();
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString logFile = m_dir.filePath(QStringLiteral("stdout.log"));
    // The logs are appended to, so the old size marks where this run's output begins. Without it,
    // a restart would match the previous run's ready line and its old ports.
    m_logOffset = QFile(logFile).size();
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(binary());
    m_process->setProcessEnvironment(m_env);
    // A test that dies does not leave its server behind.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process->setArguments(args);
    m_process->setStandardOutputFile(logFile, QIODevice::Append);
    m_process->setStandardErrorFile(m_dir.filePath(QStringLiteral("stderr.log")), QIODevice::Append);
    m_process->start();
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(binary(), m_process->errorString());
        return false;
    }
    static const QRegularExpression ready(QStringLiteral("qel-devserver ready grpc=\\S+:(\\d+) web=\\S+:(\\d+)"));
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const auto match = ready.match(readText(logFile, m_logOffset));
        if (match.hasMatch()) {
            m_grpcPort = match.captured(1).toInt();
            m_webPort = match.captured(2).toInt();
            return true;
        }
        // Waiting for the end also notices it (no event loop runs here).
        if (m_process->waitForFinished(25) || m_process->state() == QProcess::NotRunning) {
            // The last 2000 characters of stderr are enough to show why the server ended.
            m_error = QStringLiteral("qel-devserver ended (exit code %1): %2")
                          .arg(m_process->exitCode())
                          .arg(readText(m_dir.filePath(QStringLiteral("stderr.log"))).right(2000));
            return false;
        }
    }
    // Reached only when the deadline ran out with the process still alive and no ready line seen.
    m_error = QStringLiteral("qel-devserver did not become ready within %1 ms").arg(timeoutMs);
    return false;
}

bool DevServer::stop(int signalNumber, int timeoutMs)
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return true;
    ::kill(pid_t(m_process->processId()), signalNumber);
    if (!m_process->waitForFinished(timeoutMs)) {
        m_error = QStringLiteral("qel-devserver did not stop on SIGTERM");
        m_process->kill();
        m_process->waitForFinished(5000);
        return false;
    }
    // Only a normal exit with code 0 counts as a clean stop; a crash or any other code sets the
    // error and returns false.
    if (m_process->exitStatus() != QProcess::NormalExit || m_process->exitCode() != 0) {
        m_error = QStringLiteral("qel-devserver stopped with exit code %1").arg(m_process->exitCode());
        return false;
    }
    return true;
}

bool DevServer::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

AppSettings DevServer::settings() const
{
    return AppSettings::load(dataDir() + QStringLiteral("/console.ini"));
}

QList<DevServer::Account> DevServer::accounts() const
{
    QList<Account> out;
    const QString text = readText(dataDir() + QStringLiteral("/demo-accounts.txt"));
    // Lines with exactly three tab-separated fields become accounts; all other lines are skipped.
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() == 3)
            out.append({parts[0], parts[1], parts[2]});
    }
    return out;
}

DevServer::Account DevServer::account(const QString &role) const
{
    for (const Account &a : accounts())
        if (a.role == role)
            return a;
    // An unknown role gives an empty Account, which devSignInAs catches by its empty account name.
    return {};
}

QString DevServer::publicUrl() const
{
    return settings().publicBase();
}

QString DevServer::log() const
{
    return readText(m_dir.filePath(QStringLiteral("stdout.log")));
}

QString DevServer::outbox() const
{
    return readText(m_dir.filePath(QStringLiteral("stderr.log")));
}

QString devSignIn(TestEnv &env, const QString &account, const QString &password, quser::Profile *profile,
                  QString *token)
{
    quser::LoginReq req;
    req.set_acct(account.toStdString());
    // Login takes the qelMd5 hash of the password, never the plain text.
    req.set_passwd(qelMd5(password).toStdString());
    const auto reply = runAwait(QelUser::to().login(req));
    if (!reply)
        return QStringLiteral("no answer: ") + reply.error().message;
    if (reply->code() != 0)
        return QStringLiteral("Login answered %1 %2").arg(reply->code()).arg(QString::fromStdString(reply->msg()));
    const QString tok = QString::fromStdString(reply->token());
    // Initialising the header with the user id and token is what makes later calls in the test go
    // out as this user.
    runTask(env.header->init(reply->data().id(), tok));
    if (profile)
        *profile = reply->data();
    if (token)
        *token = tok;
    return {};
}

HttpResult devHttp(const DevServer &server, const QByteArray &method, const QByteArray &pathAndQuery,
                   const QByteArray &body, int timeoutMs, const QList<QByteArray> &headers)
{
    HttpResult result;
    QSslSocket socket;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // setCaCertificates replaces the CA list, so only the certificate file named in the server's
    // settings is trusted for this connection.
    config.setCaCertificates(QSslCertificate::fromPath(server.settings().caFile));
    socket.setSslConfiguration(config);
    socket.connectToHostEncrypted(QStringLiteral("localhost"), quint16(server.webPort()));
    if (!socket.waitForEncrypted(timeoutMs)) {
        result.error = socket.errorString();
        return result;
    }
    // "Connection: close" makes the server end the connection after replying, which is how the
    // read loop below knows the answer is complete.
    QByteArray request = method + ' ' + pathAndQuery +
                         " HTTP/1.1\r\nHost: localhost:" + QByteArray::number(server.webPort()) +
                         "\r\nConnection: close\r\n";
    const auto given = [&headers](const QByteArray &name) {
        return std::any_of(headers.begin(), headers.end(),
                           [&name](const QByteArray &h) { return h.toLower().startsWith(name + ':'); });
    };
    // A request with a body defaults to a JPEG content type and a Content-Length. Content-Length
    // is left out when the caller supplies its own transfer-encoding, and then the caller frames
    // the body itself.
    if (method == "PUT" || method == "POST" || !body.isEmpty()) {
        if (!given("content-type"))
            request += "Content-Type: image/jpeg\r\n";
        if (!given("transfer-encoding"))
            request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    }
    for (const QByteArray &h : headers)
        request += h + "\r\n";
    request += "\r\n";
    socket.write(request);
    qint64 written = 0;
    while (written < body.size()) {
        // The body goes out in chunks of at most 1 MiB (1 << 20). Each wait pushes the data out,
        // since no event loop runs here.
        const qint64 n = socket.write(body.constData() + written, qMin<qint64>(body.size() - written, 1 << 20));
        if (n < 0)
            break;
        written += n;
        socket.waitForBytesWritten(timeoutMs);
    }
    QByteArray raw;
    const QDeadlineTimer deadline(timeoutMs);
    // A fresh deadline of timeoutMs for reading; reading stops early once the server has closed
    // and the last bytes have been taken.
    while (!deadline.hasExpired()) {
        if (socket.bytesAvailable() || socket.waitForReadyRead(200))
            raw += socket.readAll();
        if (socket.state() == QAbstractSocket::UnconnectedState) {
            raw += socket.readAll();
            break;
        }
    }
    // Without a blank line ending the headers, the reply is reported as incomplete. Otherwise the
    // body is taken raw, with no chunked decoding.
    const qsizetype headerEnd = raw.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        result.error = QStringLiteral("no complete answer");
        return result;
    }
    const QList<QByteArray> lines = raw.left(headerEnd).split('\n');
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    // The second word of the status line is the code, for example "HTTP/1.1 200 OK" gives 200.
    result.status = statusLine.value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Header names are lower-cased, so lookups in headers must use lower case.
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        result.headers.insert(name, value);
        if (name == "content-type")
            result.contentType = value;
        else if (name == "content-length")
            result.contentLength = value.toLongLong();
    }
    result.body = raw.mid(headerEnd + 4);
    return result;
}

QByteArray pathOf(const QString &url)
{
    const QUrl u(url);
    return u.path(QUrl::FullyEncoded).toLatin1() +
           (u.hasQuery() ? "?" + u.query(QUrl::FullyEncoded).toLatin1() : QByteArray());
}

void renewEnv(std::unique_ptr<TestEnv> &env, const DevServer &server)
{
    // The old environment is destroyed before the new one is built, so the two never exist at the
    // same time.
    env.reset();
    env = std::make_unique<TestEnv>(server.settings());
}

QString devSignInAs(TestEnv &env, const DevServer &server, const QString &role, quser::Profile *profile, QString *token)
{
    const DevServer::Account a = server.account(role);
    if (a.account.isEmpty())
        return QStringLiteral("no demo account for ") + role;
    return devSignIn(env, a.account, a.password, profile, token);
}
