// Who is signed in, for which merchant, with which rights: the stored-token check, sign-in and
// sign-out, the merchant choice and the rights rules.
#include "api/qel_shop.h"
#include "api/qel_user.h"
#include "app/app_services.h"
#include "services/qel_acl.h"
#include "services/session.h"
#include "support/test_env.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Fixed time that init installs through setClock, so token expiry is judged against this number
// and not the real clock.
constexpr qint64 kNow = 1700000000;

// Base64url without '=' padding, the form the tokens use; the padded-payload row builds its part
// by hand to check that the decoder also accepts '='.
QString b64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A token of the backend's form: header, payload and signature, the payload readable by anyone.
QString makeToken(const QByteArray &payloadJson)
{
    // The header and signature are fixed filler; the rows that decode with a signature of "x" or
    // with none show that only the payload is read.
    return b64(R"({"alg":"HS256","typ":"JWT"})") + "." + b64(payloadJson) + "." + b64("signature-bytes");
}

QString tokenFor(qint64 uid, qint64 exp)
{
    // uid and exp go in as bare JSON numbers, e.g. tokenFor(7, 1700000060) gives the payload
    // {"uid":7,"exp":1700000060,"nick":"张三"}.
    return makeToken(QStringLiteral(R"({"uid":%1,"exp":%2,"nick":"张三"})").arg(uid).arg(exp).toUtf8());
}

quser::Profile profile(qint64 id, const std::string &acct)
{
    quser::Profile p;
    p.set_id(id);
    p.set_acct(acct);
    p.set_nick("测试员");
    return p;
}

// Code 0 is a success with an empty message. Any other code carries a message and, by default, an
// empty profile.
quser::GetUserResp userReply(qint64 code, const quser::Profile &p = {})
{
    quser::GetUserResp r;
    r.set_code(code);
    r.set_msg(code == 0 ? "" : "no such user");
    *r.mutable_data() = p;
    return r;
}

// The rights string travels in the data field of a plain response.
qshop::BaseResp aclReply(qint64 code, const std::string &acl)
{
    qshop::BaseResp r;
    r.set_code(code);
    r.set_data(acl);
    return r;
}

// Request paths by which the fake backend is both scripted and queried.
const std::string kGetUser = "/quser.User/GetUser";
const std::string kGetAcl = "/qshop.Shop/GetACL";

} // namespace

class TestSession : public QObject {
    Q_OBJECT
private:
    // The backend is made once in initTestCase and shared by every test, so init must clear its
    // scripted replies. The environment, with its session, storage and headers, is rebuilt for
    // each test.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<TestEnv> m_env;

