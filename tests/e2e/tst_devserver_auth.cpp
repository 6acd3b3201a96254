// qel-devserver: sign-in, call signatures, session tokens, password reset and rights, through the
// console's own accessors (and a raw client where the console cannot send what is tested).
#include "api/hashes.h"
#include "api/qel_cart.h"
#include "api/qel_cata.h"
#include "api/qel_shop.h"
#include "api/qel_user.h"
#include "support/devserver_fixture.h"
#include "support/test_env.h"

#include "quser.grpc.pb.h"

#include <grpcpp/grpcpp.h>

#include <QFile>
#include <QThread>
#include <QtTest>

#include <functional>
#include <map>
#include <set>

namespace {

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

std::string sha256Hex(const std::string &text)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex().toStdString();
}

// Login through a plain gRPC client with exactly the metadata given.
grpc::Status rawLogin(const AppSettings &settings, const std::multimap<std::string, std::string> &metadata,
                      const std::string &acct, const std::string &md5, quser::LoginResp *out)
{
    grpc::SslCredentialsOptions ssl;
    ssl.pem_root_certs = readAll(settings.caFile).toStdString();
    auto channel = grpc::CreateChannel(settings.host.toStdString() + ":" + std::to_string(settings.port),
                                       grpc::SslCredentials(ssl));
    auto stub = quser::User::NewStub(channel);
    grpc::ClientContext context;
    context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(20));
    for (const auto &[k, v] : metadata)
        context.AddMetadata(k, v);
    quser::LoginReq req;
    req.set_acct(acct);
    req.set_passwd(md5);
    return stub->Login(&context, req, out);
}

// The Code and Msg of an answer; Code -100 when there was none.
using Outcome = std::pair<qint64, std::string>;

template <class R>
Outcome outcome(const R &reply)
{
    return reply ? Outcome{reply->code(), reply->msg()} : Outcome{-100, reply.error().message.toStdString()};
}

// A wrong sign-in in flight; notes its place among the calls that finished.
QCoro::Task<> wrongSignIn(std::string acct, int *finished, int *place)
{
    quser::LoginReq req;
    req.set_acct(acct);
    req.set_passwd(std::string(32, '0'));
    auto call = QelUser::to().login(req);
    auto reply = co_await call;
    *place = ++*finished;
}

QCoro::Task<> accountCheck(std::string acct, int *finished, int *place, qint64 *code)
{
    quser::AcctReq req;
    req.set_acct(acct);
    auto call = QelUser::to().hasAcct(req);
    auto reply = co_await call;
    *code = reply ? reply->code() : -100;
    *place = ++*finished;
}

quser::SetPasswdReq newPassword(qint64 uid, const QString &password, const QString &code = {})
{
    quser::SetPasswdReq req;
    req.set_id(uid);
    req.set_passwd(qelMd5(password).toStdString());
    req.set_code(code.toStdString());
    return req;
}

} // namespace

