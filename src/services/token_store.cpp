/*
 * Keeps the session token either in the platform's credential store through QtKeychain or in a
 * file created with owner-only permissions. FileTokenStore reads, writes and removes that file
 * directly; KeychainTokenStore wraps one FileTokenStore at the default path and tries the keychain
 * first. Once a keychain read or write fails or times out, it switches to the file for the rest of
 * its life and sets the warning that warning() returns. Every keychain job goes through runJob,
 * which bounds it by kKeychainTimeout. Each coroutine copies a weak_ptr to m_life, so after
 * resuming it can tell whether the store was destroyed meanwhile. createDefault chooses between
 * the two stores.
 */
#include "services/token_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <chrono>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// All three keychain jobs use this same service and key pair, so a token written by one can be
// read and deleted by the others.
constexpr auto kServiceName = "qel-console";
constexpr auto kTokenKey = "token";
// A credential store that does not answer within this time is treated as absent.
constexpr auto kKeychainTimeout = 3s;

} // namespace

FileTokenStore::FileTokenStore(QString path) : m_path(std::move(path)) {}

QString FileTokenStore::defaultPath()
{
    // The environment variable wins over the per-application data directory.
    if (qEnvironmentVariableIsSet("QEL_TOKEN_FILE"))
        return qEnvironmentVariable("QEL_TOKEN_FILE");
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/token");
}