    Session &session() { return *m_env->session; }
    void storeToken(const QString &token) { runTask(m_env->storage->setString(QStringLiteral("token"), token)); }
    // Reads the token file straight from disk, apart from the storage object, so tests can tell a
    // value held in memory from one written out. A missing file reads as an empty string.
    QString storedTokenFile() const
    {
        QFile f(m_env->path(QStringLiteral("token")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void initTestCase() { m_backend = std::make_unique<FakeBackend>(); }
    void init()
    {
        m_backend->clearScripts();
        m_env = std::make_unique<TestEnv>(m_backend.get());
        // A fixed clock makes the expiry rows exact to the second.
        session().setClock([] { return kNow; });
    }
    // Destroying the environment after each test keeps one test's sign-in from reaching the next.
    void cleanup() { m_env.reset(); }

    // ------------------------------------------------------------------ the rights rules

    void labels()
    {
        // There are 16 modules, listed by all() in index order. index and fromIndex round-trip for
        // 0 to 15, and fromIndex gives an empty optional outside that range.
        QCOMPARE(QelModsInfo::all().size(), size_t(16));
        QCOMPARE(QelModsInfo::label(QelMods::admin), QStringLiteral("系统管理员"));
        QCOMPARE(QelModsInfo::label(QelMods::requ), QStringLiteral("申请管理员(审批+签收+查看)"));
        QCOMPARE(QelModsInfo::label(QelMods::requRec), QStringLiteral("申请签收&签到"));
        QCOMPARE(QelModsInfo::label(QelMods::goods), QStringLiteral("项目管理员(基本+填报+发布+推广)"));
        QCOMPARE(QelModsInfo::label(QelMods::user), QStringLiteral("用户管理"));
        for (int i = 0; i < 16; ++i) {
            const QelMods m = QelModsInfo::all()[size_t(i)];
            QCOMPARE(QelModsInfo::index(m), i);
            QCOMPARE(QelModsInfo::fromIndex(i), std::optional<QelMods>(m));
            QVERIFY(!QelModsInfo::label(m).isEmpty());
        }
        QCOMPARE(QelModsInfo::name(QelMods::goodsAd), QStringLiteral("goodsAd"));
        QVERIFY(!QelModsInfo::fromIndex(16));
        QVERIFY(!QelModsInfo::fromIndex(-1));
    }

    // Each row: a rights string and exactly the modules it grants.
    void rights_data()
    {
        using M = QelMods;
        QTest::addColumn<QString>("acl");
        QTest::addColumn<QList<int>>("granted");
        // idx turns modules into their int values, the form the granted column holds.
        const auto idx = [](std::initializer_list<M> mods) {
            QList<int> out;
            for (M m : mods)
                out << int(m);
            return out;
        };
        QList<int> every;
        for (int i = 0; i < 16; ++i)
            every << i;
        // positions builds count zeros joined by colons, with a 1 at each listed place; e.g.
        // positions(4, {1}) gives "0:1:0:0".
        const auto positions = [](int count, std::initializer_list<int> ones) {
            QStringList p(count, QStringLiteral("0"));
            for (int i : ones)
                p[i] = QStringLiteral("1");
            return p.join(':');
        };

        // A 1 at place 0 grants every module: on its own, inside 16 places, or in a short string
        // of three.
        QTest::newRow("administrator alone") << "1" << every;
        QTest::newRow("administrator in a full string") << positions(16, {0}) << every;
        QTest::newRow("administrator in a short string") << "1:0:0" << every;
        QTest::newRow("empty string") << "" << QList<int>{};
        QTest::newRow("all zero") << positions(16, {}) << QList<int>{};
        // A string of 15 places grants nothing, even with place 2 or 6 set. Eighteen places are
        // still read, and place 17 grants nothing.
        QTest::newRow("15 positions, applications group") << positions(15, {2}) << QList<int>{};
        QTest::newRow("15 positions, own right") << positions(15, {6}) << QList<int>{};
        // Places 2 and 9 are group rights that grant each of their members. A member such as place
        // 3 or 10 grants only itself, never its group.
        QTest::newRow("applications group")
            << positions(16, {2}) << idx({M::requ, M::requAct, M::requExp, M::requRec, M::requView});
        QTest::newRow("projects group") << positions(16, {9})
                                        << idx({M::goods, M::goodsBase, M::goodsSpec, M::goodsPub, M::goodsAd});
        QTest::newRow("single rights count only for themselves")
            << positions(16, {1, 7, 8, 14, 15}) << idx({M::dash, M::hall, M::shop, M::actor, M::user});
        QTest::newRow("a member does not grant its group") << positions(16, {3, 10}) << idx({M::requAct, M::goodsBase});
        QTest::newRow("last position") << positions(16, {15}) << idx({M::user});
        QTest::newRow("more than 16 positions") << positions(18, {4, 17}) << idx({M::requExp});
        // Each place must read exactly "1": a blank before or after, the word true, or commas as
        // separators leave the string granting nothing, the administrator place included.
        QTest::newRow("a blank before 1") << QString(positions(16, {}).replace(0, 1, " 1")) << QList<int>{};
        QTest::newRow("true is not 1")
            << "true:true:true:true:true:true:true:true:true:true:true:true:true:true:true:true" << QList<int>{};
        QTest::newRow("1 with a blank after, at position 8")
            << QStringLiteral("0:0:0:0:0:0:0:0:1 :0:0:0:0:0:0:0") << QList<int>{};
        QTest::newRow("other separators") << QStringLiteral("0,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1") << QList<int>{};
    }
    void rights()
    {
        QFETCH(QString, acl);
        QFETCH(QList<int>, granted);
        // Every module is checked against the row, so a right granted too widely fails as surely
        // as a missing one. The module name is printed on failure.
        for (QelMods m : QelModsInfo::all())
            QVERIFY2(QelAcl::hasAcl(m, acl) == granted.contains(int(m)), qPrintable(QelModsInfo::name(m)));
    }

    void makeRights()
    {
        // make writes 16 places even for an empty list, with a 1 at the index of each given
        // module.
        QCOMPARE(QelAcl::make({}), QStringLiteral("0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0"));
        QCOMPARE(QelAcl::make({QelMods::dash, QelMods::user}), QStringLiteral("0:1:0:0:0:0:0:0:0:0:0:0:0:0:0:1"));
    }

    void hasAclAsksAndTells()
    {
        // Nobody signed in: every module is open, silently.
        QVERIFY(session().hasAcl(QelMods::actor));
        QVERIFY(m_env->loading.events.isEmpty());

        // Once signed in, checks apply: a granted module passes quietly, and a refused one shows
        // exactly one toast with the refusal text.
        runTask(session().login(profile(7, "13800000000"), tokenFor(7, kNow + 60)));
        session().setAcl(QelAcl::make({QelMods::requ}));
        QVERIFY(session().hasAcl(QelMods::requView));
        QVERIFY(m_env->loading.events.isEmpty());
        QVERIFY(!session().hasAcl(QelMods::actor));
        QCOMPARE(m_env->loading.texts("toast"), QStringList{QStringLiteral("没有访问权限, 请与管理员联系")});
    }

    void superAdministrator()
    {
        // An account equal to the superAdmin setting passes every module, with an empty rights
        // string and no toast.
        AppSettings s = AppSettings::current();
        s.superAdmin = QStringLiteral("root@qel.test");
        AppSettings::setCurrent(s);
        runTask(session().login(profile(1, "root@qel.test"), tokenFor(1, kNow + 60)));
        QVERIFY(session().acl().isEmpty());
        for (QelMods m : QelModsInfo::all())
            QVERIFY(session().hasAcl(m));
        QVERIFY(m_env->loading.events.isEmpty());

        // Any other account, or no account at all, gets no such pass.
        runTask(session().login(profile(2, "someone@qel.test"), tokenFor(2, kNow + 60)));
        QVERIFY(!session().hasAcl(QelMods::dash));
        // Clearing the setting and signing in with an empty account shows that an empty name does
        // not match an empty setting. The two refusals give two toasts.
        s.superAdmin.clear();
        AppSettings::setCurrent(s);
        runTask(session().login(profile(0, ""), tokenFor(0, kNow + 60)));
        QVERIFY(!session().hasAcl(QelMods::dash));
        QCOMPARE(m_env->loading.texts("toast").size(), 2);
    }

    // ------------------------------------------------------------------ the stored-token check

    void tokenDecoding_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("uid");
        QTest::newRow("plain") << tokenFor(42, kNow) << true << qint64(42);
        // The payload keeps its '=' padding, while the header part is base64 of an empty object.
        QTest::newRow("padded payload")
            << b64("{}") + "." +
                   QString::fromLatin1(QByteArray(R"({"uid":5,"exp":1})").toBase64(QByteArray::Base64UrlEncoding)) +
                   ".x"
            << true << qint64(5);
        // Whole-valued reals are accepted for uid, and exp may carry a fraction, but a uid of 3.5
        // is refused.
        QTest::newRow("real numbers") << makeToken(R"({"uid":9.0,"exp":1700000000.5})") << true << qint64(9);
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, so uid must be read as an
        // integer to stay exact. 18446744073709551615 exceeds qint64 and is refused.
        QTest::newRow("large id") << makeToken(R"({"uid":9007199254740993,"exp":1})") << true
                                  << qint64(9007199254740993LL);
        // section(0, 1) keeps the header and payload. With a trailing dot the token still has
        // three parts and an empty signature is accepted, while two or four parts are refused.
        QTest::newRow("empty signature") << makeToken(R"({"uid":3,"exp":1})").section('.', 0, 1) + "." << true
                                         << qint64(3);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("not a token") << "hello" << false << qint64(0);
        QTest::newRow("two parts") << makeToken(R"({"uid":3,"exp":1})").section('.', 0, 1) << false << qint64(0);
        QTest::newRow("four parts") << makeToken(R"({"uid":3,"exp":1})") + ".x" << false << qint64(0);
        QTest::newRow("payload not base64") << "eyJ9.%%%%.sig" << false << qint64(0);
        // A blank or newline inserted at character 5, inside the header, makes the token
        // unreadable rather than being skipped.
        QTest::newRow("blank inside") << tokenFor(3, kNow).insert(5, ' ') << false << qint64(0);
        QTest::newRow("newline inside") << tokenFor(3, kNow).insert(5, '\n') << false << qint64(0);
        QTest::newRow("payload not JSON") << makeToken("uid=3;exp=5") << false << qint64(0);
        QTest::newRow("payload a list") << makeToken("[3,5]") << false << qint64(0);
        // uid and exp are both required as numbers: a missing key, text, null or bool refuses the
        // whole token.
        QTest::newRow("uid missing") << makeToken(R"({"exp":1800000000})") << false << qint64(0);
        QTest::newRow("exp missing") << makeToken(R"({"uid":3})") << false << qint64(0);
        QTest::newRow("uid as text") << makeToken(R"({"uid":"3","exp":1800000000})") << false << qint64(0);
        QTest::newRow("exp as text") << makeToken(R"({"uid":3,"exp":"1800000000"})") << false << qint64(0);
        QTest::newRow("uid null") << makeToken(R"({"uid":null,"exp":1800000000})") << false << qint64(0);
        QTest::newRow("uid a fraction") << makeToken(R"({"uid":3.5,"exp":1800000000})") << false << qint64(0);
        QTest::newRow("uid too large") << makeToken(R"({"uid":18446744073709551615,"exp":1})") << false << qint64(0);
        QTest::newRow("exp a bool") << makeToken(R"({"uid":3,"exp":true})") << false << qint64(0);
    }
    void tokenDecoding()
    {
        QFETCH(QString, token);
        QFETCH(bool, readable);
        QFETCH(qint64, uid);
        const auto claims = Session::decodeToken(token);
        QCOMPARE(claims.has_value(), readable);
        if (claims)
            QCOMPARE(claims->uid, uid);
    }

    void validTokenSignsIn_data()
    {
        QTest::addColumn<qint64>("exp");
        QTest::addColumn<bool>("valid");
        // A token that expires exactly at kNow still counts as valid, so expiry is compared
        // inclusively; one second earlier fails.
        QTest::newRow("expires this second") << kNow << true;
        QTest::newRow("expires in a day") << kNow + 86400 << true;
        QTest::newRow("expired a second ago") << kNow - 1 << false;
        QTest::newRow("expired long ago") << qint64(0) << false;
    }
    void validTokenSignsIn()
    {
        QFETCH(qint64, exp);
        QFETCH(bool, valid);
        const QString token = tokenFor(42, exp);
        storeToken(token);
        // setInt stores the merchant id, 9 here, which onInit reads back as sid along with the
        // stored merchant name.
        runTask(m_env->storage->setInt(9));
        runTask(m_env->storage->setString(QStringLiteral("shop"), QStringLiteral("康宁药房")));
        m_backend->reply(kGetUser, userReply(0, profile(42, "13900000042")));
        m_backend->reply(kGetAcl, aclReply(0, "0:1:0:0:0:0:0:0:0:0:0:0:0:0:0:0"));

        QSignalSpy login(&session(), &Session::isLoginChanged);
        runTask(session().onInit());
        QCOMPARE(session().isLogin(), valid);
        // An expired token is only left unused; the next sign-in replaces it.
        QCOMPARE(m_env->storage->getString(QStringLiteral("token")), token);
        if (!valid) {
            // An expired token sends nothing to the backend, emits no sign-in change and leaves
            // sid at 0.
            QVERIFY(m_backend->requests().empty());
            QCOMPARE(login.count(), 0);
            QCOMPARE(session().sid(), qint64(0));
            return;
        }
        QCOMPARE(login.count(), 1);
        // The gateway headers are set from the token's uid and the token itself, and the profile
        // request carries the same token.
        QCOMPARE(m_env->header->value("gateway-userid"), QStringLiteral("42"));
        QCOMPARE(m_env->header->value("gateway-token"), token);

        const auto getUser = m_backend->requests(kGetUser);
        QCOMPARE(getUser.size(), size_t(1));
        QCOMPARE(m_backend->lastRequest<quser::IDReq>(kGetUser).id(), 42);
        QCOMPARE(getUser[0].value("gateway-token"), token.toStdString());
        QCOMPARE(session().uid(), qint64(42));
        QCOMPARE(session().profile().acct(), "13900000042");
        QCOMPARE(session().sid(), qint64(9));
        QCOMPARE(session().shop(), QStringLiteral("康宁药房"));
        // Rights are asked for the stored merchant and the token's user, and the reply becomes the
        // rights string.
        const auto acl = m_backend->lastRequest<qshop::GetACLReq>(kGetAcl);
        QCOMPARE(acl.sid(), 9);
        QCOMPARE(acl.uid(), 42);
        QCOMPARE(session().acl(), QStringLiteral("0:1:0:0:0:0:0:0:0:0:0:0:0:0:0:0"));
    }

    void unreadableTokenIsRemoved_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("not a token") << "opaque-session-token";
        QTest::newRow("uid missing") << makeToken(R"({"exp":1800000000})");
        QTest::newRow("exp as text") << makeToken(R"({"uid":3,"exp":"soon"})");
    }
    // Tokens that fail decodeToken are removed from storage and from disk, no request is sent, and
    // the user id header falls back to "0".
    void unreadableTokenIsRemoved()
    {
        QFETCH(QString, token);
        storeToken(token);
        QCOMPARE(storedTokenFile(), token);
        runTask(session().onInit());
        QVERIFY(!session().isLogin());
        QVERIFY(m_env->storage->getString(QStringLiteral("token")).isEmpty());
        QVERIFY(!QFile::exists(m_env->path(QStringLiteral("token"))));
        QVERIFY(m_backend->requests().empty());
        QCOMPARE(m_env->header->value("gateway-userid"), QStringLiteral("0"));
    }

    void noTokenNoCalls()
    {
        // With nothing stored, onInit stays signed out and makes no request.
        runTask(session().onInit());
        QVERIFY(!session().isLogin());
        QVERIFY(m_backend->requests().empty());
    }

    // A failing profile leaves the empty one and asks rights for user 0; failing rights keep the
    // string held before; nothing is shown either way.
    void failuresAtStartAreQuiet_data()
    {
        QTest::addColumn<bool>("userTransportFails");
        QTest::addColumn<bool>("aclTransportFails");
        QTest::newRow("codes") << false << false;
        QTest::newRow("transport") << true << true;
    }
    void failuresAtStartAreQuiet()
    {
        QFETCH(bool, userTransportFails);
        QFETCH(bool, aclTransportFails);
        // Set before the check, so the test can see this string kept when the rights request
        // fails.
        session().setAcl(QStringLiteral("1"));
        storeToken(tokenFor(42, kNow + 10));
        if (userTransportFails)
            m_backend->fail(kGetUser, 14, "backend down");
        else
            m_backend->reply(kGetUser, userReply(4));
        if (aclTransportFails)
            m_backend->fail(kGetAcl, 14, "backend down");
        else
            m_backend->reply(kGetAcl, aclReply(3, "0:0"));
        runTask(session().onInit());
        // The session stays signed in on the token alone, but uid reads 0 although the token says
        // 42, so uid follows the profile, not the token.
        QVERIFY(session().isLogin());
        QCOMPARE(session().uid(), qint64(0));
        QCOMPARE(session().profile().acct(), "");
        QCOMPARE(m_backend->lastRequest<qshop::GetACLReq>(kGetAcl).uid(), 0);
        QCOMPARE(session().acl(), QStringLiteral("1"));
        QVERIFY(m_env->loading.events.isEmpty());
    }

    // A sign-in while the stored token's profile is still on its way wins over it.
    void signInDuringTheCheck()
    {
        storeToken(tokenFor(42, kNow + 10));
        // The profile reply is held back by the third argument, so login can run while onInit
        // still waits for it.
        m_backend->reply(kGetUser, userReply(0, profile(42, "old@qel.test")), 300);
        m_backend->reply(kGetAcl, aclReply(0, "1"));
        auto check = session().onInit();
        QVERIFY(session().isLogin());
        // Waiting until the profile request has left makes sure the new sign-in really lands in
        // the middle of the check.
        QVERIFY(m_backend->waitForRequests(kGetUser, 1));
        runTask(session().login(profile(77, "new@qel.test"), tokenFor(77, kNow + 10)));
        runTask(std::move(check));
        QCOMPARE(session().uid(), qint64(77));
        QCOMPARE(session().profile().acct(), "new@qel.test");
        // The stale profile is dropped on arrival and the check sends no rights request, so the
        // rights stay empty and the header keeps user 77.
        QVERIFY(m_backend->requests(kGetAcl).empty());
        QVERIFY(session().acl().isEmpty());
        QCOMPARE(m_env->header->value("gateway-userid"), QStringLiteral("77"));
    }

    // ------------------------------------------------------------------ sign-in, merchant, sign-out

    void loginRecordsWithoutRights()
    {
        QSignalSpy profileSpy(&session(), &Session::profileChanged);
        QSignalSpy loginSpy(&session(), &Session::isLoginChanged);
        const QString token = tokenFor(7, kNow + 3600);
        // login alone writes the token to storage and to the file, sets both headers and emits
        // each signal once, but asks the backend for nothing, not even rights.
        runTask(session().login(profile(7, "a@qel.test"), token));
        QVERIFY(session().isLogin());
        QCOMPARE(session().uid(), qint64(7));
        QCOMPARE(profileSpy.count(), 1);
        QCOMPARE(loginSpy.count(), 1);
        QCOMPARE(m_env->storage->getString(QStringLiteral("token")), token);
        QCOMPARE(storedTokenFile(), token);
        QCOMPARE(m_env->header->value("gateway-userid"), QStringLiteral("7"));
        QCOMPARE(m_env->header->value("gateway-token"), token);
        QVERIFY(m_backend->requests().empty());

        // The next call carries the new sign-in.
        quser::IDReq req;
        req.set_id(7);
        // The call goes through the QelUser service, so the header that login set shows up on the
        // next real request.
        runAwait(QelUser::to().getUser(req));
        QCOMPARE(m_backend->requests(kGetUser).back().value("gateway-userid"), "7");
    }

    void setShopStoresAndLoadsRights_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("alias");
        QTest::newRow("merchant") << qint64(12) << QStringLiteral("仁和诊所");
        QTest::newRow("no alias") << qint64(13) << QString();
        // Id 0 with an alias is still a merchant choice and still loads rights.
        QTest::newRow("the platform") << qint64(0) << QStringLiteral("平台");
    }
    void setShopStoresAndLoadsRights()
    {
        QFETCH(qint64, id);
        QFETCH(QString, alias);
        runTask(session().login(profile(7, "a@qel.test"), tokenFor(7, kNow + 3600)));
        // Older values are stored first, so the test shows setShop replacing them; the no-alias
        // row stores an empty name.
        runTask(m_env->storage->setInt(99));
        runTask(m_env->storage->setString(QStringLiteral("shop"), QStringLiteral("旧的")));
        m_backend->reply(kGetAcl, aclReply(0, "0:0:1:0:0:0:0:0:0:0:0:0:0:0:0:0"));
        QSignalSpy aclSpy(&session(), &Session::aclChanged);

        qshop::ShopInfo shop;
        shop.set_id(id);
        shop.set_alias(alias.toStdString());
        runTask(session().setShop(shop));
        QCOMPARE(session().sid(), id);
        QCOMPARE(session().shop(), alias);
        QCOMPARE(m_env->storage->getInt(), id);
        QCOMPARE(m_env->storage->getString(QStringLiteral("shop")), alias);
        const auto req = m_backend->lastRequest<qshop::GetACLReq>(kGetAcl);
        QCOMPARE(req.sid(), id);
        QCOMPARE(req.uid(), 7);
        QCOMPARE(aclSpy.count(), 1);
        // Place 2 in the reply grants requExp through the applications group.
        QVERIFY(session().hasAcl(QelMods::requExp));
    }

