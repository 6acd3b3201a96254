// The sign-in, password reset, merchant choice and main window screens, offscreen over the fake
// backend: what they show, what clicks do, and a picture of each (QEL_SCREENSHOT_DIR).
#include "app/app_pages.h"
#include "components/shop_item_widget.h"
#include "controls/button_widget.h"
#include "controls/icon_widget.h"
#include "controls/rail_widget.h"
#include "controls/text_field.h"
#include "controls/text_form_widget.h"
#include "controls/text_widget.h"
#include "i18n/translation.h"
#include "pages/shop/shop_nav_page.h"
#include "pages/system/domain_page.h"
#include "pages/system/login_controller.h"
#include "pages/system/login_page.h"
#include "pages/system/main_app_bar.h"
#include "pages/system/main_page.h"
#include "pages/system/navi_rail.h"
#include "pages/system/user_pwd_controller.h"
#include "pages/system/user_pwd_page.h"
#include "services/window_events.h"
#include "support/screenshot.h"
#include "support/show_page.h"
#include "support/test_env.h"
#include "ui/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QStackedWidget>
#include <QtTest>

class TestEntryScreens : public QObject {
    Q_OBJECT
private:
    // Created once for the class in initTestCase; the TestEnv around it is rebuilt before each
    // test and dropped after it.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<TestEnv> m_env;

    // Logs the session in with a fixed profile and token and waits for the task with runTask, so
    // the session is signed in before the caller goes on.
    void signIn(qint64 uid, const QString &nick)
    {
        quser::Profile p;
        p.set_id(uid);
        p.set_nick(nick.toStdString());
        p.set_acct("13800000001");
        runTask(m_env->session->login(p, QStringLiteral("tok")));
    }

private slots:
    void initTestCase()
    {
        m_backend = std::make_unique<FakeBackend>();
        // Every screenshot in this class uses the light theme.
        AppTheme::instance().apply(AppTheme::light());
    }
    void init()
    {
        // Scripts are cleared before the new environment is made, so no reply carries over from
        // the previous test.
        m_backend->clearScripts();
        m_env = std::make_unique<TestEnv>(m_backend.get());
    }
    void cleanup() { m_env.reset(); }

    void topLevelRoutes()
    {
        QCOMPARE(appRouteNames().mid(0, 12), (QStringList{"/", "/login", "/passwd", "/domain", "/dash", "/actor",
                                                          "/prod", "/hall", "/shop", "/shop_info", "/actor", "/card"}));
        // An unknown route yields no page.
        QVERIFY(appPages()(QStringLiteral("/no_such_route"), {}) == nullptr);
    }

    void signInScreen()
    {
        // The default account is set on the global settings before the page is built, which reads
        // it; the settings are put back from m_env->settings at the end.
        AppSettings s = AppSettings::current();
        s.defaultAccount = QStringLiteral("admin@qel.example");
        AppSettings::setCurrent(s);
        auto page = showPage(new LoginPage, {350, 500});
        QCOMPARE(page->accountField()->text(), QStringLiteral("admin@qel.example"));
        QVERIFY(page->passwordField()->field()->lineEdit()->echoMode() == QLineEdit::Password);

        // A two-character password is refused under the field before any call.
        page->passwordField()->field()->lineEdit()->setFocus();
        // Two characters, one below the minimum of three.
        QTest::keyClicks(page->passwordField()->field()->lineEdit(), "ab");
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
        QTest::qWait(30);
        // The error comes from the validator_min text with size 3, and no Login request has gone
        // out.
        QCOMPARE(page->passwordField()->errorText(), trText("validator_min", {{"size", "3"}}));
        QCOMPARE(m_backend->requests("/quser.User/Login").size(), size_t(0));
        saveShot(page.get(), "login-invalid");

        quser::LoginResp ok;
        ok.mutable_data()->set_id(7);
        ok.set_token("t.7");
        m_backend->reply("/quser.User/Login", ok);
        // Appended to ab, giving abcdef; Return submits the same way the button does.
        QTest::keyClicks(page->passwordField()->field()->lineEdit(), "cdef");
        QTest::keyClick(page->passwordField()->field()->lineEdit(), Qt::Key_Return);
        // The scripted reply with id 7 and a token leads on to /domain.
        QTRY_COMPARE(m_env->navigation.lastRoute(), QStringLiteral("/domain"));
        QVERIFY(page->passwordField()->errorText().isEmpty());
        AppSettings::setCurrent(m_env->settings);
    }

