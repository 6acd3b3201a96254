#include "services/storage.h"

#include "services/services.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>

namespace {
const QString kToken = QStringLiteral("token");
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
        m_prefs = std::make_unique<QSettings>(moved ? m_path : aside, QSettings::IniFormat);
    }
    m_token = co_await m_tokens->read();
    if (!m_tokens->warning().isEmpty())
        m_problems << m_tokens->warning();
    m_open = true;
}

QString Storage::getString(const QString &key) const
{
    if (key == kToken)
        return m_token;
    if (!m_prefs)
        return {};
    const QVariant v = m_prefs->value(key);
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
    return ok ? v : 0;
}

void Storage::writePreference(const QString &key, const QVariant &value)
{
    if (!m_prefs)
        return;
    m_prefs->setValue(key, value);
    m_prefs->sync();
    if (m_prefs->status() != QSettings::NoError)
        m_problems << QStringLiteral("Preferences file %1 could not be written.").arg(m_path);
}

QCoro::Task<> Storage::setString(QString key, QString value)
{
    if (key == kToken) {
        m_token = value;
        const bool stored = co_await m_tokens->write(value);
        if (!stored)
            m_problems << QStringLiteral("The sign-in token could not be stored.");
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
        m_token.clear();
        co_await m_tokens->remove();
        co_return;
    }
    if (m_prefs) {
        m_prefs->remove(key);
        m_prefs->sync();
    }
}
