// Sign-in, password reset, merchant choice and main window controllers against the fake backend.
#include "api/hashes.h"
#include "api/qel_shop.h"
#include "api/rpc.h"
#include "i18n/translation.h"
#include "models/pb_variant.h"
#include "pages/system/domain_controller.h"
#include "pages/system/login_controller.h"
#include "pages/system/main_controller.h"
#include "pages/system/user_pwd_controller.h"
#include "pages/user/user_card_controller.h"
#include "services/session_guard.h"
#include "services/token_store.h"
#include "services/window_events.h"
#include "support/fake_fixtures.h"
#include "support/test_env.h"
#include "utils/route_util.h"

#include <QtTest>

namespace {

// A successful sign-in reply: the code stays at protobuf's default of 0, and data carries the user
// id, account and nickname.
quser::LoginResp loginOk(qint64 uid, const std::string &token)
{
    quser::LoginResp resp;
    resp.mutable_data()->set_id(uid);
    resp.mutable_data()->set_acct("13800000001");
    resp.mutable_data()->set_nick("王小明");
    resp.set_token(token);
    return resp;
}

} // namespace

class TestEntryControllers : public QObject {
    Q_OBJECT
private:
    // Created once for the whole class in initTestCase; it is declared before m_env, so it is
    // destroyed after the environment that points to it.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<TestEnv> m_env;

private slots:
    void initTestCase() { m_backend = std::make_unique<FakeBackend>(); }
    // Each test starts with no scripted replies and a new TestEnv, so the navigation and loading
    // records it checks hold only its own events.
    void init()
    {
        m_backend->clearScripts();
        m_env = std::make_unique<TestEnv>(m_backend.get());
    }
    // Drops the environment before the next init builds another.
    void cleanup() { m_env.reset(); }

