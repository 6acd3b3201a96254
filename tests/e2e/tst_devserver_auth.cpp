// qel-devserver: sign-in, call signatures, session tokens, password reset and rights, through the
// console's own accessors (and a raw client where the console cannot send what is tested).
#include "api/hashes.h"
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

} // namespace

class TestDevserverAuth : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TestEnv> m_env;
    QStringList m_secrets; // what must never appear in the log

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

    void passwordReset()
    {
        renewEnv(m_env, *m_server);
        const auto a = account("merchant_staff");
        // A session from before the reset.
        QString oldToken;
        QVERIFY(devSignIn(*m_env, a.account, a.password, nullptr, &oldToken).isEmpty());
        const qint64 uid = m_env->header->value("gateway-userid").toLongLong();
        runTask(m_env->header->init(0, QString()));

        // Without a code, no password can be set.
        quser::SetPasswdReq set;
        set.set_id(uid);
        set.set_passwd(qelMd5(QStringLiteral("NewSecret42")).toStdString());
        const auto early = runAwait(QelUser::to().setPasswd(set));
        QVERIFY(early.ok());
        QCOMPARE(early->code(), qint64(3));

        quser::AuthCodeReq codeReq;
        codeReq.set_acct(a.account.toStdString());
        const auto sent = runAwait(QelUser::to().authCode(codeReq));
        QVERIFY(sent.ok());
        QCOMPARE(sent->code(), qint64(0));
        const QString code = QString::fromStdString(sent->data());
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{6}$")).match(code).hasMatch());
        m_secrets << code;
        // "Sent" on the server's own console, not in its log.
        QVERIFY(m_server->outbox().contains(code));
        // A second code within the minute is refused.
        const auto again = runAwait(QelUser::to().authCode(codeReq));
        QVERIFY(again.ok());
        QCOMPARE(again->code(), qint64(7));

        const auto done = runAwait(QelUser::to().setPasswd(set));
        QVERIFY(done.ok());
        QCOMPARE(done->code(), qint64(0));
        // The code allows one change only.
        set.set_passwd(qelMd5(QStringLiteral("Another99")).toStdString());
        const auto twice = runAwait(QelUser::to().setPasswd(set));
        QVERIFY(twice.ok());
        QCOMPARE(twice->code(), qint64(3));

        QVERIFY(!devSignIn(*m_env, a.account, a.password).isEmpty());
        QVERIFY(devSignIn(*m_env, a.account, QStringLiteral("NewSecret42")).isEmpty());
        // Sessions from before the change end with it.
        runTask(m_env->header->init(uid, oldToken));
        quser::IDReq who;
        who.set_id(uid);
        const auto stale = runAwait(QelUser::to().getUser(who));
        QVERIFY(!stale.ok());
        QVERIFY(stale.error().unauthenticated());

        // Signed in, the user sets his own password; the demo account gets its password back.
        QVERIFY(devSignIn(*m_env, a.account, QStringLiteral("NewSecret42")).isEmpty());
        set.set_passwd(qelMd5(a.password).toStdString());
        const auto own = runAwait(QelUser::to().setPasswd(set));
        QVERIFY(own.ok());
        QCOMPARE(own->code(), qint64(0));
        // But not another user's.
        set.set_id(1);
        const auto other = runAwait(QelUser::to().setPasswd(set));
        QVERIFY(other.ok());
        QCOMPARE(other->code(), qint64(3));
        QVERIFY(devSignIn(*m_env, a.account, a.password).isEmpty());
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
             [] {
                 qshop::GetActorsReq g;
                 g.set_sid(5);
                 auto actors = runAwait(QelShop::to().getActors(g));
                 if (!actors || actors->data_size() == 0)
                     return Outcome{-200, {}};
                 qshop::SetStrReq s;
                 s.set_id(actors->data(0).id());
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