    // Rights asked for an earlier merchant that arrive late do not overwrite the current ones.
    void lateRightsAreDropped()
    {
        runTask(session().login(profile(7, "a@qel.test"), tokenFor(7, kNow + 3600)));
        // The first merchant's reply is held back and the second answers at once, so the first one
        // arrives last.
        m_backend->reply(kGetAcl, aclReply(0, "rights-of-first"), 300);
        m_backend->reply(kGetAcl, aclReply(0, "rights-of-second"));
        qshop::ShopInfo first;
        first.set_id(1);
        qshop::ShopInfo second;
        second.set_id(2);
        auto slow = session().setShop(first);
        // Waiting for the first request to leave puts both requests in flight in the intended
        // order.
        QVERIFY(m_backend->waitForRequests(kGetAcl, 1));
        runTask(session().setShop(second));
        runTask(std::move(slow));
        QCOMPARE(session().sid(), qint64(2));
        // The late reply for merchant 1 is ignored because the session has already moved to
        // merchant 2.
        QCOMPARE(session().acl(), QStringLiteral("rights-of-second"));
    }

    void logoutKeepsMerchant()
    {
        const QString token = tokenFor(7, kNow + 3600);
        runTask(session().login(profile(7, "a@qel.test"), token));
        m_backend->reply(kGetAcl, aclReply(0, "0:0:1:0:0:0:0:0:0:0:0:0:0:0:0:0"));
        qshop::ShopInfo shop;
        shop.set_id(5);
        shop.set_alias("五号商家");
        runTask(session().setShop(shop));

        QSignalSpy loginSpy(&session(), &Session::isLoginChanged);
        // Sign-out clears the token from storage and disk and emits one change, but leaves the
        // stored merchant id and name in place.
        runTask(session().logout());
        QVERIFY(!session().isLogin());
        QCOMPARE(loginSpy.count(), 1);
        QVERIFY(m_env->storage->getString(QStringLiteral("token")).isEmpty());
        QVERIFY(!QFile::exists(m_env->path(QStringLiteral("token"))));
        QCOMPARE(m_env->storage->getInt(), qint64(5));
        QCOMPARE(m_env->storage->getString(QStringLiteral("shop")), QStringLiteral("五号商家"));
        // Signed out, nothing is refused.
        QVERIFY(session().hasAcl(QelMods::user));

        // Another user on the same merchant keeps the old rights until the merchant is chosen.
        const auto sentBefore = m_backend->requests(kGetAcl).size();
        runTask(session().login(profile(8, "b@qel.test"), tokenFor(8, kNow + 3600)));
        QCOMPARE(m_backend->requests(kGetAcl).size(), sentBefore);
        QCOMPARE(session().acl(), QStringLiteral("0:0:1:0:0:0:0:0:0:0:0:0:0:0:0:0"));
        // Scripts are cleared so the new reply is the one that answers the next rights request.
        m_backend->clearScripts();
        m_backend->reply(kGetAcl, aclReply(0, "0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:1"));
        runTask(session().setShop(shop));
        QCOMPARE(m_backend->lastRequest<qshop::GetACLReq>(kGetAcl).uid(), 8);
        QVERIFY(session().hasAcl(QelMods::user));
        QVERIFY(!session().hasAcl(QelMods::requView));
    }

