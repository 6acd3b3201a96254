// The console against a seeded qel-devserver: start, sign in through the real screen, choose a
// merchant, arrive in the main window.
#include "app/app_services.h"
#include "app/app_window.h"
#include "app/my_app.h"
#include "components/shop_item_widget.h"
#include "controls/button_widget.h"
#include "controls/rail_widget.h"
#include "controls/text_field.h"
#include "controls/text_form_widget.h"
#include "controls/text_widget.h"
#include "pages/system/domain_page.h"
#include "pages/system/login_page.h"
#include "pages/system/main_app_bar.h"
#include "pages/system/main_page.h"
#include "pages/system/navi_rail.h"
#include "pages/system/user_pwd_controller.h"
#include "pages/system/user_pwd_page.h"
#include "services/loading.h"
#include "services/session.h"
#include "support/devserver_fixture.h"
#include "support/screenshot.h"
#include "support/task_runner.h"
#include "support/test_env.h"
#include "ui/router.h"

#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestEntryE2e : public QObject {
    Q_OBJECT
private:
    // Holds the prefs and token files that both tests point the app at; each test uses its own
    // file names, so the second test does not start from the first one's saved sign-in.
    QTemporaryDir m_dir;

private slots:
    void signInChooseMerchantMainWindow()
    {
        // Set before AppServices is constructed, so anything that reads these variables during
        // start-up sees files inside m_dir.
        qputenv("QEL_PREFS_FILE", m_dir.filePath("prefs.ini").toUtf8());
        qputenv("QEL_TOKEN_FILE", m_dir.filePath("token").toUtf8());
        DevServer server(true);
        // On failure, the server's lastError text becomes the test's failure message.
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        const DevServer::Account staff = server.account(QStringLiteral("super_admin"));
        // An empty account means the seed has no such role, and the sign-in below would type
        // nothing.
        QVERIFY(!staff.account.isEmpty());

        AppServices services(server.settings());
        // runTask blocks until start-up finishes; the route may still change after that, so the
        // check below polls for up to 10 s.
        runTask(services.startUp());
        StackNavigator *screens = services.app()->window()->screens();
        QTRY_COMPARE_WITH_TIMEOUT(screens->currentRoute(), QStringLiteral("/login"), 10000);
        auto *login = qobject_cast<LoginPage *>(screens->currentPage());
        QVERIFY(login);
        // The sign-in screen runs in a 350x500 window; after sign-in the domain screen is expected
        // at height 350.
        QCOMPARE(services.app()->window()->size(), QSize(350, 500));
        saveShot(services.app()->window(), "e2e-login");
        // The field is cleared first because keyClicks appends to whatever text is already there.
        login->accountField()->setText(QString());
        // Typing into the inner QLineEdit sends real key events, so the page's own text-change
        // handling runs, unlike setText.
        QTest::keyClicks(login->accountField()->field()->lineEdit(), staff.account);
        QTest::keyClicks(login->passwordField()->field()->lineEdit(), staff.password);
        QTest::mouseClick(login->signInButton(), Qt::LeftButton);

        QTRY_COMPARE_WITH_TIMEOUT(screens->currentRoute(), QStringLiteral("/domain"), 15000);
        auto *domain = qobject_cast<DomainPage *>(screens->currentPage());
        QVERIFY(domain);
        // The grid fills asynchronously, so the test waits until at least one merchant tile
        // exists.
        QTRY_VERIFY_WITH_TIMEOUT(!domain->grid()->findChildren<ShopItemWidget *>().isEmpty(), 15000);
        // The sign-in's overlay gives input back once its dismiss wait is over.
        QTRY_VERIFY_WITH_TIMEOUT(!Loading::inputBlocked(), 10000);
        // A fixed wait, not a condition, so that the screenshot shows the tile pictures.
        QTest::qWait(300); // pictures arrive from the object store
        QCOMPARE(services.app()->window()->height(), 350);
        saveShot(services.app()->window(), "e2e-domain");

        // Keeps the first tile whose item id is non-zero; the loop runs to the end, but later
        // matches are ignored because merchant is already set.
        ShopItemWidget *merchant = nullptr;
        for (auto *tile : domain->grid()->findChildren<ShopItemWidget *>())
            if (tile->item().id != 0 && !merchant)
                merchant = tile;
        QVERIFY(merchant);
        // Read before the click because the domain page and its tiles may be replaced once the
        // route changes.
        const QString alias = merchant->item().alias;
        QTest::mouseClick(merchant, Qt::LeftButton);

        QTRY_COMPARE_WITH_TIMEOUT(screens->currentRoute(), QStringLiteral("/"), 15000);
        auto *main = qobject_cast<MainPage *>(screens->currentPage());
        QVERIFY(main);
        // The expected title is a fixed prefix, the chosen alias and a fixed suffix; with alias A
        // it is prefix + A + suffix.
        QCOMPARE(main->appBar()->title()->text(), QStringLiteral("管理后台【") + alias + QStringLiteral("】商户"));
        // The navigation rail is expected to hold exactly four sections for this account.
        QCOMPARE(main->naviRail()->rail()->count(), 4);
        QVERIFY(Session::to().isLogin());
        // The platform's super administrator may open every section of any merchant.
        QVERIFY(Session::to().hasAcl(QelMods::requView));
        QTest::qWait(500);
        saveShot(services.app()->window(), "e2e-main");
    }

    void resetPasswordWithTheCodeSentToTheAccount()
    {
        // Different file names from the first test, in the same m_dir, so no token saved there is
        // picked up here.
        qputenv("QEL_PREFS_FILE", m_dir.filePath("prefs-reset.ini").toUtf8());
        qputenv("QEL_TOKEN_FILE", m_dir.filePath("token-reset").toUtf8());
        DevServer server(true);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        const DevServer::Account staff = server.account(QStringLiteral("merchant_staff"));
        AppServices services(server.settings());
        runTask(services.startUp());
        StackNavigator *screens = services.app()->window()->screens();
        QTRY_COMPARE_WITH_TIMEOUT(screens->currentRoute(), QStringLiteral("/login"), 10000);
        auto *login = qobject_cast<LoginPage *>(screens->currentPage());
        QVERIFY(login);
        // setText is enough here because only the account value matters to the forgot-password
        // flow, not key events.
        login->accountField()->setText(staff.account);
        QTest::mouseClick(login->findChild<ButtonWidget *>(QStringLiteral("forgotLink")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(screens->currentRoute(), QStringLiteral("/passwd"), 10000);
        auto *page = qobject_cast<UserPwdPage *>(screens->currentPage());
        QVERIFY(page);
        // The page's controller fills uid asynchronously; pressing send before it is non-zero
        // would not reach the right account.
        QTRY_VERIFY_WITH_TIMEOUT(page->pwdController()->uid != 0, 10000);

        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        // A "60s" label shows that the send succeeded and the resend countdown has started.
        QTRY_COMPARE_WITH_TIMEOUT(page->sendButton()->label()->text(), QStringLiteral("60s"), 10000);
        // The code goes to the account's owner (the server's outbox), not to whoever asked.
        QVERIFY(page->pwdController()->code.isEmpty());
        // The six digits are captured from the message the dev server put in its outbox.
        const auto sent = QRegularExpression(QStringLiteral("您的验证码是 (\\d{6})")).match(server.outbox());
        QVERIFY(sent.hasMatch());
        const QString code = sent.captured(1);
        // The wrong code is chosen so it can never equal the real one: if the real code is 111111,
        // the wrong code is 222222.
        const QString wrong = code == QStringLiteral("111111") ? QStringLiteral("222222") : QStringLiteral("111111");

        // Each attempt waits for input to be unblocked, retypes the code, goes on to the password
        // step and saves the same new password twice; a QVERIFY failure inside the lambda returns
        // only from the lambda.
        const auto tryCode = [&](const QString &typed) {
            QTRY_VERIFY_WITH_TIMEOUT(!Loading::inputBlocked(), 10000);
            page->codeField()->setText(QString());
            QTest::keyClicks(page->codeField()->field()->lineEdit(), typed);
            QTest::mouseClick(page->nextButton(), Qt::LeftButton);
            // The password step appears even for a wrong code, so the code is judged only when
            // saving.
            QVERIFY(page->passwordField()->isVisible());
            page->passwordField()->setText(QString());
            page->repeatField()->setText(QString());
            QTest::keyClicks(page->passwordField()->field()->lineEdit(), QStringLiteral("NewPass66"));
            QTest::keyClicks(page->repeatField()->field()->lineEdit(), QStringLiteral("NewPass66"));
            QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        };
        // A wrong code: refused, and the code step is back.
        tryCode(wrong);
        // After a refusal the page returns to the code step: next is visible again and the
        // password field is hidden.
        QTRY_VERIFY_WITH_TIMEOUT(page->nextButton()->isVisible(), 10000);
        QVERIFY(!page->passwordField()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!Loading::inputBlocked(), 10000);
        saveShot(services.app()->window(), "e2e-passwd-refused");
        // The right one: saved, and back to the sign-in, where the new password works.
        tryCode(code);
        QTRY_COMPARE_WITH_TIMEOUT(screens->currentRoute(), QStringLiteral("/login"), 15000);
        // The login pointer is fetched again because the earlier page may not be the one now
        // shown.
        login = qobject_cast<LoginPage *>(screens->currentPage());
        QVERIFY(login);
        QTRY_VERIFY_WITH_TIMEOUT(!Loading::inputBlocked(), 10000);
        login->accountField()->setText(staff.account);
        login->passwordField()->setText(QString());
        QTest::keyClicks(login->passwordField()->field()->lineEdit(), QStringLiteral("NewPass66"));
        QTest::mouseClick(login->signInButton(), Qt::LeftButton);
        // Reaching /domain proves the server accepted the new password.
        QTRY_COMPARE_WITH_TIMEOUT(screens->currentRoute(), QStringLiteral("/domain"), 15000);
    }
};

QEL_TEST_MAIN(TestEntryE2e)
#include "tst_entry_e2e.moc"
