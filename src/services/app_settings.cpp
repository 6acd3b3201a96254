/*
 * Reads the console's settings from an INI file into an AppSettings value, where an environment
 * variable can override any key. load always returns settings: a bad or missing value keeps the
 * struct's default and adds a readable note to problems. An absent, unreadable or malformed file
 * is noted the same way. current and setCurrent read and replace the one instance held in the
 * Services registry.
 */
#include "services/app_settings.h"

#include "services/services.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Section "backend" and key "host" give QEL_BACKEND_HOST.
QString envName(const QString &section, const QString &key)
{
    return QStringLiteral("QEL_%1_%2").arg(section.toUpper(), key.toUpper());
}

// QSettings splits unquoted values at commas; brand texts may hold commas.
QString readText(const QSettings &ini, const QString &section, const QString &key, const QString &fallback)
{
    const QByteArray env = envName(section, key).toUtf8();
    // A variable that is set wins over the file even when it is empty.
    if (qEnvironmentVariableIsSet(env.constData()))
        return qEnvironmentVariable(env.constData());
    const QVariant v = ini.value(section + QLatin1Char('/') + key);
    if (!v.isValid())
        return fallback;
    // Rejoins the pieces QSettings split at commas, putting a comma and a space between them.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

// gRPC counts message sizes in an int.
constexpr int kMaxAnswerMb = 2047;
constexpr int kMaxTimeoutSeconds = 3600;

AppSettings &currentSettings()
{
    // Reads and writes both go through the registry instance; setCurrent overwrites it by
    // assignment.
    return Services::to("AppSettings").local<AppSettings>();
}

} // namespace

const AppSettings &AppSettings::current()
{
    return currentSettings();
}

void AppSettings::setCurrent(const AppSettings &settings)
{
    currentSettings() = settings;
}

QString AppSettings::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/console.ini");
}

bool AppSettings::isValidSigningKey(const QString &key)
{
    // Exactly 32 ASCII letters or digits, with nothing before or after.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]{32}$"));
    return re.match(key).hasMatch();
}

QString AppSettings::publicBase() const
{
    QString base = publicUrl.isEmpty() ? QStringLiteral("https://") + host : publicUrl;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

AppSettings AppSettings::load(const QString &path)
{
    AppSettings s;
    s.sourcePath = path.isEmpty() ? defaultPath() : path;

    const QFileInfo info(s.sourcePath);
    if (!info.exists()) {
        s.problems << QStringLiteral("Settings file %1 does not exist; using the defaults.").arg(s.sourcePath);
    } else if (!info.isReadable() || !info.isFile()) {
        s.problems << QStringLiteral("Settings file %1 cannot be read; using the defaults.").arg(s.sourcePath);
    }

    // The file is opened even when it is missing, so every read below simply falls back.
    QSettings ini(s.sourcePath, QSettings::IniFormat);
    if (info.exists() && ini.status() == QSettings::FormatError)
        s.problems << QStringLiteral("Settings file %1 is malformed; using the defaults for what could not be read.")
                          .arg(s.sourcePath);
    else if (info.exists() && ini.status() == QSettings::AccessError)
        s.problems << QStringLiteral("Settings file %1 cannot be read; using the defaults.").arg(s.sourcePath);

    // Every value is trimmed, so a value of only spaces counts as empty.
    const auto text = [&](const char *section, const char *key, const QString &fallback = QString()) {
        return readText(ini, QString::fromLatin1(section), QString::fromLatin1(key), fallback).trimmed();
    };

    s.host = text("backend", "host", s.host);
    if (s.host.isEmpty()) {
        s.problems << QStringLiteral("[backend] host is empty; using localhost.");
        s.host = QStringLiteral("localhost");
    }
    // The fallback text is the current port, so an absent key passes the check unchanged. "0",
    // "70000" or "abc" are noted, and s.port keeps its value.
    const QString portText = text("backend", "port", QString::number(s.port));
    bool ok = false;
    const int port = portText.toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        s.problems << QStringLiteral("[backend] port \"%1\" is not a port number; using 443.").arg(portText);
    else
        s.port = port;
    s.publicUrl = text("backend", "public_url");
    s.caFile = text("backend", "ca_file");
    // A relative ca_file is resolved against the settings file's directory, but only when that
    // file exists.
    if (!s.caFile.isEmpty() && QFileInfo(s.caFile).isRelative() && info.exists())
        s.caFile = info.absoluteDir().filePath(s.caFile);
    if (!s.caFile.isEmpty() && !QFileInfo(s.caFile).isReadable())
        s.problems
            << QStringLiteral("[backend] ca_file %1 cannot be read; calls to the backend will fail.").arg(s.caFile);

    // An invalid key is not stored, so signingKey keeps its default.
    const QString key = text("backend", "signing_key");
    if (key.isEmpty()) {
        s.problems << QStringLiteral("[backend] signing_key is not set; the backend will refuse every call.");
    } else if (!isValidSigningKey(key)) {
        s.problems << QStringLiteral("[backend] signing_key is refused: it must be exactly 32 letters and digits.");
    } else {
        s.signingKey = key;
    }

    // The upper bound keeps megabyte sizes within gRPC's int limit.
    const QString mbText = text("backend", "max_answer_mb", QString::number(s.maxAnswerMb));
    const int mb = mbText.toInt(&ok);
    if (!ok || mb < 1 || mb > kMaxAnswerMb)
        s.problems << QStringLiteral("[backend] max_answer_mb \"%1\" is not a size from 1 to %2 (MB); using %3.")
                          .arg(mbText)
                          .arg(kMaxAnswerMb)
                          .arg(s.maxAnswerMb);
    else
        s.maxAnswerMb = mb;
    // The fallback is the current value in seconds. A valid value is rounded to milliseconds, so
    // 2.5 becomes 2500. The negated range test also rejects a NaN.
    const auto seconds = [&](const char *key, int &ms) {
        const QString secondsText = text("backend", key, QString::number(ms / 1000.0));
        bool fine = false;
        const double value = secondsText.toDouble(&fine);
        if (!fine || !(value >= 0.05 && value <= kMaxTimeoutSeconds))
            s.problems << QStringLiteral("[backend] %1 \"%2\" is not a number of seconds from 0.05 to %3; using %4.")
                              .arg(QLatin1String(key), secondsText)
                              .arg(kMaxTimeoutSeconds)
                              .arg(ms / 1000.0);
        else
            ms = int(value * 1000 + 0.5);
    };
    seconds("call_timeout", s.callTimeoutMs);
    seconds("export_timeout", s.exportTimeoutMs);

    // The accounts, brand and QR code texts are taken as they are, with no checks, and are empty
    // when absent.
    s.superAdmin = text("accounts", "super_admin");
    s.defaultAccount = text("accounts", "default_account");
    s.companyName = text("brand", "company_name");
    s.copyRight = text("brand", "copy_right");
    s.allRight = text("brand", "all_right");
    s.checkinMarker = text("qrcode", "checkin_marker");
    return s;
}
