#pragma once

#include "services/app_settings.h"

#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class TestEnv;
namespace quser {
class Profile;
}

// A qel-devserver of its own for a test: started from $QEL_BINARY_DIR/qel-devserver on free loopback
// ports with a temporary data folder (optionally with the demo seed). Its log and its outbox
// (standard error, where sent codes appear) go to files in that folder.
class DevServer {
public:
    struct Account {
        QString role; // "super_admin", "platform_staff", "merchant_staff"
        QString account;
        QString password;
    };

    explicit DevServer(bool seeded = true, QStringList extraArgs = {});
    ~DevServer();
    DevServer(const DevServer &) = delete;
    DevServer &operator=(const DevServer &) = delete;

    // Starts and waits until it serves; false with lastError() when it did not.
    bool start(int timeoutMs = 60000);
    // Stops with SIGTERM and starts again on the same ports and data folder.
    bool restart(int timeoutMs = 60000);
    // Stops with the signal (SIGTERM by default) and waits; true when it ended on its own with exit code 0.
    bool stop(int signalNumber = 15, int timeoutMs = 15000);
    bool isRunning() const;

    QString dataDir() const { return m_dir.filePath(QStringLiteral("data")); }
    // The settings a console would use: the data folder's console.ini, read by the console's loader.
    AppSettings settings() const;
    QList<Account> accounts() const;
    Account account(const QString &role) const;
    int grpcPort() const { return m_grpcPort; }
    int webPort() const { return m_webPort; }
    QString publicUrl() const;

    // Everything the server wrote so far: its log (standard output) and its outbox (standard error).
    QString log() const;
    QString outbox() const;
    QString lastError() const { return m_error; }
    // An environment variable for the next start.
    void setEnv(const QString &name, const QString &value) { m_env.insert(name, value); }

    static QString binary();

private:
    bool launch(const QStringList &args, int timeoutMs);

    QTemporaryDir m_dir;
    bool m_seeded;
    QStringList m_extraArgs;
    std::unique_ptr<QProcess> m_process;
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();
    int m_grpcPort = 0;
    int m_webPort = 0;
    qint64 m_logOffset = 0;
    QString m_error;
};

// Replaces env with a fresh, signed-out environment for server. The old one goes first: its services
// unregister themselves when they go.
void renewEnv(std::unique_ptr<TestEnv> &env, const DevServer &server);

// devSignIn with the demo account of role ("super_admin", "platform_staff", "merchant_staff").
QString devSignInAs(TestEnv &env, const DevServer &server, const QString &role, quser::Profile *profile = nullptr,
                    QString *token = nullptr);

// Signs in through the console's own call (Login with the MD5 form of the password) and rebuilds the
// environment's call metadata with the user's id and token, as a sign-in does. Answers "" on success,
// otherwise what went wrong.
QString devSignIn(TestEnv &env, const QString &account, const QString &password, quser::Profile *profile = nullptr,
                  QString *token = nullptr);

// One HTTPS request to the server's object store, sent exactly as given (the path is not normalised),
// trusting the server's own authority. `headers` are extra lines ("Range: bytes=0-9"); with a
// Content-Type among them none is added, with a Transfer-Encoding the body is sent as given
// (already chunked) without a Content-Length.
struct HttpResult {
    int status = 0; // 0: no answer (see error)
    QByteArray body;
    QByteArray contentType;
    qint64 contentLength = -1;
    QMap<QByteArray, QByteArray> headers; // by lower-case name
    QString error;
};
HttpResult devHttp(const DevServer &server, const QByteArray &method, const QByteArray &pathAndQuery,
                   const QByteArray &body = {}, int timeoutMs = 30000, const QList<QByteArray> &headers = {});
// The path and query of a presigned link (what follows the host and port).
QByteArray pathOf(const QString &url);