// A missing or unopenable file reads as the empty text, the same as having no token. Trimming
// drops surrounding whitespace such as a trailing newline.
QCoro::Task<QString> FileTokenStore::read()
{
    QFile f(m_path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        co_return QString();
    co_return QString::fromUtf8(f.readAll()).trimmed();
}

QCoro::Task<bool> FileTokenStore::write(QString token)
{
    // The result of mkpath is not checked; a directory that could not be made shows up as the open
    // below failing.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const QByteArray bytes = token.toUtf8();
    const QByteArray native = QFile::encodeName(m_path);
    // Created with owner-only permissions from the start, so the token is never readable by others.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        co_return false;
    ::fchmod(fd, 0600);
    // The token goes out in one write; a short write or -1 differs from the byte count and reports
    // false.
    const ssize_t n = ::write(fd, bytes.constData(), size_t(bytes.size()));
    ::close(fd);
    co_return n == bytes.size();
}

QCoro::Task<bool> FileTokenStore::remove()
{
    // A file that is already absent counts as success, because remove answers whether any token is
    // still kept.
    co_return !QFile::exists(m_path) || QFile::remove(m_path);
}

namespace {

class KeychainTokenStore final : public TokenStore {
public:
    KeychainTokenStore() : m_file(FileTokenStore::defaultPath()) {}

    // The jobs wait up to kKeychainTimeout; a store destroyed meanwhile is not touched afterwards.
    QCoro::Task<QString> read() override
    {
        // Copied before any suspension; once expired after a co_await, this object is gone and no
        // member may be touched.
        const std::weak_ptr<char> life = m_life;
        auto *job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kServiceName));
        job->setKey(QString::fromLatin1(kTokenKey));
        const auto result = co_await runJob(job);
        // The store is gone: the job is freed unless it timed out, since runJob then left it to
        // delete itself. Empty is returned without reaching m_file.
        if (life.expired()) {
            if (result != Result::TimedOut)
                job->deleteLater();
            co_return QString();
        }
        if (result == Result::Ok) {
            const QString token = job->textData();
            job->deleteLater();
            // An entry that exists but is empty falls through to the file.
            if (!token.isEmpty())
                co_return token;
            co_return co_await m_file.read();
        }
        // After NotFound the keychain did answer, so it stays in use. The file is still read
        // because an earlier fallback run may have left the token there.
        if (job && result != Result::TimedOut)
            job->deleteLater();
        // Failed or TimedOut switches this store to the file for good.
        if (result != Result::NotFound)
            useFallback();
        co_return co_await m_file.read();
    }

    QCoro::Task<bool> write(QString token) override
    {
        const std::weak_ptr<char> life = m_life;
        // In fallback mode the keychain is never asked again for writes.
        if (!m_fallback) {
            auto *job = new QKeychain::WritePasswordJob(QString::fromLatin1(kServiceName));
            job->setKey(QString::fromLatin1(kTokenKey));
            job->setTextData(token);
            const auto result = co_await runJob(job);
            // The job is freed before the lifetime check because it does not refer to the store.
            if (result != Result::TimedOut)
                job->deleteLater();
            if (life.expired())
                co_return false;
            if (result == Result::Ok) {
                // A token left in the fallback file by an earlier run is no longer needed.
                co_await m_file.remove();
                co_return true;
            }
            // A write the keychain refused or did not answer in time goes to the file instead.
            useFallback();
        }
        co_return co_await m_file.write(token);
    }

    QCoro::Task<bool> remove() override
    {
        const std::weak_ptr<char> life = m_life;
        // The file is removed first and in every mode, because the token may sit in either place.
        const bool fileGone = co_await m_file.remove();
        if (life.expired())
            co_return false;
        if (m_fallback)
            co_return fileGone;
        auto *job = new QKeychain::DeletePasswordJob(QString::fromLatin1(kServiceName));
        job->setKey(QString::fromLatin1(kTokenKey));
        const auto result = co_await runJob(job);
        if (result != Result::TimedOut)
            job->deleteLater();
        // NotFound counts as success, since nothing is kept. For example, file absent (true) plus
        // keychain NotFound gives true, while a Failed delete gives false even with the file gone.
        co_return fileGone && (result == Result::Ok || result == Result::NotFound);
    }

    QString warning() const override { return m_file.warning(); }

private:
    // NotFound is kept apart from Failed because a missing entry still proves the keychain
    // answered.
    enum class Result { Ok, NotFound, Failed, TimedOut };

    // Runs a keychain job with a time limit. A job that times out is left to delete itself
    // whenever it finishes, so nothing is freed while the secret service still holds it.
    static QCoro::Task<Result> runJob(QKeychain::Job *job)
    {
        // Auto-deletion is off so the job outlives its finished signal and the caller can read
        // error() and textData(). Freeing it is then the caller's duty, except after a timeout.
        job->setAutoDelete(false);
        // QPointer goes null if the job is destroyed while waiting.
        QPointer<QKeychain::Job> guard(job);
        job->start();
        // With a timeout, qCoro yields an empty optional when finished did not arrive within
        // kKeychainTimeout.
        const auto finished = co_await qCoro(job, &QKeychain::Job::finished, kKeychainTimeout);
        if (!finished.has_value()) {
            if (guard) {
                // The job deletes itself on its own later finished signal; the connection's
                // context is the job, so it ends with the job.
                QObject::connect(guard.data(), &QKeychain::Job::finished, guard.data(), &QObject::deleteLater);
            }
            co_return Result::TimedOut;
        }
        if (job->error() == QKeychain::NoError)
            co_return Result::Ok;
        if (job->error() == QKeychain::EntryNotFound)
            co_return Result::NotFound;
        co_return Result::Failed;
    }

    void useFallback()
    {
        // The warning is set only on the first switch.
        if (m_fallback)
            return;
        m_fallback = true;
        m_file.setWarning(QStringLiteral("No credential store answered; the sign-in token is kept in %1, "
                                         "readable only by you.")
                              .arg(m_file.path()));
    }

    FileTokenStore m_file;
    bool m_fallback = false;
    // Exists only so that weak copies expire when the store is destroyed; the char it holds is
    // never read.
    std::shared_ptr<char> m_life = std::make_shared<char>();
};

} // namespace

std::unique_ptr<TokenStore> TokenStore::createDefault()
{
    // Only the exact value "file" selects the file alone. Unset or any other value gives the
    // keychain with the file as fallback.
    if (qEnvironmentVariable("QEL_TOKEN_STORE") == QLatin1String("file"))
        return std::make_unique<FileTokenStore>(FileTokenStore::defaultPath());
    return std::make_unique<KeychainTokenStore>();
}