    void passwordResetSteps()
    {
        // HasAcct supplies the user id 9 the page waits for; AuthCode returns the code in its
        // data.
        quser::FindUserResp found;
        found.set_id(9);
        m_backend->reply("/quser.User/HasAcct", found);
        quser::BaseResp code;
        code.set_data("123456");
        m_backend->reply("/quser.User/AuthCode", code);
        auto page = showPage(new UserPwdPage({{"acct", "13800000001"}}), {350, 500});
        QTRY_COMPARE(page->pwdController()->uid, qint64(9));
        QVERIFY(page->nextButton()->isVisible());
        QVERIFY(!page->saveButton()->isVisible());
        QVERIFY(!page->passwordField()->isVisible());
        QCOMPARE(page->sendButton()->label()->text(), trText("pin_code_send"));
        saveShot(page.get(), "passwd-code-step");

        // An hour-long tick keeps the countdown from moving on its own, so the tick() below steps
        // it by exactly one second.
        page->pwdController()->setTickInterval(3600 * 1000);
        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        // Sending starts the count at 60 s and disables the button while it runs.
        QTRY_COMPARE(page->sendButton()->label()->text(), QStringLiteral("60s"));
        QVERIFY(!page->sendButton()->isEnabled());
        page->pwdController()->tick();
        QCOMPARE(page->sendButton()->label()->text(), QStringLiteral("59s"));
        saveShot(page.get(), "passwd-countdown");

        // The typed code matches the code the backend returned: the step is verified, the password
        // fields and check mark appear, and the code is locked.
        QTest::keyClicks(page->codeField()->field()->lineEdit(), "123456");
        QTest::mouseClick(page->nextButton(), Qt::LeftButton);
        QVERIFY(page->pwdController()->verified);
        QVERIFY(page->passwordField()->isVisible());
        QVERIFY(page->repeatField()->isVisible());
        QVERIFY(page->prevButton()->isVisible() && page->saveButton()->isVisible());
        QVERIFY(!page->nextButton()->isVisible());
        QVERIFY(page->verifiedMark()->isVisible());
        QVERIFY(page->codeField()->field()->isReadOnly());
        saveShot(page.get(), "passwd-password-step");

        // Going back clears verification and restores the send button to its first text at once.
        QTest::mouseClick(page->prevButton(), Qt::LeftButton);
        QVERIFY(!page->pwdController()->verified);
        QVERIFY(page->sendButton()->isEnabled());
        QCOMPARE(page->sendButton()->label()->text(), trText("pin_code_send"));
    }

