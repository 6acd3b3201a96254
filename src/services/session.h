#pragma once

#include "qshop.pb.h"
#include "quser.pb.h"
#include "services/qel_acl.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Storage;
class Header;

// The claims the console reads from a session token.
struct TokenClaims {
    qint64 uid = 0;
    double exp = 0; // seconds since the epoch
};

// Who is signed in, for which merchant the console works (sid 0 = the platform) and what that user
// may do there. Every field announces its changes.
class Session final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLogin READ isLogin NOTIFY isLoginChanged)
    Q_PROPERTY(qint64 uid READ uid NOTIFY profileChanged)
    Q_PROPERTY(qint64 sid READ sid NOTIFY sidChanged)
    Q_PROPERTY(QString shop READ shop NOTIFY shopChanged)
    Q_PROPERTY(QString acl READ acl NOTIFY aclChanged)
public:
    Session(Storage &storage, Header &header, QObject *parent = nullptr);

    // The registered instance.
    static Session &to();
    static Session *current();
    static void setCurrent(Session *session);

    bool isLogin() const { return m_isLogin; }
    const quser::Profile &profile() const { return m_profile; }
    qint64 uid() const { return m_profile.id(); }
    qint64 sid() const { return m_sid; }
    QString shop() const { return m_shop; }
    QString acl() const { return m_acl; }

    // The start-up check of the stored token: a valid one signs the user in at once, then the
    // profile, the stored merchant and the rights follow. Not awaited at start-up.
    QCoro::Task<> onInit();

    // Records a sign-in; completes when the token is stored and the call metadata carries it.
    QCoro::Task<> login(quser::Profile profile, QString token);
    // Signs out and forgets the stored token.
    QCoro::Task<> logout();
    // Works for this merchant from now on, stores it and loads the rights for it.
    QCoro::Task<> setShop(qshop::ShopInfo shop);
    void setAcl(const QString &acl);

    // Whether the user may use the module; tells the user when not ("err_acl").
    bool hasAcl(QelMods mod) const;

    // Reads "uid" and "exp" from a token's payload without checking its signature; nothing when the
    // token is not of that form.
    static std::optional<TokenClaims> decodeToken(const QString &token);

    // For tests: the current time in whole seconds since the epoch.
    void setClock(std::function<qint64()> secondsNow) { m_clock = std::move(secondsNow); }

signals:
    void isLoginChanged(bool isLogin);
    void profileChanged();
    void sidChanged(qint64 sid);
    void shopChanged(const QString &shop);
    void aclChanged(const QString &acl);

private:
    void setIsLogin(bool value);
    void setProfile(const quser::Profile &profile);
    void setMerchant(qint64 sid, const QString &shop);
    QCoro::Task<> _loadAcl();

    Storage &m_storage;
    Header &m_header;
    std::function<qint64()> m_clock;

    bool m_isLogin = false;
    quser::Profile m_profile;
    qint64 m_sid = 0;
    QString m_shop;
    QString m_acl;

    // Raised by every sign-in and sign-out: a token check still on its way then stops.
    quint64 m_epoch = 0;
    // Raised by every rights request: only the answer to the latest one is taken.
    quint64 m_aclRequest = 0;
};
