#pragma once

#include "services/token_store.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

// The per-user preferences ("sid", "shop", "theme", "lang") and the session token ("token",
// kept only in the credential store). Open it once with init() before any read.
class Storage final : public QObject {
    Q_OBJECT
public:
    // prefsPath empty: QEL_PREFS_FILE, else the per-user default location.
    explicit Storage(QString prefsPath = {}, std::unique_ptr<TokenStore> tokens = {}, QObject *parent = nullptr);
    ~Storage() override;

    static Storage &to();
    static void setCurrent(Storage *storage);

    QCoro::Task<> init();
    bool isOpen() const { return m_open; }

    // The empty text when absent.
    QString getString(const QString &key) const;
    // "sid" unless told otherwise; 0 when absent or not a number.
    qint64 getInt(const QString &key = QStringLiteral("sid")) const;

    QCoro::Task<> setString(QString key, QString value);
    QCoro::Task<> setInt(qint64 value, QString key = QStringLiteral("sid"));
    // Removes "token" (signing out).
    QCoro::Task<> remove(QString key = QStringLiteral("token"));

    // Readable problems met while opening (a corrupt preferences file...).
    QStringList problems() const { return m_problems; }
    // Why the token is not in the credential store (none answered), else empty.
    QString tokenWarning() const;
    QString prefsPath() const { return m_path; }

    static QString defaultPrefsPath();

signals:
    // A value could not be written or removed after opening; the text says which and what follows.
    void problem(const QString &text);

private:
    void writePreference(const QString &key, const QVariant &value);
    void report(const QString &text);

    QString m_path;
    std::unique_ptr<TokenStore> m_tokens;
    std::unique_ptr<QSettings> m_prefs;
    QString m_token;
    QStringList m_problems;
    bool m_open = false;
};
