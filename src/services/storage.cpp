/*
 * Stores preferences in an INI QSettings file and the sign-in token in a TokenStore, behind one
 * interface keyed by name. The "token" key goes to the token store and is cached in m_token; every
 * other key goes to the file. Until init has made m_prefs, getters return empty or zero and
 * preference writes are dropped. Problems are collected in m_problems and announced through
 * problem(). A token that could not be removed is remembered by digest under revoked_token and
 * discarded at a later start.
 */
#include "services/storage.h"

#include "services/services.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>

namespace {
const QString kToken = QStringLiteral("token");
// A token that was signed out but could not be removed from the credential store, by its digest:
// it is not used again when it comes back at a later start.
const QString kRevoked = QStringLiteral("revoked_token");

// The hex SHA-256 of the token's UTF-8 text, so the preferences file never holds the token itself.
QString digest(const QString &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}
} // namespace

Storage &Storage::to()
{
    Storage *storage = Services::to("Storage").storage;
    if (!storage)
        Services::missing("Storage");
    return *storage;
}

void Storage::setCurrent(Storage *storage)
{
    Services::to("Storage").storage = storage;
}

// An empty path selects defaultPrefsPath, and a null store selects TokenStore::createDefault.
Storage::Storage(QString prefsPath, std::unique_ptr<TokenStore> tokens, QObject *parent)
    : QObject(parent), m_path(prefsPath.isEmpty() ? defaultPrefsPath() : std::move(prefsPath)),
      m_tokens(tokens ? std::move(tokens) : TokenStore::createDefault())
{
}

Storage::~Storage() = default;

QString Storage::defaultPrefsPath()
{
    if (qEnvironmentVariableIsSet("QEL_PREFS_FILE"))
        return qEnvironmentVariable("QEL_PREFS_FILE");
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.ini");
}

QCoro::Task<> Storage::init()
{
    // The folder is made first so QSettings can create the file in it.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_prefs = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    if (m_prefs->status() != QSettings::NoError) {
        // Keep the unreadable file aside instead of overwriting it, and start empty.
        const QString aside = m_path + QStringLiteral(".corrupt-") +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
        m_prefs.reset();
        const bool moved = QFile::rename(m_path, aside);
        m_problems << (moved ? QStringLiteral("Preferences file %1 was unreadable; it was kept as %2 and the "
                                              "defaults are used.")
                                   .arg(m_path, aside)
                             : QStringLiteral("Preferences file %1 is unreadable; the defaults are used.").arg(m_path));
        // If the rename failed, the new QSettings uses the aside name instead, so the unreadable
        // file is left untouched and writes go elsewhere.
        m_prefs = std::make_unique<QSettings>(moved ? m_path : aside, QSettings::IniFormat);
    }
    QPointer<Storage> self(this);
    // self is checked after each await, since the Storage may be destroyed while the token store
    // works.
    const QString token = co_await m_tokens->read();
    if (!self)
        co_return;
    m_token = token;
    const QString revoked = m_prefs->value(kRevoked).toString();
    // Acts only when both a revoked digest and a token exist and the digests match.
    if (!revoked.isEmpty() && !m_token.isEmpty() && digest(m_token) == revoked) {
        // Signed out before: try again to remove it, and never use it.
        m_token.clear();
        const bool removed = co_await m_tokens->remove();
        if (!self)
            co_return;
        // If removal fails again, the revoked mark is kept, so the same check runs at the next
        // start.
        if (removed)
            writePreference(kRevoked, QVariant());
    }
    m_open = true;
}

QString Storage::tokenWarning() const
{
    return m_tokens->warning();
}

QString Storage::getString(const QString &key) const
{
    // The token is always served from m_token, never from the file.
    if (key == kToken)
        return m_token;
    if (!m_prefs)
        return {};
    const QVariant v = m_prefs->value(key);
    // The INI reader returns an unquoted value containing commas as a list. For example, a,b is
    // read as ["a","b"] and returned as "a, b".
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

qint64 Storage::getInt(const QString &key) const
{
    if (!m_prefs)
        return 0;
    bool ok = false;
    const qint64 v = m_prefs->value(key).toLongLong(&ok);
    // Missing keys and non-numeric values both give 0.
    return ok ? v : 0;
}

void Storage::report(const QString &text)
{
    m_problems << text;
    emit problem(text);
}

void Storage::writePreference(const QString &key, const QVariant &value)
{
    if (!m_prefs)
        return;
    // An invalid QVariant removes the key. Each write is synced at once, and a failed sync is
    // reported.
    if (value.isValid())
        m_prefs->setValue(key, value);
    else
        m_prefs->remove(key);
    m_prefs->sync();
    if (m_prefs->status() != QSettings::NoError)
        report(QStringLiteral("Preferences file %1 could not be written.").arg(m_path));
}

QCoro::Task<> Storage::setString(QString key, QString value)
{
    if (key == kToken) {
        QPointer<Storage> self(this);
        // Updated before the store answers, so readers see the new token at once even if storing
        // then fails.
        m_token = value;
        const bool stored = co_await m_tokens->write(value);
        if (!self)
            co_return;
        if (!stored)
            report(QStringLiteral("The sign-in token could not be stored: you will have to sign in again at the "
                                  "next start."));
        else if (!m_prefs->value(kRevoked).toString().isEmpty())
            writePreference(kRevoked, QVariant());
        co_return;
    }
    writePreference(key, value);
}

QCoro::Task<> Storage::setInt(qint64 value, QString key)
{
    writePreference(key, value);
    co_return;
}

QCoro::Task<> Storage::remove(QString key)
{
    if (key == kToken) {
        QPointer<Storage> self(this);
        // Copied before clearing, so its digest can be recorded if the store refuses the removal.
        const QString token = m_token;
        m_token.clear();
        const bool removed = co_await m_tokens->remove();
        if (!self)
            co_return;
        if (!removed) {
            if (!token.isEmpty())
                writePreference(kRevoked, digest(token));
            report(QStringLiteral("The sign-in token could not be removed from the credential store; it will not "
                                  "be used again."));
        }
        co_return;
    }
    // Other keys are removed and synced without a status check, so a failure here is not reported.
    if (m_prefs) {
        m_prefs->remove(key);
        m_prefs->sync();
    }
}
