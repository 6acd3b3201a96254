#pragma once

#include <QString>
#include <QStringList>

// The console's settings file (INI): where the backend is, the signing key shared with it, how
// long calls wait and how large an answer may be, the special accounts and the brand texts. Every
// key can be overridden by an environment variable named QEL_<SECTION>_<KEY> in upper case
// (QEL_BACKEND_HOST, QEL_ACCOUNTS_SUPER_ADMIN...).
struct AppSettings {
    QString host = QStringLiteral("localhost");
    int port = 443;
    QString publicUrl;  // empty: "https://" + host
    QString caFile;     // empty: the system's trusted roots
    QString signingKey; // 32 letters and digits; empty when missing or refused
    int maxAnswerMb = 64;             // the largest answer the console takes
    int callTimeoutMs = 30 * 1000;    // a read's or a change's deadline
    int exportTimeoutMs = 120 * 1000; // the deadline of the export's one answer
    QString superAdmin;
    QString defaultAccount;
    QString companyName;
    QString copyRight;
    QString allRight;
    QString checkinMarker;

    QString sourcePath;   // the file that was read, or would have been
    QStringList problems; // readable descriptions of what was wrong with the file or values

    // Reads path, or the per-user default location when path is empty.
    static AppSettings load(const QString &path);
    static QString defaultPath();
    static bool isValidSigningKey(const QString &key);

    // The settings the running console uses.
    static const AppSettings &current();
    static void setCurrent(const AppSettings &settings);

    // Base of every public object link: public_url without a trailing "/".
    QString publicBase() const;
};