    // ------------------------------------------------------------------ start-up

    // The console registers Session right after Config, and a valid stored token signs the user in
    // before the first screen, without waiting for the backend.
    void startUpRegistersSession()
    {
        // The per-test environment is dropped so AppServices builds its own session. Its file
        // locations come from environment variables pointing into a temporary directory.
        m_env.reset();
        QTemporaryDir dir;
        qputenv("QEL_PREFS_FILE", dir.filePath("prefs.ini").toUtf8());
        qputenv("QEL_TOKEN_FILE", dir.filePath("token").toUtf8());
        // The token uses the real clock because this session is not given the fixed one; it stays
        // valid for ten minutes.
        runTask(FileTokenStore(dir.filePath("token")).write(tokenFor(42, QDateTime::currentSecsSinceEpoch() + 600)));

        AppSettings settings;
        settings.signingKey = QString::fromLatin1(TestEnv::kSigningKey);
        settings.host = m_backend->host();
        settings.port = m_backend->port();
        settings.caFile = m_backend->caFile();
        // The profile reply is held back, so right after startUp the user is signed in while the
        // rights string is still empty. QTRY_COMPARE then waits for the rights to arrive.
        m_backend->reply(kGetUser, userReply(0, profile(42, "start@qel.test")), 200);
        m_backend->reply(kGetAcl, aclReply(0, "1"));
        {
            AppServices services(settings);
            runTask(services.startUp());
            QVERIFY(Session::current());
            QVERIFY(Session::to().isLogin());
            QCOMPARE(Session::to().acl(), QString());
            QTRY_COMPARE(Session::to().acl(), QStringLiteral("1"));
            QCOMPARE(Session::to().profile().acct(), "start@qel.test");
        }
        // Once services leaves its scope, Session::current() is null again.
        QVERIFY(!Session::current());
        // The variables are removed so that later tests use their own files.
        qunsetenv("QEL_PREFS_FILE");
        qunsetenv("QEL_TOKEN_FILE");
    }
};

QEL_TEST_MAIN(TestSession)
#include "tst_session.moc"