    void signInRules_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        // "sent" means the request reached the backend, "toast" means the account was refused with
        // the user_acct toast, and "invalid" means a field error was set and nothing was sent.
        QTest::addColumn<QString>("outcome"); // "sent", "toast", "invalid"
        // In these rows, an account made only of digits needs at least nine of them.
        QTest::newRow("8 digits refused") << "12345678"
                                          << "secret1"
                                          << "toast";
        QTest::newRow("9 digits accepted") << "123456789"
                                           << "secret1"
                                           << "sent";
        // A phone number with a leading + may have at most 16 characters.
        QTest::newRow("17-character phone refused") << "+8613800000000123"
                                                    << "secret1"
                                                    << "toast";
        QTest::newRow("16-character phone") << "+861380000000012"
                                            << "secret1"
                                            << "sent";
        // An e-mail domain of three characters passes even without a dot, while a domain of two
        // does not.
        QTest::newRow("e-mail without dot, long domain") << "ab@cde"
                                                         << "secret1"
                                                         << "sent";
        QTest::newRow("e-mail with short domain") << "ab@cd"
                                                  << "secret1"
                                                  << "toast";
        // A two-character password stops at the field check and is never sent.
        QTest::newRow("two-character password") << "13800000001"
                                                << "ab"
                                                << "invalid";
        QTest::newRow("empty account") << ""
                                       << "secret1"
                                       << "invalid";
        // The account is trimmed before it is checked and sent.
        QTest::newRow("surrounding blanks trimmed") << "  13800000001 "
                                                    << "secret1"
                                                    << "sent";
    }
    void signInRules()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(QString, outcome);
        // Every sign-in here is refused with code 1, so a "sent" row proves only that the request
        // left, not that anyone was signed in.
        m_backend->reply("/quser.User/Login", withCode<quser::LoginResp>(1, "bad"));
        LoginController c;
        c.account = account;
        c.password = password;
        runTask(c.onLogin());
        const auto sent = m_backend->requests("/quser.User/Login");
        // requests() returns every recorded request for the path; it is empty exactly when the
        // rules stopped the sign-in.
        QCOMPARE(sent.empty(), outcome != "sent");
        QCOMPARE(m_env->loading.has("toast", trText("user_acct")), outcome == "toast");
        QCOMPARE(!c.accountError.isEmpty() || !c.passwordError.isEmpty(), outcome == "invalid");
        if (outcome == "sent")
            QCOMPARE(m_backend->lastRequest<quser::LoginReq>("/quser.User/Login").acct(),
                     account.trimmed().toStdString());
    }

    void signInSendsTheHashAndSignsTheNextCalls()
    {
        m_backend->reply("/quser.User/Login", loginOk(42, "tok.42.sig"));
        LoginController c;
        c.account = QStringLiteral("13800000001");
        c.password = QStringLiteral("pass word "); // blanks are part of the password
        runTask(c.onLogin());
        const auto req = m_backend->lastRequest<quser::LoginReq>("/quser.User/Login");
        // The password is hashed with qelMd5 exactly as typed, trailing blank included.
        QCOMPARE(QString::fromStdString(req.passwd()), qelMd5(QStringLiteral("pass word ")));
        QVERIFY(m_env->session->isLogin());
        QCOMPARE(m_env->session->uid(), qint64(42));
        // The token goes to storage, and the user id and token become the gateway header values
        // that the following calls carry.
        QCOMPARE(m_env->storage->getString("token"), QStringLiteral("tok.42.sig"));
        QCOMPARE(m_env->header->value("gateway-userid"), QStringLiteral("42"));
        QCOMPARE(m_env->header->value("gateway-token"), QStringLiteral("tok.42.sig"));
        // Navigation uses offAll, not a plain push, to reach the merchant choice at /domain.
        QCOMPARE(m_env->navigation.moves.last().op, QStringLiteral("offAll"));
        QCOMPARE(m_env->navigation.lastRoute(), QStringLiteral("/domain"));
        // The success toast arrives after runTask returns, so QTRY polls for it.
        QTRY_VERIFY(m_env->loading.texts("success").size() == 1);
    }

    void failedSignInKeepsTheFields()
    {
        // A refused sign-in shows login_failed, leaves what was typed in place and navigates
        // nowhere.
        m_backend->reply("/quser.User/Login", withCode<quser::LoginResp>(2, "wrong"));
        LoginController c;
        c.account = QStringLiteral("13800000001");
        c.password = QStringLiteral("wrong-one");
        runTask(c.onLogin());
        QVERIFY(m_env->loading.has("toast", trText("login_failed")));
        QCOMPARE(c.account, QStringLiteral("13800000001"));
        QCOMPARE(c.password, QStringLiteral("wrong-one"));
        QVERIFY(!m_env->session->isLogin());
        QVERIFY(m_env->navigation.moves.isEmpty());
    }

    void backendDownDuringSignInSaysSo()
    {
        // No reply at all: the error text is the err_server translation followed by a colon, and
        // the session stays signed out.
        m_backend->fail("/quser.User/Login", 14, "connection refused");
        LoginController c;
        c.account = QStringLiteral("13800000001");
        c.password = QStringLiteral("secret1");
        runTask(c.onLogin());
        QTRY_VERIFY(!m_env->loading.lastText("error").isEmpty());
        QVERIFY(m_env->loading.lastText("error").startsWith(trText("err_server") + ":"));
        QVERIFY(!m_env->session->isLogin());
    }

    void forgotLink()
    {
        LoginController c;
        // A five-digit account fails the account rule, so onForgot toasts and does not navigate.
        c.account = QStringLiteral("12345");
        c.onForgot();
        QVERIFY(m_env->loading.has("toast", trText("user_acct")));
        // The account is trimmed before it is passed to /passwd as acct.
        c.account = QStringLiteral(" user@example.com ");
        c.onForgot();
        QCOMPARE(m_env->navigation.lastRoute(), QStringLiteral("/passwd"));
        QCOMPARE(m_env->navigation.moves.last().args.value("acct").toString(), QStringLiteral("user@example.com"));
    }

    void resetChecksTheAccount_data()
    {
        QTest::addColumn<int>("code");
        // Codes for the HasAcct reply: 0 for a known account, 4 for one not registered, 9 for
        // database trouble.
        QTest::newRow("known") << 0;
        QTest::newRow("not registered") << 4;
        QTest::newRow("database trouble") << 9;
    }
    void resetChecksTheAccount()
    {
        QFETCH(int, code);
        quser::FindUserResp resp = withCode<quser::FindUserResp>(code, "x");
        resp.set_id(77);
        m_backend->reply("/quser.User/HasAcct", resp);
        UserPwdController c(QStringLiteral("user@example.com"));
        // onReady starts the HasAcct check without a task to wait on, so the test waits for the
        // request and then for its effects.
        c.onReady();
        QVERIFY(m_backend->waitForRequests("/quser.User/HasAcct", 1));
        // Waits until either the uid is set or something was shown, then 20 ms more so that any
        // remaining events land before the checks.
        QTRY_VERIFY(c.uid != 0 || m_env->loading.events.size() > 0);
        QTest::qWait(20);
        // Only a known account takes the id from the reply; id 77 is in every reply but ignored on
        // refusal.
        QCOMPARE(c.uid, code == 0 ? qint64(77) : qint64(0));
        QCOMPARE(m_env->loading.has("toast", trText("acct_no_regist")), code == 4);
        // An unregistered account shows acct_no_regist and goes back one page.
        QCOMPARE(!m_env->navigation.moves.isEmpty() && m_env->navigation.moves.last().op == "back", code == 4);
        if (code == 9)
            QTRY_COMPARE(m_env->loading.lastText("error"), trText("err_database"));
    }

    void countdownAndCodeStep()
    {
        auto sent = withCode<quser::BaseResp>(0);
        // AuthCode returns the code itself in data, so the controller can compare what the user
        // types with it.
        sent.set_data("482913");
        m_backend->reply("/quser.User/AuthCode", sent);
        UserPwdController c(QStringLiteral("13800000001"));
        c.setTickInterval(3600 * 1000); // ticks are driven by hand
        QVERIFY(c.canSend());
        QCOMPARE(c.sendLabel(), trText("pin_code_send"));

        c.pinCode = QStringLiteral("old");
        runTask(c.onSend());
        QCOMPARE(c.pinCode, QString()); // cleared before sending
        QCOMPARE(c.code, QStringLiteral("482913"));
        // The countdown starts at 60, and the send button shows the seconds left in place of its
        // label.
        QCOMPARE(c.countdown, 60);
        QVERIFY(c.countdownRunning());
        QCOMPARE(c.sendLabel(), QStringLiteral("60s"));
        QVERIFY(!c.canSend());
        c.tick();
        QCOMPARE(c.sendLabel(), QStringLiteral("59s"));

        // A wrong code stops the countdown at once and lets the user send again.
        c.pinCode = QStringLiteral("000000");
        c.onNext();
        QVERIFY(!c.verified);
        QVERIFY(!c.countdownRunning());
        QCOMPARE(c.sendLabel(), trText("pin_code_send"));
        QVERIFY(c.canSend());

        c.pinCode = QStringLiteral("482913");
        c.onNext();
        QVERIFY(c.verified);
        // Once verified, sending stays blocked even though the countdown is stopped.
        QVERIFY(!c.canSend());
        // Going back clears the stored code, so a new one must be sent.
        c.onPrev();
        QVERIFY(!c.verified);
        QCOMPARE(c.code, QString());
        QVERIFY(c.canSend());
    }

    void codeStepWhenTheBackendKeepsTheCode_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("moves");
        // With empty data the controller has no code to compare, so moving on needs only a sent
        // code and something non-blank typed.
        QTest::newRow("a code sent and typed") << true << "482913" << true;
        // Blanks alone count as nothing typed.
        QTest::newRow("a code sent, nothing typed") << true << "  " << false;
        QTest::newRow("no code sent yet") << false << "482913" << false;
    }
    void codeStepWhenTheBackendKeepsTheCode()
    {
        QFETCH(bool, sent);
        QFETCH(QString, typed);
        QFETCH(bool, moves);
        m_backend->reply("/quser.User/AuthCode", withCode<quser::BaseResp>(0)); // Data empty
        UserPwdController c(QStringLiteral("13800000001"));
        c.setTickInterval(3600 * 1000);
        if (sent)
            runTask(c.onSend());
        c.pinCode = typed;
        c.onNext();
        QCOMPARE(c.verified, moves);
        // Nothing was compared here, so nothing is shown as confirmed.
        QVERIFY(!c.codeConfirmed());
    }

    void savedCodeIsDecidedByTheBackend_data()
    {
        // An empty "answered" means AuthCode kept the code to itself, leaving SetPasswd to decide
        // whether the typed code was right.
        QTest::addColumn<QString>("answered"); // the code AuthCode answered in Data
        QTest::addColumn<int>("setCode");      // SetPasswd's answer
        QTest::addColumn<QString>("toastKey");
        QTest::addColumn<bool>("backToCode");
        QTest::newRow("kept code accepted") << "" << 0 << "user_pwd_ok" << false;
        // A kept code refused with 3 shows pin_code_wrong and goes back to the code step for
        // another try.
        QTest::newRow("kept code refused") << "" << 3 << "pin_code_wrong" << true;
        QTest::newRow("kept code, server trouble") << "" << 9 << "err_server" << false;
        // A code already compared on the client and then refused by SetPasswd shows err_server,
        // and the controller stays past the code step.
        QTest::newRow("answered code, refused all the same") << "482913" << 3 << "err_server" << false;
    }
    void savedCodeIsDecidedByTheBackend()
    {
        QFETCH(QString, answered);
        QFETCH(int, setCode);
        QFETCH(QString, toastKey);
        QFETCH(bool, backToCode);
        auto sent = withCode<quser::BaseResp>(0);
        sent.set_data(answered.toStdString());
        m_backend->reply("/quser.User/AuthCode", sent);
        m_backend->reply("/quser.User/SetPasswd", withCode<quser::BaseResp>(setCode, "验证码错误"));
        UserPwdController c(QStringLiteral("13800000001"));
        c.setTickInterval(3600 * 1000);
        // uid is set by hand, where resetChecksTheAccount shows it coming from HasAcct.
        c.uid = 9;
        runTask(c.onSend());
        c.pinCode = QStringLiteral("482913");
        c.onNext();
        QVERIFY(c.verified);
        // Only a code answered in data counts as confirmed.
        QCOMPARE(c.codeConfirmed(), !answered.isEmpty());
        c.passwd = c.passwd2 = QStringLiteral("abcdef");
        runTask(c.onSave());
        // The typed code always travels with the new password.
        const auto req = m_backend->lastRequest<quser::SetPasswdReq>("/quser.User/SetPasswd");
        QCOMPARE(req.id(), 9);
        QCOMPARE(QString::fromStdString(req.code()), QStringLiteral("482913"));
        QVERIFY2(m_env->loading.has("toast", trText(toastKey)), qPrintable(m_env->loading.lastText("toast")));
        // Only the refusal of a kept code sends the user back to the code step.
        QCOMPARE(!c.verified, backToCode);
        if (backToCode) {
            QCOMPARE(c.pinCode, QString());
            // The same code can be typed again without sending another.
            c.pinCode = QStringLiteral("482914");
            c.onNext();
            QVERIFY(c.verified);
        }
        // Only a successful save leaves the page.
        QCOMPARE(!m_env->navigation.moves.isEmpty() && m_env->navigation.moves.last().op == "back", setCode == 0);
    }

    void backFromAnAnsweredCodeNeedsANewOne()
    {
        auto sent = withCode<quser::BaseResp>(0);
        sent.set_data("482913");
        m_backend->reply("/quser.User/AuthCode", sent);
        UserPwdController c(QStringLiteral("13800000001"));
        c.setTickInterval(3600 * 1000);
        runTask(c.onSend());
        c.pinCode = QStringLiteral("482913");
        c.onNext();
        QVERIFY(c.verified);
        // Going back clears the answered code, so typing the same digits again no longer verifies
        // until another code is sent.
        c.onPrev();
        c.pinCode = QStringLiteral("482913");
        c.onNext();
        QVERIFY(!c.verified);
    }

    void countdownRunsOut()
    {
        auto sent = withCode<quser::BaseResp>(0);
        sent.set_data("1");
        m_backend->reply("/quser.User/AuthCode", sent);
        UserPwdController c(QStringLiteral("13800000001"));
        c.setTickInterval(3600 * 1000);
        runTask(c.onSend());
        // 60 ticks from a countdown of 60 bring it to 0, which stops the countdown and frees the
        // send button.
        for (int i = 0; i < 60; ++i)
            c.tick();
        QCOMPARE(c.countdown, 0);
        QVERIFY(!c.countdownRunning());
        QVERIFY(c.canSend());
    }

    void failedCodeRequest()
    {
        // A refused code request shows err_server and never starts the countdown.
        m_backend->reply("/quser.User/AuthCode", withCode<quser::BaseResp>(6, "too many"));
        UserPwdController c(QStringLiteral("13800000001"));
        runTask(c.onSend());
        QVERIFY(m_env->loading.has("toast", trText("err_server")));
        QCOMPARE(c.countdown, 0);
        QVERIFY(c.canSend());
    }

    void newPasswordRules_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("toastKey"); // empty: saved
        // Passwords need at least six characters; the validator_password text is built with min =
        // 6.
        QTest::newRow("five characters") << "abcde"
                                         << "abcde"
                                         << "validator_password";
        QTest::newRow("six characters") << "abcdef"
                                        << "abcdef"
                                        << "";
        QTest::newRow("different") << "abcdef"
                                   << "abcdeg"
                                   << "user_pwd_different";
        // Two empty entries give user_pwd_different and not the length message.
        QTest::newRow("empty") << ""
                               << ""
                               << "user_pwd_different";
        // New passwords are trimmed before they are compared and hashed, unlike the sign-in
        // password, which keeps its blanks.
        QTest::newRow("blanks trimmed") << " abcdef "
                                        << "abcdef"
                                        << "";
    }
    void newPasswordRules()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, toastKey);
        m_backend->reply("/quser.User/SetPasswd", withCode<quser::BaseResp>(0));
        UserPwdController c(QStringLiteral("13800000001"));
        c.uid = 9;
        // Setting verified by hand skips the code step, so only the password rules are under test.
        c.verified = true;
        c.passwd = first;
        c.passwd2 = second;
        runTask(c.onSave());
        const auto saved = m_backend->requests("/quser.User/SetPasswd");
        if (toastKey.isEmpty()) {
            QCOMPARE(saved.size(), size_t(1));
            const auto req = m_backend->lastRequest<quser::SetPasswdReq>("/quser.User/SetPasswd");
            QCOMPARE(req.id(), 9);
            QCOMPARE(QString::fromStdString(req.passwd()), qelMd5(QStringLiteral("abcdef")));
            QVERIFY(m_env->loading.has("toast", trText("user_pwd_ok")));
            QCOMPARE(m_env->navigation.moves.last().op, QStringLiteral("back"));
        } else {
            QCOMPARE(saved.size(), size_t(0));
            const QString text = toastKey == "validator_password" ? trText(toastKey, {{"min", "6"}}) : trText(toastKey);
            QVERIFY2(m_env->loading.has("toast", text), qPrintable(m_env->loading.lastText("toast")));
        }
    }

    void merchantChoice()
    {
        // Signs in user 42 through the session directly, without going through the sign-in screen.
        runTask(m_env->session->login(loginOk(42, "t").data(), QStringLiteral("t")));
        qshop::GetShopsResp shops;
        auto *a = shops.add_data();
        a->set_id(5);
        a->set_alias("康宁药房");
        auto *b = shops.add_data();
        b->set_id(6);
        m_backend->reply("/qshop.Shop/GetMyShop", shops);
        qshop::BaseResp acl;
        // GetACL's data becomes the session's acl, checked after the tap.
        acl.set_data("1");
        m_backend->reply("/qshop.Shop/GetACL", acl);

        DomainController c;
        QSignalSpy redraw(&c, &Controller::updated);
        runTask(c.getData());
        const auto req = m_backend->lastRequest<qshop::KeyPageReq>("/qshop.Shop/GetMyShop");
        // The merchant list is requested with the signed-in user's id, and tp is 1.
        QCOMPARE(req.id(), 42);
        QCOMPARE(req.tp(), 1);
        QCOMPARE(c.shops.size(), 2);
        // One redraw for the whole load.
        QCOMPARE(redraw.count(), 1);

        // A merchant without a name is stored all the same.
        runTask(c.onTap(c.shops[1]));
        QCOMPARE(m_env->session->sid(), qint64(6));
        QCOMPARE(m_env->storage->getInt(), qint64(6));
        QCOMPARE(m_env->storage->getString("shop"), QString());
        QCOMPARE(m_env->session->acl(), QStringLiteral("1"));
        // The move is off to "/", the main window.
        QCOMPARE(m_env->navigation.moves.last().op, QStringLiteral("off"));
        QCOMPARE(m_env->navigation.lastRoute(), QStringLiteral("/"));
        // With an empty shop name the title shows empty brackets before the merchant word.
        QCOMPARE(MainController::title(m_env->session->shop(), m_env->session->sid()),
                 QStringLiteral("管理后台【】商户"));
    }

    // A refused reload keeps the merchants already shown, and the toast carries the code and the
    // message.
    void merchantChoiceFailureKeepsTheGrid()
    {
        DomainController c;
        qshop::ShopInfo kept;
        kept.set_id(1);
        c.shops << kept;
        m_backend->reply("/qshop.Shop/GetMyShop", withCode<qshop::GetShopsResp>(3, "denied"));
        runTask(c.getData());
        QCOMPARE(c.shops.size(), 1);
        QVERIFY(m_env->loading.has("toast", QStringLiteral("获取数据失败:(3)denied")));
    }

    void addingAMerchantReloads()
    {
        // An empty list is scripted so that the reload after onAdd gets an answer.
        m_backend->reply("/qshop.Shop/GetMyShop", qshop::GetShopsResp());
        DomainController c;
        runTask(c.onAdd());
        const auto &move = m_env->navigation.moves.first();
        QCOMPARE(move.route, QStringLiteral("/shop_info"));
        // The editor receives a ShopInfo with id -1 for the merchant to be added, and the list is
        // then requested once.
        QCOMPARE(move.args.value("shop").value<qshop::ShopInfo>().id(), -1);
        QCOMPARE(m_backend->requests("/qshop.Shop/GetMyShop").size(), size_t(1));
    }

    void sectionsForPlatformAndMerchant()
    {
        QStringList platform;
        // sid 0 is the platform, which gets all eight sections; merchant sid 12 gets four of them.
        for (const auto &s : MainController::sectionsFor(0))
            platform << s.label;
        QCOMPARE(platform, (QStringList{"经营指标", "申请管理", "项目管理", "发布管理", "健康助手", "商家管理",
                                        "权限管理", "用户管理"}));
        const auto merchant = MainController::sectionsFor(12);
        QStringList labels;
        for (const auto &s : merchant)
            labels << s.label;
        QCOMPARE(labels, (QStringList{"申请管理", "项目管理", "商家管理", "权限管理"}));
        QCOMPARE(merchant.at(2).id, NaviSection::shop); // rail entry 3 opens the merchants
        // With no merchant the title ends in the platform word.
        QCOMPARE(MainController::title(QString(), 0), QStringLiteral("管理后台【】平台"));
    }

    void projectRoutes_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("editor");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("segment");
        // Only /info followed by an id is an editor route; a trailing slash gives an empty
        // segment, and id 0 is a new project.
        QTest::newRow("editor") << "/info/12" << true << "12"
                                << "";
        QTest::newRow("editor with segment") << "/info/12/spec" << true << "12"
                                             << "spec";
        QTest::newRow("new project") << "/info/0/" << true << "0"
                                     << "";
        QTest::newRow("list") << "/info" << false << ""
                              << "";
        QTest::newRow("index") << "/index" << false << ""
                               << "";
    }
    void projectRoutes()
    {
        QFETCH(QString, route);
        QFETCH(bool, editor);
        QFETCH(QString, id);
        QFETCH(QString, segment);
        const auto parsed = parseProjectRoute(route);
        QCOMPARE(parsed.has_value(), editor);
        if (parsed) {
            QCOMPARE(parsed->id, id);
            QCOMPARE(parsed->segment, segment);
        }
    }

    void mainWindowSendsSignedOutUsersToSignIn()
    {
        MainController c;
        // With nobody signed in, onReady sends the user to /login.
        c.onReady();
        QCOMPARE(m_env->navigation.lastRoute(), QStringLiteral("/login"));
    }

    void powerLeavesNoToken()
    {
        // Signs in with the token "tok" so that there is something on disk to remove.
        runTask(m_env->session->login(loginOk(42, "t").data(), QStringLiteral("tok")));
        QCOMPARE(m_env->storage->getString("token"), QStringLiteral("tok"));
        MainController c;
        QSignalSpy destroyed(&WindowEvents::instance(), &WindowEvents::destroyRequested);
        // Power emits destroyRequested exactly once and signs the user out.
        runTask(c.onPower());
        QCOMPARE(destroyed.count(), 1);
        QVERIFY(!m_env->session->isLogin());
        // A new Storage over the environment's preferences and token files shows that the token is
        // gone from disk, not only from memory.
        Storage reopened(m_env->path("preferences.ini"), std::make_unique<FileTokenStore>(m_env->path("token")));
        runTask(reopened.init());
        QCOMPARE(reopened.getString("token"), QString());
    }

    void closeButtonEndsTheProgram_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<bool>("intercepted");
        // Three screens (0 sign-in, 1 merchant choice, 2 main window), each with close
        // interception on and off.
        for (const bool intercepted : {true, false}) {
            const char *how = intercepted ? "intercepted" : "not intercepted";
            QTest::addRow("sign-in, %s", how) << 0 << intercepted;
            QTest::addRow("merchant choice, %s", how) << 1 << intercepted;
            QTest::addRow("main window, %s", how) << 2 << intercepted;
        }
    }

    void closeButtonEndsTheProgram()
    {
        QFETCH(int, screen);
        QFETCH(bool, intercepted);
        m_backend->reply("/qshop.Shop/GetMyShop", qshop::GetShopsResp());
        WindowEvents &events = WindowEvents::instance();
        // WindowEvents is one instance shared by all tests, so its prevent-close flag is saved
        // here and restored at the end.
        const bool wasPrevented = events.isPreventClose();
        events.setPreventClose(intercepted);
        QSignalSpy ended(&events, &WindowEvents::destroyRequested);
        {
            std::unique_ptr<Controller> c;
            if (screen == 0)
                c = std::make_unique<LoginController>();
            else if (screen == 1)
                c = std::make_unique<DomainController>();
            else
                c = std::make_unique<MainController>();
            events.notifyClose();
            QCOMPARE(ended.count(), 0); // not listening before the page is shown
            c->onReady();
            events.notifyClose();
            // With interception on, the shown screen turns a close into destroyRequested; with it
            // off, nothing reaches that signal.
            QCOMPARE(ended.count(), intercepted ? 1 : 0);
        }
        // A closed screen no longer answers.
        events.notifyClose();
        // The screen was destroyed at the end of the block, so a later close must not reach it.
        QCOMPARE(ended.count(), intercepted ? 1 : 0);
        events.setPreventClose(wasPrevented);
    }

    void refusedTokenSignsOutOnce()
    {
        SessionGuard guard;
        runTask(m_env->session->login(loginOk(42, "t").data(), QStringLiteral("tok")));
        // Every GetShop call is refused with status 16 while user 42 is signed in.
        m_backend->fail("/qshop.Shop/GetShop", 16, "token expired");
        qshop::IDReq req;
        for (int i = 0; i < 3; ++i)
            runAwait(QelShop::to().getShop(req));
        QTRY_VERIFY(!m_env->session->isLogin());
        // Waits 50 ms more, so that a late second toast would be counted.
        QTest::qWait(50);
        // Three refusals give a single guard toast, a move to /login and an empty stored token.
        QCOMPARE(m_env->loading.texts("toast").count(SessionGuard::message()), 1);
        QCOMPARE(m_env->navigation.lastRoute(), QStringLiteral("/login"));
        QCOMPARE(m_env->storage->getString("token"), QString());
    }

    // A screen whose call meets an expired token says nothing of its own: the session guard's message
    // is the only one, and it comes after the screen has read its reply.
    void refusedTokenLeavesTheMessageToTheGuard()
    {
        SessionGuard guard;
        runTask(m_env->session->login(loginOk(42, "t").data(), QStringLiteral("tok")));
        m_backend->fail("/qshop.Shop/GetMyShop", 16, "token expired");
        m_backend->fail("/quser.Card/GetCard", 16, "token expired");
        DomainController domain;
        runTask(domain.getData());
        // The screen shows nothing of its own for the refusal, and when runTask returns the
        // session has not yet been signed out.
        QVERIFY(m_env->loading.texts("toast").isEmpty());
        QVERIFY(m_env->session->isLogin());
        UserCardController card({{QStringLiteral("id"), 7}}, 7);
        runTask(card.getCard());
        // QTRY waits for the guard's single message once the second screen's call is also refused.
        QTRY_COMPARE(m_env->loading.texts("toast"), QStringList{SessionGuard::message()});
        // Another 50 ms shows that neither refusal adds a second message or an error.
        QTest::qWait(50);
        QCOMPARE(m_env->loading.texts("toast"), QStringList{SessionGuard::message()});
        QVERIFY(m_env->loading.texts("error").isEmpty());
        QVERIFY(!m_env->session->isLogin());
    }

    // Without a signed-in user there is no guard to speak: the refusal is the screen's to show.
    void refusedSignatureBeforeSignInIsShown()
    {
        SessionGuard guard;
        m_backend->fail("/qshop.Shop/GetMyShop", 16, "bad signature");
        DomainController domain;
        runTask(domain.getData());
        // Nobody is signed in, so the guard stays quiet and the screen's own err_server toast is
        // the only one.
        QCOMPARE(m_env->loading.texts("toast").size(), 1);
        QVERIFY(m_env->loading.lastText("toast").startsWith(trText(QStringLiteral("err_server")) + ":"));
    }
};

QEL_TEST_GUILESS_MAIN(TestEntryControllers)
#include "tst_entry_controllers.moc"