    void passwordResetCodeKeptByTheBackend()
    {
        quser::FindUserResp found;
        found.set_id(9);
        m_backend->reply("/quser.User/HasAcct", found);
        // A successful reply with no code gives the page nothing to compare against.
        m_backend->reply("/quser.User/AuthCode", quser::BaseResp()); // Code 0, no code in Data
        quser::BaseResp refused;
        refused.set_code(3);
        refused.set_msg("验证码错误");
        // SetPasswd is refused with a non-zero code; the toast checked below is the pin_code_wrong
        // text, not this message.
        m_backend->reply("/quser.User/SetPasswd", refused);
        auto page = showPage(new UserPwdPage({{"acct", "13800000001"}}), {350, 500});
        QTRY_COMPARE(page->pwdController()->uid, qint64(9));
        page->pwdController()->setTickInterval(3600 * 1000);
        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        QTRY_COMPARE(page->sendButton()->label()->text(), QStringLiteral("60s"));

        // The typed code leads on to the passwords; only the backend can confirm it, so no check mark.
        QTest::keyClicks(page->codeField()->field()->lineEdit(), "654321");
        QTest::mouseClick(page->nextButton(), Qt::LeftButton);
        QVERIFY(page->passwordField()->isVisible());
        QVERIFY(!page->verifiedMark()->isVisible());
        QVERIFY(page->codeField()->field()->isReadOnly());
        saveShot(page.get(), "passwd-password-step-unconfirmed");

        QTest::keyClicks(page->passwordField()->field()->lineEdit(), "abcdef");
        QTest::keyClicks(page->repeatField()->field()->lineEdit(), "abcdef");
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        // Refused: the message says so and the code step is back, empty and editable.
        QTRY_VERIFY(m_env->loading.has("toast", trText("pin_code_wrong")));
        QTRY_VERIFY(page->nextButton()->isVisible());
        QVERIFY(!page->passwordField()->isVisible());
        QVERIFY(!page->codeField()->field()->isReadOnly());
        QCOMPARE(page->codeField()->text(), QString());
        // The typed code was sent along with the new password.
        const auto sent = m_backend->lastRequest<quser::SetPasswdReq>("/quser.User/SetPasswd");
        QCOMPARE(QString::fromStdString(sent.code()), QStringLiteral("654321"));
        saveShot(page.get(), "passwd-code-refused");
    }

    void merchantGrid()
    {
        signIn(42, QStringLiteral("王小明"));
        qshop::GetShopsResp shops;
        // Seven shops, one with an empty name, still give a tile each.
        const QStringList names{"康宁药房", "仁和健康", "东方医疗器械", "", "爱心义诊", "长青养老", "阳光康复"};
        for (int i = 0; i < names.size(); ++i) {
            auto *s = shops.add_data();
            s->set_id(i + 1);
            s->set_alias(names[i].toStdString());
        }
        m_backend->reply("/qshop.Shop/GetMyShop", shops);
        auto page = showPage(new DomainPage, {1000, 350});
        QTRY_COMPARE(page->grid()->findChildren<ShopItemWidget *>().size(), 7);
        const auto tiles = page->grid()->findChildren<ShopItemWidget *>();
        // Five per row, each 0.8 times as wide as high.
        QTRY_VERIFY(tiles[5]->y() > tiles[4]->y());
        QCOMPARE(tiles[0]->y(), tiles[4]->y());
        QCOMPARE(qRound(tiles[0]->width() / 0.8), tiles[0]->height());
        saveShot(page.get(), "domain-grid");

        qshop::BaseResp acl;
        // The ACL reply is scripted before the click, so it is ready when the chosen shop (id 2,
        // tile 1) is entered.
        acl.set_data("1");
        m_backend->reply("/qshop.Shop/GetACL", acl);
        QTest::mouseClick(tiles[1], Qt::LeftButton);
        QTRY_COMPARE(m_env->session->sid(), qint64(2));
        QTRY_COMPARE(m_env->navigation.lastRoute(), QStringLiteral("/"));
    }

