#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

// Where the session token is kept: the platform's credential store, or, when no secret
// service answers, a file that only its owner may read.
class TokenStore {
public:
    virtual ~TokenStore() = default;
    virtual QCoro::Task<QString> read() = 0;
    virtual QCoro::Task<bool> write(QString token) = 0;
    // True when no token is kept any more.
    virtual QCoro::Task<bool> remove() = 0;
    // A readable warning when the token is not in the credential store, else empty.
    virtual QString warning() const { return {}; }

    // The credential store with the owner-only file as fallback. QEL_TOKEN_STORE=file skips the
    // credential store; QEL_TOKEN_FILE names the fallback file.
    static std::unique_ptr<TokenStore> createDefault();
};

// The owner-only file on its own (also what the credential store falls back to).
class FileTokenStore final : public TokenStore {
public:
    explicit FileTokenStore(QString path);
    QCoro::Task<QString> read() override;
    QCoro::Task<bool> write(QString token) override;
    QCoro::Task<bool> remove() override;
    QString warning() const override { return m_warning; }
    void setWarning(QString w) { m_warning = std::move(w); }
    QString path() const { return m_path; }
    static QString defaultPath();

private:
    QString m_path;
    QString m_warning;
};