class TestDevserverAuth : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TestEnv> m_env;
    QStringList m_secrets; // what must never appear in the log

    // Demo records the reads below are about, found by the super-administrator.
    struct Known {
        qint64 merchantStaff = 0; // the merchant staff member (merchant 1, also merchant 4)
        qint64 requOf1 = 0, requOf2 = 0;
        qint64 applicantOf1 = 0; // applied to merchant 1, and has health cards
        qint64 stranger = 0;     // never applied to merchant 1, has health cards
        qint64 strangersCard = 0;
        qint64 colleague = 0; // another staff member of merchant 1
        qint64 staffOf2 = 0;  // a staff member of merchant 2
    } m_known;

    DevServer::Account account(const QString &role) const { return m_server->account(role); }

    // Fresh console services, signed in as the account of this role.
    void signInAs(const QString &role)
    {
        renewEnv(m_env, *m_server);
        QString token;
        const QString problem = devSignInAs(*m_env, *m_server, role, nullptr, &token);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        m_secrets << token << m_env->header->value("gateway-signature");
    }

    static qint64 firstProjectOf(qint64 sid)
    {
        qshop::KeyPageReq req;
        req.set_id(sid);
        req.set_page(1);
        req.set_pagesize(20);
        const auto reply = runAwait(QelGoods::to().goodsShop(req));
        return reply && reply->data_size() > 0 ? reply->data(0).id() : -1;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<DevServer>(true);
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        QCOMPARE(m_server->accounts().size(), 3);
        for (const auto &a : m_server->accounts())
            m_secrets << a.password << qelMd5(a.password);
        renewEnv(m_env, *m_server);
    }

    void cleanupTestCase()
    {
        m_env.reset();
        m_server.reset();
    }

    void signIn_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("accountSuffix");
        QTest::addColumn<QString>("password"); // "" = the account's own
        QTest::addColumn<qint64>("code");
        QTest::newRow("super administrator") << "super_admin"
                                             << ""
                                             << "" << qint64(0);
        QTest::newRow("platform staff") << "platform_staff"
                                        << ""
                                        << "" << qint64(0);
        QTest::newRow("merchant staff, blanks around the account") << "merchant_staff"
                                                                   << "  "
                                                                   << "" << qint64(0);
        QTest::newRow("wrong password") << "platform_staff"
                                        << ""
                                        << "not-the-password" << qint64(2);
        QTest::newRow("unknown account") << ""
                                         << ""
                                         << "whatever" << qint64(2);
    }

    void signIn()
    {
        QFETCH(QString, role);
        QFETCH(QString, accountSuffix);
        QFETCH(QString, password);
        QFETCH(qint64, code);
        const auto a = account(role);
        quser::LoginReq req;
        req.set_acct((role.isEmpty() ? QStringLiteral("nobody@qel.demo") : accountSuffix + a.account + accountSuffix)
                         .toStdString());
        req.set_passwd(qelMd5(password.isEmpty() ? a.password : password).toStdString());
        const auto reply = runAwait(QelUser::to().login(req));
        QVERIFY2(reply.ok(), qPrintable(reply.error().message));
        QCOMPARE(reply->code(), code);
        if (code != 0) {
            QVERIFY(reply->token().empty());
            QVERIFY(!reply->msg().empty());
            return;
        }
        QCOMPARE(QString::fromStdString(reply->data().acct()), a.account);
        QVERIFY(reply->data().id() > 0);
        // An HS256 token whose payload carries the numeric uid and a future exp.
        const QStringList parts = QString::fromStdString(reply->token()).split(QLatin1Char('.'));
        QCOMPARE(parts.size(), 3);
        const auto payload =
            QJsonDocument::fromJson(QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding))
                .object();
        QCOMPARE(payload.value("uid").toInteger(), reply->data().id());
        QVERIFY(payload.value("exp").toInteger() > QDateTime::currentSecsSinceEpoch());
        m_secrets << QString::fromStdString(reply->token());
    }

    void passwordTravelsOnlyAsMd5Form()
    {
        // The plain password, as a client that skips hashing would send it, never signs in.
        const auto a = account("platform_staff");
        quser::LoginReq req;
        req.set_acct(a.account.toStdString());
        req.set_passwd(a.password.toStdString());
        const auto reply = runAwait(QelUser::to().login(req));
        QVERIFY(reply.ok());
        QCOMPARE(reply->code(), qint64(2));
        // Nor does an upper-case rendering of the right digest.
        req.set_passwd(qelMd5(a.password).toUpper().toStdString());
        const auto upper = runAwait(QelUser::to().login(req));
        QVERIFY(upper.ok());
        QCOMPARE(upper->code(), qint64(2));
    }

    void callsWithoutTokenAreRefused()
    {
        renewEnv(m_env, *m_server); // anonymous metadata
        quser::IDReq req;
        req.set_id(1);
        const auto reply = runAwait(QelUser::to().getUser(req));
        QVERIFY(!reply.ok());
        QVERIFY2(reply.error().unauthenticated(), qPrintable(reply.error().message));
        // The open calls answer without a token.
        quser::AcctReq acct;
        acct.set_acct(account("merchant_staff").account.toStdString());
        const auto found = runAwait(QelUser::to().hasAcct(acct));
        QVERIFY(found.ok());
        QCOMPARE(found->code(), qint64(0));
        QCOMPARE(QString::fromStdString(found->nick()), QStringLiteral("仁心药房店长"));
        acct.set_acct("nobody@qel.demo");
        const auto missing = runAwait(QelUser::to().hasAcct(acct));
        QVERIFY(missing.ok());
        QCOMPARE(missing->code(), qint64(4));
    }

    void signature_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("as the console signs") << "good" << true;
        QTest::newRow("time stamp years old") << "old" << true;
        QTest::newRow("console without OS information (tolmi)") << "tolmi" << true;
        QTest::newRow("another signing key") << "key" << false;
        QTest::newRow("signature in upper case") << "upper" << false;
        QTest::newRow("signature missing") << "missing" << false;
        QTest::newRow("unknown application code") << "appcode" << false;
        QTest::newRow("nonce changed after signing") << "nonce" << false;
        QTest::newRow("time stamp not a number") << "timestamp" << false;
    }

    void signature()
    {
        QFETCH(QString, variant);
        QFETCH(bool, accepted);
        const AppSettings settings = m_server->settings();
        std::string key = settings.signingKey.toStdString();
        std::string appCode = variant == "tolmi" ? "tolmi" : (variant == "appcode" ? "android" : "window");
        std::string timestamp = variant == "old" ? "1577836800000000" : "1765000000123456";
        std::string nonce = "7";
        if (variant == "key")
            key = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
        std::string signature = sha256Hex(key + timestamp + nonce + appCode);
        if (variant == "upper")
            signature = QString::fromStdString(signature).toUpper().toStdString();
        if (variant == "nonce")
            nonce = "8";
        if (variant == "timestamp")
            timestamp = "17650000x0123456", signature = sha256Hex(key + timestamp + nonce + appCode);
        std::multimap<std::string, std::string> md{{"gateway-appversion", "5.3"},    {"gateway-appcode", appCode},
                                                   {"gateway-timestamp", timestamp}, {"gateway-nonce", nonce},
                                                   {"gateway-userid", "0"},          {"gateway-token", ""}};
        if (variant != "missing")
            md.emplace("gateway-signature", signature);
        const auto a = account("platform_staff");
        quser::LoginResp resp;
        const grpc::Status status =
            rawLogin(settings, md, a.account.toStdString(), qelMd5(a.password).toStdString(), &resp);
        if (accepted) {
            QVERIFY2(status.ok(), status.error_message().c_str());
            QCOMPARE(resp.code(), qint64(0));
        } else {
            QCOMPARE(int(status.error_code()), int(grpc::StatusCode::UNAUTHENTICATED));
        }
    }

    void consoleWithWrongKeyIsRefused()
    {
        renewEnv(m_env, *m_server);
        Header wrong(QStringLiteral("Wrong0Signing0Key000000000000001"));
        runTask(wrong.init(0, QString()));
        Header::setCurrent(&wrong);
        quser::AcctReq acct;
        acct.set_acct(account("platform_staff").account.toStdString());
        const auto reply = runAwait(QelUser::to().hasAcct(acct));
        Header::setCurrent(m_env->header.get());
        QVERIFY(!reply.ok());
        QVERIFY(reply.error().unauthenticated());
    }

    void tamperedToken_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::newRow("payload changed to another user") << "payload";
        QTest::newRow("signature cut short") << "signature";
        QTest::newRow("user id in the metadata differs") << "userid";
        QTest::newRow("not a token") << "garbage";
        // The same signature bytes spelled with the unused last bits set: another text, refused.
        QTest::newRow("signature not canonical base64url") << "noncanonical";
    }

    void tamperedToken()
    {
        QFETCH(QString, variant);
        signInAs("merchant_staff");
        const qint64 uid = m_env->header->value("gateway-userid").toLongLong();
        QString token = m_env->header->value("gateway-token");
        qint64 sentUid = uid;
        QStringList parts = token.split(QLatin1Char('.'));
        QCOMPARE(parts.size(), 3);
        if (variant == "payload") {
            QJsonObject payload =
                QJsonDocument::fromJson(QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding))
                    .object();
            payload["uid"] = 1;
            parts[1] =
                QString::fromLatin1(QJsonDocument(payload)
                                        .toJson(QJsonDocument::Compact)
                                        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
            token = parts.join(QLatin1Char('.'));
            sentUid = 1;
        } else if (variant == "signature") {
            token.chop(4);
        } else if (variant == "userid") {
            sentUid = 1;
        } else if (variant == "noncanonical") {
            static const QString digits =
                QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");
            // 32 bytes in 43 characters: the last one carries 2 bits that must be zero.
            QCOMPARE(parts[2].size(), 43);
            const qsizetype v = digits.indexOf(parts[2].back());
            QCOMPARE(v & 3, 0);
            parts[2].back() = digits[v | 1];
            token = parts.join(QLatin1Char('.'));
        } else {
            token = QStringLiteral("abc.def");
        }
        runTask(m_env->header->init(sentUid, token));
        quser::IDReq req;
        req.set_id(uid);
        const auto reply = runAwait(QelUser::to().getUser(req));
        QVERIFY(!reply.ok());
        QVERIFY(reply.error().unauthenticated());
    }

    void openCallsIgnoreAStaleToken()
    {
        // After signing out the console keeps sending the last token; the password reset must work.
        renewEnv(m_env, *m_server);
        runTask(m_env->header->init(3, QStringLiteral("eyJhbGciOiJIUzI1NiJ9.eyJ1aWQiOjMsImV4cCI6MX0.c2lnbmF0dXJl")));
        quser::AcctReq acct;
        acct.set_acct(account("merchant_staff").account.toStdString());
        const auto found = runAwait(QelUser::to().hasAcct(acct));
        QVERIFY(found.ok());
        QCOMPARE(found->code(), qint64(0));
        const auto a = account("super_admin");
        QVERIFY(devSignIn(*m_env, a.account, a.password).isEmpty());
    }

    // A user with a known password, registered by the super-administrator; answers its id.
    qint64 newUser(const QString &account, const QString &password)
    {
        signInAs(QStringLiteral("super_admin"));
        quser::RegistReq reg;
        reg.set_acct(account.toStdString());
        reg.set_passwd(qelMd5(password).toStdString());
        reg.set_nick("测试用户");
        const auto r = runAwait(QelUser::to().regist(reg));
        renewEnv(m_env, *m_server);
        return r && r->code() == 0 ? r->data().id() : 0;
    }

    // Asks for a reset code and reads it from the outbox, where the owner of the account gets it.
    QString sendCode(const QString &account)
    {
        quser::AuthCodeReq req;
        req.set_acct(account.toStdString());
        const auto sent = runAwait(QelUser::to().authCode(req));
        if (!sent || sent->code() != 0)
            return {};
        // Whoever asked learns nothing: the code is not in the answer.
        if (!sent->data().empty())
            return QStringLiteral("answered");
        const QRegularExpression line(QStringLiteral("\\[outbox\\] to ") + QRegularExpression::escape(account) +
                                      QStringLiteral(": 您的验证码是 (\\d{6})"));
        QString code;
        for (auto it = line.globalMatch(m_server->outbox()); it.hasNext();)
            code = it.next().captured(1);
        m_secrets << code;
        return code;
    }

    void passwordResetNeedsTheCode()
    {
        const qint64 uid = newUser(QStringLiteral("13700000101"), QStringLiteral("Start123"));
        const qint64 other = newUser(QStringLiteral("13700000102"), QStringLiteral("Start123"));
        QVERIFY(uid && other);
        // A session from before the reset.
        QString oldToken;
        QVERIFY(
            devSignIn(*m_env, QStringLiteral("13700000101"), QStringLiteral("Start123"), nullptr, &oldToken).isEmpty());
        renewEnv(m_env, *m_server);

        const QString code = sendCode(QStringLiteral("13700000101"));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{6}$")).match(code).hasMatch(), qPrintable(code));
        // A second code within the minute is refused.
        quser::AuthCodeReq again;
        again.set_acct("13700000101");
        QCOMPARE(runAwait(QelUser::to().authCode(again))->code(), qint64(7));

        const QString wrong = code == QStringLiteral("000000") ? QStringLiteral("000001") : QStringLiteral("000000");
        const auto tries = std::vector<std::pair<quser::SetPasswdReq, std::string>>{
            {newPassword(uid, QStringLiteral("NewSecret42")), "no code, no session"},
            {newPassword(uid, QStringLiteral("NewSecret42"), wrong), "a wrong code"},
            {newPassword(other, QStringLiteral("NewSecret42"), code), "the code of another account"},
        };
        for (const auto &[req, what] : tries) {
            const auto r = runAwait(QelUser::to().setPasswd(req));
            QVERIFY(r.ok());
            QVERIFY2(r->code() == 3, what.c_str());
        }
        const auto refused = runAwait(QelUser::to().setPasswd(newPassword(uid, QStringLiteral("NewSecret42"), wrong)));
        QCOMPARE(QString::fromStdString(refused->msg()), QStringLiteral("验证码错误"));

        const auto done = runAwait(QelUser::to().setPasswd(newPassword(uid, QStringLiteral("NewSecret42"), code)));
        QVERIFY(done.ok());
        QCOMPARE(done->code(), qint64(0));
        // The code allows one change only.
        const auto twice = runAwait(QelUser::to().setPasswd(newPassword(uid, QStringLiteral("Another99"), code)));
        QCOMPARE(twice->code(), qint64(3));

        QVERIFY(!devSignIn(*m_env, QStringLiteral("13700000101"), QStringLiteral("Start123")).isEmpty());
        QVERIFY(devSignIn(*m_env, QStringLiteral("13700000101"), QStringLiteral("NewSecret42")).isEmpty());
        // Sessions from before the change end with it.
        runTask(m_env->header->init(uid, oldToken));
        quser::IDReq who;
        who.set_id(uid);
        const auto stale = runAwait(QelUser::to().getUser(who));
        QVERIFY(!stale.ok());
        QVERIFY(stale.error().unauthenticated());
    }

    void fiveWrongCodesVoidIt()
    {
        const qint64 uid = newUser(QStringLiteral("13700000103"), QStringLiteral("Start123"));
        const QString code = sendCode(QStringLiteral("13700000103"));
        QVERIFY(!code.isEmpty());
        const QString wrong = code == QStringLiteral("000000") ? QStringLiteral("000001") : QStringLiteral("000000");
        for (int i = 0; i < 5; ++i)
            QCOMPARE(runAwait(QelUser::to().setPasswd(newPassword(uid, QStringLiteral("NewSecret42"), wrong)))->code(),
                     qint64(3));
        const auto late = runAwait(QelUser::to().setPasswd(newPassword(uid, QStringLiteral("NewSecret42"), code)));
        QCOMPARE(late->code(), qint64(3));
        QVERIFY(m_server->log().contains(QStringLiteral("reset code of uid=%1 voided").arg(uid)));
        QVERIFY(devSignIn(*m_env, QStringLiteral("13700000103"), QStringLiteral("Start123")).isEmpty());
    }

    void resetWhileTheLastUsersTokenIsStillSent()
    {
        // After signing out the console keeps sending the last token; a reset of another account works.
        const qint64 uid = newUser(QStringLiteral("13700000104"), QStringLiteral("Start123"));
        signInAs(QStringLiteral("merchant_staff"));
        const QString code = sendCode(QStringLiteral("13700000104"));
        const auto done = runAwait(QelUser::to().setPasswd(newPassword(uid, QStringLiteral("NewSecret42"), code)));
        QCOMPARE(done->code(), qint64(0));
        QVERIFY(devSignIn(*m_env, QStringLiteral("13700000104"), QStringLiteral("NewSecret42")).isEmpty());
    }

    void passwordWithASession_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("target"); // a role, or "" for the caller
        QTest::addColumn<qint64>("code");
        QTest::newRow("merchant staff, his own") << "merchant_staff"
                                                 << "" << 0LL;
        QTest::newRow("super administrator, his own") << "super_admin"
                                                      << "" << 0LL;
        // Platform staff hold the user right, which does not reach passwords.
        QTest::newRow("platform staff, the super administrator's") << "platform_staff"
                                                                   << "super_admin" << 3LL;
        QTest::newRow("platform staff, a merchant's staff member's") << "platform_staff"
                                                                     << "merchant_staff" << 3LL;
        QTest::newRow("super administrator, another's") << "super_admin"
                                                        << "platform_staff" << 3LL;
    }

    void passwordWithASession()
    {
        QFETCH(QString, role);
        QFETCH(QString, target);
        QFETCH(qint64, code);
        const auto who = account(target.isEmpty() ? role : target);
        renewEnv(m_env, *m_server);
        quser::Profile targetProfile;
        QVERIFY(devSignIn(*m_env, who.account, who.password, &targetProfile).isEmpty());
        signInAs(role);
        // The account's own password again, so the demo accounts stay as they are.
        const auto r = runAwait(QelUser::to().setPasswd(newPassword(targetProfile.id(), who.password)));
        QVERIFY(r.ok());
        QCOMPARE(r->code(), code);
        QVERIFY(devSignIn(*m_env, who.account, who.password).isEmpty());
    }

    void signInLocksAfterFiveWrongPasswords()
    {
        const qint64 uid = newUser(QStringLiteral("13700000105"), QStringLiteral("Start123"));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(devSignIn(*m_env, QStringLiteral("13700000105"), QStringLiteral("wrong%1").arg(i)),
                     QStringLiteral("Login answered 2 帐号或密码错误"));
        // Locked: the right password answers as a wrong one.
        QCOMPARE(devSignIn(*m_env, QStringLiteral("13700000105"), QStringLiteral("Start123")),
                 QStringLiteral("Login answered 2 帐号或密码错误"));
        QVERIFY(m_server->log().contains(QStringLiteral("sign-in of uid=%1 locked for 15 minutes").arg(uid)));
        // Other accounts are not touched.
        QVERIFY(devSignIn(*m_env, account("platform_staff").account, account("platform_staff").password).isEmpty());
        // A password reset by code ends the lock.
        renewEnv(m_env, *m_server);
        const QString code = sendCode(QStringLiteral("13700000105"));
        QCOMPARE(runAwait(QelUser::to().setPasswd(newPassword(uid, QStringLiteral("NewSecret42"), code)))->code(),
                 qint64(0));
        QVERIFY(devSignIn(*m_env, QStringLiteral("13700000105"), QStringLiteral("NewSecret42")).isEmpty());
    }

    void aFloodOfSignInsDoesNotHoldUpOtherCalls()
    {
        // Wrong passwords for unknown accounts (each costs a full password hash), all sent at once,
        // then one cheap call: it is answered long before the sign-ins are worked off.
        renewEnv(m_env, *m_server);
        constexpr int kSignIns = 24;
        int finished = 0;
        std::vector<int> places(kSignIns, 0);
        std::vector<QCoro::Task<>> calls;
        for (int i = 0; i < kSignIns; ++i)
            calls.push_back(wrongSignIn("flood" + std::to_string(i) + "@qel.demo", &finished, &places[size_t(i)]));
        QTest::qWait(100);
        int checkPlace = 0;
        qint64 checkCode = -1;
        calls.push_back(
            accountCheck(account("platform_staff").account.toStdString(), &finished, &checkPlace, &checkCode));
        QTRY_VERIFY_WITH_TIMEOUT(finished == kSignIns + 1, 60000);
        QCOMPARE(checkCode, qint64(0));
        QVERIFY2(checkPlace <= kSignIns / 2, qPrintable(QStringLiteral("answered as call %1").arg(checkPlace)));
    }

    void rights_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("action");
        QTest::addColumn<qint64>("code");
        // The platform staff member holds dash, requ, hall, goodsBase, goodsPub and user.
        QTest::newRow("platform staff adds a merchant (no shop right)") << "platform_staff"
                                                                        << "addShop" << qint64(3);
        QTest::newRow("platform staff adds a category (hall)") << "platform_staff"
                                                               << "addCata" << qint64(0);
        QTest::newRow("platform staff edits merchant 3's project (goodsBase covers all)") << "platform_staff"
                                                                                          << "setGoods3" << qint64(0);
        QTest::newRow("platform staff edits a questionnaire (no goodsSpec)") << "platform_staff"
                                                                             << "setSpec1" << qint64(3);
        QTest::newRow("platform staff changes a rights string (no actor)") << "platform_staff"
                                                                           << "setAcl" << qint64(3);
        // The merchant staff member holds requ, shop, goods and actor for merchant 1 only.
        QTest::newRow("merchant staff edits his merchant") << "merchant_staff"
                                                           << "setShop1" << qint64(0);
        QTest::newRow("merchant staff edits another merchant") << "merchant_staff"
                                                               << "setShop2" << qint64(3);
        QTest::newRow("merchant staff edits his questionnaire (goods group)") << "merchant_staff"
                                                                              << "setSpec1" << qint64(0);
        QTest::newRow("merchant staff edits merchant 3's project") << "merchant_staff"
                                                                   << "setGoods3" << qint64(3);
        QTest::newRow("merchant staff adds a category") << "merchant_staff"
                                                        << "addCata" << qint64(3);
        QTest::newRow("merchant staff bans a user") << "merchant_staff"
                                                    << "banUser" << qint64(3);
        // The super-administrator's account is exempt.
        QTest::newRow("super administrator adds a merchant") << "super_admin"
                                                             << "addShop" << qint64(0);
        QTest::newRow("super administrator changes a rights string") << "super_admin"
                                                                     << "setAcl" << qint64(0);
    }

    void rights()
    {
        QFETCH(QString, role);
        QFETCH(QString, action);
        QFETCH(qint64, code);
        // A staff record of merchant 5, found by someone who may read them.
        signInAs(QStringLiteral("super_admin"));
        qshop::GetActorsReq staffOf5;
        staffOf5.set_sid(5);
        const auto actors = runAwait(QelShop::to().getActors(staffOf5));
        QVERIFY(actors && actors->data_size() > 0);
        const qint64 actorOf5 = actors->data(0).id();
        signInAs(role);
        const std::map<QString, std::function<Outcome()>> actions{
            {"addShop",
             [] {
                 qshop::ShopInfo s;
                 s.set_id(-1);
                 s.set_alias("新药房");
                 auto r = runAwait(QelShop::to().addShop(s));
                 return outcome(r);
             }},
            {"addCata",
             [] {
                 qcata::CataInfo c;
                 c.set_alias("新增节点");
                 auto r = runAwait(QelCata::to().addCata(c));
                 return outcome(r);
             }},
            {"setGoods3",
             [] {
                 qshop::IDReq id;
                 id.set_id(firstProjectOf(3));
                 auto g = runAwait(QelGoods::to().getGoods(id));
                 if (!g || g->code() != 0)
                     return Outcome{-200, {}};
                 qshop::GoodsInfo info = g->data();
                 info.set_intro(info.intro() + "。");
                 auto r = runAwait(QelGoods::to().setGoods(info));
                 return outcome(r);
             }},
            {"setSpec1",
             [] {
                 qshop::SetStrReq s;
                 s.set_id(firstProjectOf(1));
                 s.set_key("Spec");
                 s.set_value("[]");
                 auto r = runAwait(QelGoods::to().setGoodsStr(s));
                 return outcome(r);
             }},
            {"setAcl",
             [actorOf5] {
                 qshop::SetStrReq s;
                 s.set_id(actorOf5);
                 s.set_key("ACL");
                 s.set_value("1:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0");
                 auto r = runAwait(QelShop::to().setACL(s));
                 return outcome(r);
             }},
            {"setShop1",
             [] {
                 qshop::IDReq id;
                 id.set_id(1);
                 auto s = runAwait(QelShop::to().getShop(id));
                 if (!s || s->code() != 0)
                     return Outcome{-200, {}};
                 auto r = runAwait(QelShop::to().setShop(s->data()));
                 return outcome(r);
             }},
            {"setShop2",
             [] {
                 qshop::IDReq id;
                 id.set_id(2);
                 auto s = runAwait(QelShop::to().getShop(id));
                 if (!s || s->code() != 0)
                     return Outcome{-200, {}};
                 auto r = runAwait(QelShop::to().setShop(s->data()));
                 return outcome(r);
             }},
            {"banUser",
             [] {
                 quser::SetIntReq s;
                 s.set_id(20);
                 s.set_key("Stat");
                 s.set_value(-1);
                 auto r = runAwait(QelUser::to().setUserInt(s));
                 return outcome(r);
             }},
        };
        const auto [got, msg] = actions.at(action)();
        QCOMPARE(got, code);
        // A refusal is a Code with a readable message naming what is missing.
        if (code == 3)
            QVERIFY2(QString::fromStdString(msg).contains(QStringLiteral("权限")), msg.c_str());
    }

    void findKnownRecords()
    {
        signInAs(QStringLiteral("super_admin"));
        quser::Profile staff;
        renewEnv(m_env, *m_server);
        QVERIFY(
            devSignIn(*m_env, account("merchant_staff").account, account("merchant_staff").password, &staff).isEmpty());
        m_known.merchantStaff = staff.id();
        signInAs(QStringLiteral("super_admin"));
        const auto hasCards = [](qint64 uid) {
            quser::KeyPageReq req;
            req.set_id(uid);
            req.set_page(1);
            req.set_pagesize(20);
            const auto r = runAwait(QelCard::to().getCards(req));
            return r && r->code() == 0 ? r->data(0).id() : qint64(0);
        };
        std::set<qint64> applied; // applicants and beneficiaries of merchant 1
        for (qint64 sid : {1, 2}) {
            qcart::KeyPageReq req;
            req.set_id(sid);
            req.set_tp(99);
            req.set_page(1);
            req.set_pagesize(500);
            const auto r = runAwait(QelRequ::to().getRequByShop(req));
            QVERIFY(r && r->code() == 0);
            (sid == 1 ? m_known.requOf1 : m_known.requOf2) = r->data(0).id();
            if (sid != 1)
                continue;
            for (const auto &q : r->data()) {
                applied.insert(q.uid());
                const auto due = QJsonDocument::fromJson(QByteArray::fromStdString(q.due())).object();
                if (due.value("user").toObject().contains("uid"))
                    applied.insert(due.value("user").toObject().value("uid").toInteger());
            }
        }
        for (qint64 uid : applied)
            if (!m_known.applicantOf1 && hasCards(uid))
                m_known.applicantOf1 = uid;
        for (qint64 uid = 11; uid < 80 && !m_known.stranger; ++uid)
            if (!applied.count(uid) && uid != m_known.merchantStaff)
                if (const qint64 card = hasCards(uid))
                    m_known.stranger = uid, m_known.strangersCard = card;
        for (qint64 sid : {1, 2}) {
            qshop::GetActorsReq req;
            req.set_sid(sid);
            const auto r = runAwait(QelShop::to().getActors(req));
            QVERIFY(r && r->code() == 0);
            for (const auto &a : r->data())
                if (a.uid() != m_known.merchantStaff)
                    (sid == 1 ? m_known.colleague : m_known.staffOf2) = a.uid();
        }
        QVERIFY(m_known.requOf1 && m_known.requOf2 && m_known.applicantOf1 && m_known.stranger && m_known.colleague &&
                m_known.staffOf2);
    }

    void readsFollowTheRights_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("read");
        QTest::addColumn<qint64>("code");
        // Merchant staff: requ, shop, goods and actor for merchant 1; requView for merchant 4.
        const QString m = QStringLiteral("merchant_staff");
        QTest::newRow("merchant: every merchant's applications") << m << "requs 0" << 3LL;
        QTest::newRow("merchant: his merchant's applications") << m << "requs 1" << 0LL;
        QTest::newRow("merchant: another merchant's applications") << m << "requs 2" << 3LL;
        QTest::newRow("merchant: another merchant's export") << m << "range 2" << 3LL;
        QTest::newRow("merchant: his merchant's export") << m << "range 1" << 0LL;
        QTest::newRow("merchant: step log at his merchant") << m << "log 1" << 0LL;
        QTest::newRow("merchant: step log at another merchant") << m << "log 2" << 3LL;
        QTest::newRow("merchant: the user list") << m << "users" << 3LL;
        QTest::newRow("merchant: his own profile") << m << "user self" << 0LL;
        QTest::newRow("merchant: an applicant's profile") << m << "user applicant" << 0LL;
        QTest::newRow("merchant: a stranger's profile") << m << "user stranger" << 3LL;
        QTest::newRow("merchant: an applicant's health cards") << m << "cards applicant" << 0LL;
        QTest::newRow("merchant: a stranger's health cards") << m << "cards stranger" << 3LL;
        QTest::newRow("merchant: a stranger's card by id") << m << "card stranger" << 3LL;
        QTest::newRow("merchant: the symptom library") << m << "library" << 0LL;
        QTest::newRow("merchant: his own rights") << m << "acl self 1" << 0LL;
        QTest::newRow("merchant: his own rights at another merchant") << m << "acl self 4" << 0LL;
        QTest::newRow("merchant: a colleague's rights (actor)") << m << "acl colleague 1" << 0LL;
        QTest::newRow("merchant: rights at another merchant") << m << "acl staff2 2" << 3LL;
        QTest::newRow("merchant: his merchant's staff") << m << "actors 1" << 0LL;
        QTest::newRow("merchant: another merchant's staff") << m << "actors 2" << 3LL;
        QTest::newRow("merchant: the merchant list") << m << "merchants" << 3LL;
        // Platform staff: requ and user for the platform, no actor.
        const QString p = QStringLiteral("platform_staff");
        QTest::newRow("platform: every merchant's applications") << p << "requs 0" << 0LL;
        QTest::newRow("platform: the user list") << p << "users" << 0LL;
        QTest::newRow("platform: a stranger's profile") << p << "user stranger" << 0LL;
        QTest::newRow("platform: a stranger's health cards") << p << "cards stranger" << 0LL;
        QTest::newRow("platform: a merchant's staff member's rights") << p << "acl colleague 1" << 3LL;
        QTest::newRow("platform: the platform's staff") << p << "actors 0" << 3LL;
        QTest::newRow("platform: the merchant list") << p << "merchants" << 0LL;
        QTest::newRow("super administrator: another merchant's staff") << "super_admin"
                                                                       << "actors 2" << 0LL;
        QTest::newRow("super administrator: rights anywhere") << "super_admin"
                                                              << "acl staff2 2" << 0LL;
    }

    void readsFollowTheRights()
    {
        QFETCH(QString, role);
        QFETCH(QString, read);
        QFETCH(qint64, code);
        signInAs(role);
        const QStringList w = read.split(QLatin1Char(' '));
        const std::map<QString, qint64> who{{"self", role == "merchant_staff" ? m_known.merchantStaff : 0},
                                            {"applicant", m_known.applicantOf1},
                                            {"stranger", m_known.stranger},
                                            {"colleague", m_known.colleague},
                                            {"staff2", m_known.staffOf2}};
        Outcome got{-200, {}};
        if (w[0] == "requs" || w[0] == "range") {
            qcart::KeyPageReq req;
            req.set_id(w[1].toLongLong());
            req.set_tp(99);
            req.set_page(w[0] == "range" ? 0 : 1);
            req.set_pagesize(w[0] == "range" ? QDateTime::currentSecsSinceEpoch() : 100);
            got = w[0] == "range" ? outcome(runAwait(QelRequ::to().getRequRange(req)))
                                  : outcome(runAwait(QelRequ::to().getRequByShop(req)));
        } else if (w[0] == "log") {
            qcart::GetActLogReq req;
            req.set_tp(1);
            req.set_oid(w[1] == "1" ? m_known.requOf1 : m_known.requOf2);
            got = outcome(runAwait(QelOxdo::to().getActLog(req)));
        } else if (w[0] == "users") {
            quser::KeyPageReq req;
            req.set_id(-1);
            req.set_tp(99);
            req.set_page(1);
            req.set_pagesize(20);
            got = outcome(runAwait(QelUser::to().getUsers(req)));
        } else if (w[0] == "user") {
            quser::IDReq req;
            req.set_id(who.at(w[1]));
            got = outcome(runAwait(QelUser::to().getUser(req)));
        } else if (w[0] == "cards" || w[0] == "library") {
            quser::KeyPageReq req;
            req.set_id(w[0] == "library" ? 0 : who.at(w[1]));
            req.set_tp(w[0] == "library" ? 1 : 0);
            req.set_page(1);
            req.set_pagesize(20);
            got = outcome(runAwait(QelCard::to().getCards(req)));
        } else if (w[0] == "card") {
            quser::IDReq req;
            req.set_id(m_known.strangersCard);
            got = outcome(runAwait(QelCard::to().getCard(req)));
        } else if (w[0] == "acl") {
            qshop::GetACLReq req;
            req.set_uid(who.at(w[1]));
            req.set_sid(w[2].toLongLong());
            got = outcome(runAwait(QelShop::to().getACL(req)));
        } else if (w[0] == "actors") {
            qshop::GetActorsReq req;
            req.set_sid(w[1].toLongLong());
            got = outcome(runAwait(QelShop::to().getActors(req)));
        } else if (w[0] == "merchants") {
            qshop::KeyPageReq req;
            req.set_id(0);
            req.set_tp(1);
            req.set_page(1);
            req.set_pagesize(20);
            got = outcome(runAwait(QelShop::to().getMyShop(req)));
        }
        QVERIFY2(
            got.first == code,
            (QString::number(got.first) + QLatin1Char(' ') + QString::fromStdString(got.second)).toUtf8().constData());
        if (code == 3)
            QVERIFY(QString::fromStdString(got.second).contains(QStringLiteral("权限")));
    }

    void tokenExpires()
    {
        DevServer shortLived(true, {QStringLiteral("--token-ttl"), QStringLiteral("2")});
        QVERIFY2(shortLived.start(), qPrintable(shortLived.lastError()));
        TestEnv env(shortLived.settings());
        const auto a = shortLived.account("platform_staff");
        quser::Profile profile;
        QVERIFY(devSignIn(env, a.account, a.password, &profile).isEmpty());
        quser::IDReq req;
        req.set_id(profile.id());
        const auto fresh = runAwait(QelUser::to().getUser(req));
        QVERIFY(fresh.ok());
        QCOMPARE(fresh->code(), qint64(0));
        QThread::sleep(4);
        const auto expired = runAwait(QelUser::to().getUser(req));
        QVERIFY(!expired.ok());
        QVERIFY(expired.error().unauthenticated());
    }

    // Last: everything above went through the log.
    void logKeepsNoSecrets()
    {
        const QString log = m_server->log() + readAll(m_server->dataDir() + QStringLiteral("/server.log"));
        QVERIFY(log.contains(QStringLiteral("rpc /quser.User/Login code=0")));
        QVERIFY(log.contains(QStringLiteral("UNAUTHENTICATED")));
        m_secrets.removeAll(QString());
        QVERIFY(m_secrets.size() > 8);
        for (const QString &secret : std::as_const(m_secrets))
            QVERIFY2(!log.contains(secret), qPrintable(QStringLiteral("the log holds ") + secret.left(12)));
    }
};

QEL_TEST_GUILESS_MAIN(TestDevserverAuth)
#include "tst_devserver_auth.moc"