    void mainWindowForPlatformAndMerchant_data()
    {
        // Columns: shop id (0 for the platform), shop name, ACL text, and the number of rail
        // entries it should give.
        QTest::addColumn<qint64>("sid");
        QTest::addColumn<QString>("shop");
        QTest::addColumn<QString>("acl");
        QTest::addColumn<int>("entries");
        QTest::newRow("platform, all rights") << qint64(0) << ""
                                              << "1" << 8;
        QTest::newRow("merchant, shop right only") << qint64(5) << "康宁药房"
                                                   << "0:0:0:0:0:0:0:0:1:0:0:0:0:0:0:0" << 4;
    }
    void mainWindowForPlatformAndMerchant()
    {
        QFETCH(qint64, sid);
        QFETCH(QString, shop);
        QFETCH(QString, acl);
        QFETCH(int, entries);
        signIn(42, QStringLiteral("王小明"));
        qshop::BaseResp rights;
        rights.set_data(acl.toStdString());
        m_backend->reply("/qshop.Shop/GetACL", rights);
        qshop::ShopInfo chosen;
        chosen.set_id(sid);
        chosen.set_alias(shop.toStdString());
        // Sets the session's shop before the main page is built.
        runTask(m_env->session->setShop(chosen));

        auto page = showPage(new MainPage, {1600, 900});
        // The title is 管理后台【shop】 followed by 商户 for a shop id or 平台 for 0.
        QCOMPARE(page->appBar()->title()->text(), QStringLiteral("管理后台【") + shop + QStringLiteral("】") +
                                                      (sid ? QStringLiteral("商户") : QStringLiteral("平台")));
        QCOMPARE(page->appBar()->nick()->text(), QStringLiteral("王小明"));
        RailWidget *rail = page->naviRail()->rail();
        QCOMPARE(rail->count(), entries);
        // The rail starts collapsed.
        QVERIFY(!rail->isExtended());
        saveShot(page.get(), QStringLiteral("main-%1").arg(sid ? "merchant" : "platform"));

        // Entry 3 opens the merchants for a merchant; the applications section is denied there.
        if (sid != 0) {
            // entryButton takes a zero-based index, so 2 is the third entry.
            QTest::mouseClick(rail->entryButton(2), Qt::LeftButton);
            QCOMPARE(page->naviRail()->currentSection()->property("section").toString(), QStringLiteral("商家管理"));
            QVERIFY(qobject_cast<ShopNavPage *>(page->naviRail()->currentSection()));
            QTest::mouseClick(rail->entryButton(0), Qt::LeftButton);
            // The denied placeholder section is shown, together with an err_acl toast.
            QCOMPARE(page->naviRail()->currentSection()->objectName(), QStringLiteral("deniedSection"));
            QVERIFY(m_env->loading.has("toast", trText("err_acl")));
        } else {
            QTest::mouseClick(rail->entryButton(3), Qt::LeftButton);
            QCOMPARE(page->naviRail()->currentSection()->property("section").toString(), QStringLiteral("发布管理"));
        }
        // The toggle, found by object name, extends the rail to at least 160 px.
        QTest::mouseClick(page->findChild<QWidget *>("railToggle"), Qt::LeftButton);
        QVERIFY(rail->isExtended());
        QVERIFY(rail->width() >= 160);
        QTest::qWait(30);
        saveShot(page.get(), QStringLiteral("main-%1-extended").arg(sid ? "merchant" : "platform"));

        // The title follows the session.
        qshop::ShopInfo other;
        // Moving the session to an unnamed shop 0 retitles the open page in the platform form.
        other.set_id(0);
        runTask(m_env->session->setShop(other));
        QCOMPARE(page->appBar()->title()->text(), QStringLiteral("管理后台【】平台"));
    }

    void signOutAndPower()
    {
        signIn(42, QStringLiteral("王小明"));
        auto page = showPage(new MainPage, {1600, 900});
        // Sign-out returns to /login and ends the session.
        QTest::mouseClick(page->findChild<QWidget *>("logoutButton"), Qt::LeftButton);
        QTRY_COMPARE(m_env->navigation.lastRoute(), QStringLiteral("/login"));
        QVERIFY(!m_env->session->isLogin());

        // Signed in again on the same page; the power button emits destroyRequested once and
        // clears the stored token.
        signIn(42, QStringLiteral("王小明"));
        QSignalSpy ended(&WindowEvents::instance(), &WindowEvents::destroyRequested);
        QTest::mouseClick(page->findChild<QWidget *>("railPower"), Qt::LeftButton);
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(m_env->storage->getString("token"), QString());
    }
};

QEL_TEST_MAIN(TestEntryScreens)
#include "tst_entry_screens.moc"
