// The user profile and the new-user form against the fake backend: identity rows, document
// pictures, the deep-link QR code, the health cards and their page, failures; the form's checks in
// their order, what Regist carries, and its outcome.
#include "api/hashes.h"
#include "controls/avatar_widget.h"
#include "controls/button_flat_widget.h"
#include "controls/check_widget.h"
#include "controls/icon_widget.h"
#include "controls/image_widget.h"
#include "controls/qr_code_widget.h"
#include "controls/text_field.h"
#include "controls/text_widget.h"
#include "controls/title_input_widget.h"
#include "controls/title_text_widget.h"
#include "pages/user/user_add_controller.h"
#include "pages/user/user_add_page.h"
#include "pages/user/user_cards_model.h"
#include "pages/user/user_info_controller.h"
#include "pages/user/user_info_page.h"
#include "support/recording_dialogs.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "ui/app_theme.h"
#include "utils/time_util.h"

#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QtTest>

namespace {

// Method paths by which the backend is scripted with reply or fail and queried with requests or
// lastRequest. Each test keys its scripts and its checks on one of these strings.
const std::string kGetUser = "/quser.User/GetUser";
const std::string kGetCards = "/quser.Card/GetCards";
const std::string kRegist = "/quser.User/Regist";

// Local midnight of the date, as seconds since the epoch. It depends on the machine's time zone.
// For example, stamp(2024, 5, 1) is the creation time of the first card that cards() builds.
qint64 stamp(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0)).toSecsSinceEpoch();
}

// Builds a successful GetUser answer in which only id, gender and the Info JSON vary. qelid, acct
// and nick are fixed, so the "QelID: Q20000123", "帐户: 13812345678" and nickname checks hold for
// every profile built here.
quser::GetUserResp profile(qint64 id, qint64 gender, const std::string &info)
{
    quser::GetUserResp resp;
    quser::Profile *p = resp.mutable_data();
    p->set_id(id);
    p->set_qelid("Q20000123");
    p->set_acct("13812345678");
    p->set_nick("静待花开");
    p->set_gender(gender);
    p->set_info(info);
    p->set_cert(2);
    return resp;
}

// Info JSON with every identity field filled. Birth is spliced in as a bare integer, so a caller
// can choose it exactly. The very long address is there for the screenshots.
std::string fullInfo(qint64 birth)
{
    return R"({"name":"王静","birth":)" + std::to_string(birth) +
           R"(,"idtp":0,"idno":"310101199001011234","ida":"id-7f3a.jpg","idb":"id-7f3b.jpg",)"
           R"("addr":"上海市 黄浦区 南京东路100号 一个很长的地址用来看它怎样折行显示在三行之内不会溢出到下面的二维码上面去","lictp":0})";
}

// Builds n cards with ids first to first+n-1, all owned by 123 and one hour apart from 1 May 2024.
// btp cycles 0 to 5, while title and share cycle through three values. For example, cards(41, 2)
// gives ids 41 and 42, so the click on row 1 in cardsOpenTheirPage expects 42.
quser::GetCardsResp cards(int first, int n)
{
    quser::GetCardsResp resp;
    const char *const titles[] = {"年度体检报告", "血压自测记录", "社区随访单"};
    for (int i = 0; i < n; ++i) {
        quser::CardInfo *c = resp.add_data();
        c->set_id(first + i);
        c->set_owner(123);
        c->set_btp(i % 6);
        c->set_title(titles[i % 3]);
        c->set_share(i % 3);
        c->set_author("社区医生 李明");
        c->set_createat(stamp(2024, 5, 1) + 3600 * i);
    }
    return resp;
}

// Reads the value label of the named TitleTextWidget row. A missing row returns a marker text
// instead of dereferencing null, so the failure shows up as a readable mismatch in QCOMPARE;
// text() below works the same way.
QString value(QWidget *page, const QString &name)
{
    auto *row = page->findChild<TitleTextWidget *>(name);
    return row ? row->value()->text() : QStringLiteral("<no row>");
}

QString text(QWidget *page, const QString &name)
{
    auto *t = page->findChild<TextWidget *>(name);
    return t ? t->text() : QStringLiteral("<no text>");
}

} // namespace

class TestUserProfile : public QObject {
    Q_OBJECT
private:
    FakeBackend m_backend;

    // Shows the profile for id, then waits until GetUser has been sent exactly once, the refresh
    // header is idle and loading no longer blocks input. QTRY macros expand to a bare return on
    // failure, which cannot compile in a function returning a unique_ptr, so they run inside an
    // immediately invoked void lambda.
    std::unique_ptr<UserInfoPage> openProfile(qint64 id)
    {
        auto page = std::make_unique<UserInfoPage>(QVariantMap{{"id", id}});
        page->resize(1200, 760);
        page->show();
        [&] {
            QTRY_COMPARE(m_backend.requests(kGetUser).size(), size_t(1));
            QTRY_COMPARE(page->infoController()->refreshCtrl()->header(), RefreshController::Header::idle);
            QTRY_VERIFY(Loading::busyScopes() == 0 || !Loading::inputBlocked());
        }();
        // A short pause lets queued events run before the caller inspects the page.
        QTest::qWait(50);
        return page;
    }

    // Unlike openProfile, this returns right after showing the form, without waiting on any
    // request.
    std::unique_ptr<UserAddPage> openForm()
    {
        auto page = std::make_unique<UserAddPage>();
        page->resize(900, 600);
        page->show();
        return page;
    }

    // Clears the field, then types through the editor with real key events, so the form sees user
    // edits. formChangesAndF5 depends on those edits to mark the form changed.
    static void type(TitleInputWidget *field, const QString &text)
    {
        field->setText(QString());
        QTest::keyClicks(field->field()->editor(), text);
    }

private slots:
    // Scripted replies are dropped after each test, so a leftover reply cannot answer a later
    // test's request.
    void cleanup() { m_backend.clearScripts(); }

    void showsTheProfile()
    {
        TestEnv env(&m_backend);
        const QDate today = QDate::currentDate();
        // Birth is exactly 34 years before today at midnight, so the displayed age is 34 whatever
        // day the test runs.
        const qint64 birth = QDateTime(today.addYears(-34), QTime(0, 0)).toSecsSinceEpoch();
        m_backend.reply(kGetUser, profile(123, 1, fullInfo(birth)));
        m_backend.reply(kGetCards, cards(1, 3));
        auto page = openProfile(123);
        QCOMPARE(m_backend.lastRequest<quser::IDReq>(kGetUser).id(), 123);
        // The cards request asks for the same user: type 0, page 1 of 20, with no keyword.
        const auto cardReq = m_backend.lastRequest<quser::KeyPageReq>(kGetCards);
        QCOMPARE(cardReq.id(), 123);
        QCOMPARE(cardReq.tp(), 0);
        QCOMPARE(cardReq.page(), 1);
        QCOMPARE(cardReq.pagesize(), 20);
        QCOMPARE(cardReq.keyword(), std::string());

        QCOMPARE(text(page.get(), "profileNick"), QStringLiteral("静待花开"));
        QCOMPARE(text(page.get(), "profileQelId"), QStringLiteral("QelID: Q20000123"));
        QCOMPARE(text(page.get(), "profileAcct"), QStringLiteral("帐户: 13812345678"));
        QCOMPARE(text(page.get(), "profileAge"), QStringLiteral("年龄: 34"));
        auto *gender = page->findChild<IconWidget *>("profileGender");
        QCOMPARE(gender->source(), QStringLiteral(":/assets/svgs/id_male.svg"));
        QCOMPARE(value(page.get(), "profileName"), QStringLiteral("王静"));
        QCOMPARE(value(page.get(), "profileIdType"), QStringLiteral("身份证"));
        QCOMPARE(value(page.get(), "profileIdNo"), QStringLiteral("310101199001011234"));
        QVERIFY(value(page.get(), "profileAddr").startsWith(QStringLiteral("上海市 黄浦区")));
        auto *front = page->findChild<ImageWidget *>("profileDocFront");
        auto *back = page->findChild<ImageWidget *>("profileDocBack");
        // Both document pictures show when ida and idb name files. Each source ends in that name
        // under /qelcard/, and the front is sized 238 by 150.
        QVERIFY(front->isVisible() && back->isVisible());
        QVERIFY(front->source().endsWith(QStringLiteral("/qelcard/id-7f3a.jpg")));
        QVERIFY(back->source().endsWith(QStringLiteral("/qelcard/id-7f3b.jpg")));
        QCOMPARE(front->width(), 238);
        QCOMPARE(front->height(), 150);
        QCOMPARE(page->findChild<AvatarWidget *>("profileAvatar")->logo().url(),
                 LogoInfo(QelOss::user, 123).url());
        // The deep link of user 123, drawn as a code that reads back as the same modules.
        QCOMPARE(page->qrCode()->text(), QStringLiteral("app:qeldoc/me/my_qrcode/myqrcode?id=123"));
        QCOMPARE(page->qrCode()->size(), QSize(120, 120));
        // All three scripted cards reach the model, and neither an error nor a toast was raised.
        QCOMPARE(page->cardsModel()->rowCount(), 3);
        QVERIFY(env.loading.texts("error").isEmpty());
        QVERIFY(env.loading.texts("toast").isEmpty());
        // Extra time before the shot lets pictures and the code finish painting.
        QTest::qWait(200);
        saveShot(page.get(), "user-profile");
    }

    void cardsOpenTheirPage()
    {
        TestEnv env(&m_backend);
        // Gender 2 with empty Info. Only the cards matter here: ids 41 and 42.
        m_backend.reply(kGetUser, profile(123, 2, ""));
        m_backend.reply(kGetCards, cards(41, 2));
        auto page = openProfile(123);
        QListView *list = page->cardList();
        const QRect second = list->visualRect(page->cardsModel()->index(1, 0));
        // Rows taller than 60 make the click at the centre of row 1 land on card 42 and not on a
        // neighbour.
        QVERIFY(second.height() > 60);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        // A click opens route /card with the card's id as the "id" argument.
        QCOMPARE(env.navigation.moves.size(), 1);
        QCOMPARE(env.navigation.moves[0].route, QStringLiteral("/card"));
        QCOMPARE(env.navigation.moves[0].id, 7);
        QCOMPARE(env.navigation.moves[0].args.value("id").toLongLong(), 42);
        // Return on the current row opens it as well. Here the current row is row 0, so the id is
        // 41.
        list->setFocus();
        list->setCurrentIndex(page->cardsModel()->index(0, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(env.navigation.moves.size(), 2);
        QCOMPARE(env.navigation.moves[1].args.value("id").toLongLong(), 41);
    }

    // A page of 20 asks for the next; "no cards" ends the list quietly; a failure is a toast.
    void cardPages()
    {
        TestEnv env(&m_backend);
        quser::GetCardsResp none;
        // Code 4 is the "no cards" answer. It is queued after a full page of 20, so it answers the
        // request for page 2.
        none.set_code(4);
        none.set_msg("无健康卡");
        m_backend.reply(kGetUser, profile(123, 1, ""));
        m_backend.reply(kGetCards, cards(1, 20));
        m_backend.reply(kGetCards, none);
        auto page = openProfile(123);
        // Scrolling to the bottom of a full page makes the list ask for page 2.
        page->cardList()->verticalScrollBar()->setValue(page->cardList()->verticalScrollBar()->maximum());
        QTRY_COMPARE(m_backend.requests(kGetCards).size(), size_t(2));
        QCOMPARE(m_backend.lastRequest<quser::KeyPageReq>(kGetCards).page(), 2);
        // The code 4 answer ends loading with footer noMore. It adds no rows and raises no toast.
        QTRY_COMPARE(page->infoController()->refreshCtrl()->footer(), RefreshController::Footer::noMore);
        QCOMPARE(page->cardsModel()->rowCount(), 20);
        QVERIFY(env.loading.texts("toast").isEmpty());

        // Drop the unused scripts before scripting the refusal, so it answers the next request.
        m_backend.clearScripts();
        quser::GetCardsResp denied;
        denied.set_code(3);
        denied.set_msg("没有权限: 用户管理");
        m_backend.reply(kGetCards, denied);
        // Refreshing directly sends a new cards request, which the code 3 refusal answers. The
        // toast text is the fixed prefix, then "(code)", then the message.
        page->infoController()->onRefresh();
        QTRY_COMPARE(env.loading.lastText("toast"), QStringLiteral("获取申请人健康档案失败:(3)没有权限: 用户管理"));
        // The list keeps what it had; loading more ends there.
        QCOMPARE(page->cardsModel()->rowCount(), 20);
        QCOMPARE(page->infoController()->refreshCtrl()->footer(), RefreshController::Footer::noMore);
    }

    // Info empty, not an object, or without pictures: born on 1 January 1970, empty rows, no
    // pictures; gender 0 draws the female icon.
    void sparseInfo_data()
    {
        // Four Info shapes that carry no usable identity fields.
        QTest::addColumn<QByteArray>("info");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not an object") << QByteArray("[1,2]");
        QTest::newRow("no pictures") << QByteArray(R"({"birth":0,"addr":""})");
        QTest::newRow("empty picture names") << QByteArray(R"({"ida":"","idb":""})");
    }
    // For every shape, age is computed from birth 0 through TimeUtil::getAge(0). Name and number
    // stay empty, id type 0 reads as 身份证, both pictures are hidden, gender 0 shows the female
    // icon, and no error is raised.
    void sparseInfo()
    {
        QFETCH(QByteArray, info);
        TestEnv env(&m_backend);
        m_backend.reply(kGetUser, profile(9, 0, info.toStdString()));
        auto page = openProfile(9);
        QCOMPARE(text(page.get(), "profileAge"),
                 QStringLiteral("年龄: ") + QString::number(TimeUtil::getAge(0)));
        QCOMPARE(value(page.get(), "profileName"), QString());
        QCOMPARE(value(page.get(), "profileIdNo"), QString());
        QCOMPARE(value(page.get(), "profileIdType"), QStringLiteral("身份证"));
        QVERIFY(!page->findChild<ImageWidget *>("profileDocFront")->isVisible());
        QVERIFY(!page->findChild<ImageWidget *>("profileDocBack")->isVisible());
        QCOMPARE(page->findChild<IconWidget *>("profileGender")->source(), QStringLiteral(":/assets/svgs/id_female.svg"));
        QVERIFY(env.loading.texts("error").isEmpty());
    }

    // Three ways the profile load fails. Each expects an error prefix and the nickname the page is
    // left showing.
    void failures_data()
    {
        QTest::addColumn<int>("kind"); // 0 a refused load, 1 no answer, 2 Info of the wrong type
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("nick"); // what the page shows then
        QTest::newRow("refused") << 0 << "服务器开小差儿了:(4)用户不存在" << "";
        QTest::newRow("no answer") << 1 << "手机访问失败:" << "";
        // When birth is a string, the error names the JSON path and the type mismatch. The
        // nickname still shows, since the profile itself arrived, but the name row stays empty.
        QTest::newRow("info of the wrong type") << 2 << "手机访问失败:$.birth: expected an integer, found a text"
                                                << "静待花开";
    }
    void failures()
    {
        QFETCH(int, kind);
        QFETCH(QString, error);
        QFETCH(QString, nick);
        TestEnv env(&m_backend);
        if (kind == 0) {
            quser::GetUserResp missing;
            missing.set_code(4);
            missing.set_msg("用户不存在");
            m_backend.reply(kGetUser, missing);
        } else if (kind == 1) {
            // A transport failure with status 14 and no reply at all, unlike the code 4 answer
            // above.
            m_backend.fail(kGetUser, 14, "backend down");
        } else {
            m_backend.reply(kGetUser, profile(9, 1, R"({"birth":"1990"})"));
        }
        auto page = openProfile(9);
        QTRY_VERIFY(!env.loading.texts("error").isEmpty());
        // Compared by prefix because an error may carry more text after the colon. On mismatch,
        // QVERIFY2 prints the actual error.
        QVERIFY2(env.loading.lastText("error").startsWith(error), qPrintable(env.loading.lastText("error")));
        QCOMPARE(text(page.get(), "profileNick"), nick);
        QCOMPARE(value(page.get(), "profileName"), QString());
    }

    // The checks in their order, each a toast and a stop.
    void formChecks_data()
    {
        // Each row pairs an input with the toast of the first check it fails. The checks run in
        // this order: account format, then password length, then repeat match.
        QTest::addColumn<QString>("acct");
        QTest::addColumn<QString>("passwd");
        QTest::addColumn<QString>("passwd2");
        QTest::addColumn<QString>("toast");
        QTest::newRow("account neither phone nor e-mail") << "someone" << "secret1" << "secret1" << "帐户格式不合格";
        QTest::newRow("empty account") << "   " << "secret1" << "secret1" << "帐户格式不合格";
        // "12345" is reported as too short although the repeat also differs, which shows the
        // length check runs before the comparison.
        QTest::newRow("five characters, before the repeat is compared")
            << "13812345678" << "12345" << "999" << "密码为空/太短";
        QTest::newRow("passwords differ") << "a.b@qel.demo" << "secret1" << "secret2" << "密码不一致";
        // Passwords are compared as typed, so a trailing blank alone makes them differ.
        QTest::newRow("a trailing blank makes them differ") << "a.b@qel.demo" << "secret1 " << "secret1"
                                                           << "密码不一致";
    }
    void formChecks()
    {
        QFETCH(QString, acct);
        QFETCH(QString, passwd);
        QFETCH(QString, passwd2);
        QFETCH(QString, toast);
        TestEnv env(&m_backend);
        auto page = openForm();
        type(page->acctField(), acct);
        type(page->passwdField(), passwd);
        type(page->passwd2Field(), passwd2);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(env.loading.lastText("toast"), toast);
        // The pause gives a late Regist request time to appear before the count of zero is
        // asserted.
        QTest::qWait(50);
        QCOMPARE(m_backend.requests(kRegist).size(), size_t(0));
        QVERIFY(env.navigation.moves.isEmpty());
    }

    void registers()
    {
        TestEnv env(&m_backend);
        // A logged-in staff member with id 77 becomes the inviter of the new user.
        quser::Profile staff;
        staff.set_id(77);
        staff.set_acct("staff@qel.demo");
        runTask(env.session->login(staff, QStringLiteral("token")));
        auto page = openForm();
        type(page->acctField(), QStringLiteral("13900001111 "));
        type(page->passwdField(), QStringLiteral("pass word "));
        type(page->passwd2Field(), QStringLiteral("pass word "));
        type(page->nickField(), QStringLiteral(" Tom "));
        type(page->remarkField(), QStringLiteral(" friend of Li "));
        // The second gender radio gives gender 2, and the third relationship radio gives ship 3.
        // The controller value is one more than the radio's index.
        QTest::mouseClick(page->genderRadios()[1], Qt::LeftButton);
        QTest::mouseClick(page->shipRadios()[2], Qt::LeftButton);
        QCOMPARE(page->addController()->gender, 2);
        QCOMPARE(page->addController()->ship, 3);
        QVERIFY(page->genderRadios()[1]->isSelected());
        saveShot(page.get(), "user-add");
        // Enter in the nickname saves, as the save action does.
        QTest::keyClick(page->nickField()->field()->editor(), Qt::Key_Return);
        QTRY_COMPARE(m_backend.requests(kRegist).size(), size_t(1));
        const auto sent = m_backend.lastRequest<quser::RegistReq>(kRegist);
        QCOMPARE(sent.inviter(), 77);
        QCOMPARE(sent.ship(), 3);
        QCOMPARE(sent.gender(), 2);
        // Account, nickname and remark are sent trimmed, while the password is hashed untrimmed.
        // Info is sent empty.
        QCOMPARE(sent.acct(), std::string("13900001111"));
        QCOMPARE(QString::fromStdString(sent.nick()), QStringLiteral("Tom"));
        QCOMPARE(QString::fromStdString(sent.remark()), QStringLiteral("friend of Li"));
        // The password as typed, trailing blank included, as lowercase MD5.
        QCOMPARE(QString::fromStdString(sent.passwd()), qelMd5(QStringLiteral("pass word ")));
        QCOMPARE(sent.info(), std::string());
        QTRY_VERIFY(!env.loading.texts("success").isEmpty());
        // Success raises a "success" message, then goes back once.
        QTRY_COMPARE(env.navigation.moves.size(), 1);
        QCOMPARE(env.navigation.moves[0].op, QStringLiteral("back"));
        QCOMPARE(env.navigation.moves[0].id, 7);
        // Registered: nothing is left to lose, and the form keeps what it holds.
        QVERIFY(!page->addController()->hasUnsavedChanges());
        // The field still holds the account as typed, trailing blank included, even though Regist
        // sent it trimmed.
        QCOMPARE(page->acctField()->text(), QStringLiteral("13900001111 "));
    }

    // The form is changed by anything typed or chosen; F5 has nothing to load again here, so it asks
    // nothing and keeps the form.
    void formChangesAndF5()
    {
        TestEnv env(&m_backend);
        auto page = openForm();
        UserAddController *c = page->addController();
        QVERIFY(!c->hasUnsavedChanges());
        // Choosing ship 1 and then ship 0 again clears the change flag. The flag compares against
        // the initial values instead of counting edits.
        QTest::mouseClick(page->shipRadios()[1], Qt::LeftButton);
        QVERIFY(c->hasUnsavedChanges());
        QTest::mouseClick(page->shipRadios()[0], Qt::LeftButton);
        QVERIFY(!c->hasUnsavedChanges());
        type(page->acctField(), QStringLiteral("a.b@qel.demo"));
        QVERIFY(c->hasUnsavedChanges());
        // Counts any unsaved-changes prompts raised while it exists.
        RecordingQuestions questions;
        page->activateWindow();
        // The window must be active for the F5 key press to reach the page's handling.
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QTest::keyClick(page->acctField()->field()->editor(), Qt::Key_F5);
        QTest::qWait(50);
        QCOMPARE(questions.unsavedAsked, 0);
        QCOMPARE(page->acctField()->text(), QStringLiteral("a.b@qel.demo"));
        // 放弃 empties the form, on screen too.
        c->discardChanges();
        QCOMPARE(page->acctField()->text(), QString());
        QVERIFY(page->shipRadios()[0]->isSelected());
        QVERIFY(!c->hasUnsavedChanges());
    }

    void refusedRegistrationKeepsTheForm()
    {
        TestEnv env(&m_backend);
        // The refusal is scripted as a LoginResp with code 6. It is shown as an error with the
        // server prefix, and the form keeps every field.
        quser::LoginResp taken;
        taken.set_code(6);
        taken.set_msg("帐号已注册");
        m_backend.reply(kRegist, taken);
        auto page = openForm();
        type(page->acctField(), QStringLiteral("a.b@qel.demo"));
        type(page->passwdField(), QStringLiteral("secret1"));
        type(page->passwd2Field(), QStringLiteral("secret1"));
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        // Ctrl+S on the account field saves, as the save button does.
        QTest::keyClick(page->acctField()->field()->editor(), Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(env.loading.lastText("error"), QStringLiteral("服务器开小差儿了:(6)帐号已注册"));
        QVERIFY(env.navigation.moves.isEmpty());
        QCOMPARE(page->acctField()->text(), QStringLiteral("a.b@qel.demo"));
        QCOMPARE(page->passwdField()->text(), QStringLiteral("secret1"));

        m_backend.clearScripts();
        // With no answer at all, the error starts with the system-error prefix, and still nothing
        // navigates.
        m_backend.fail(kRegist, 14, "backend down");
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(env.loading.lastText("error").startsWith(QStringLiteral("系统错误:")));
        QVERIFY(env.navigation.moves.isEmpty());
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screenshots()
    {
        QFETCH(bool, dark);
        TestEnv env(&m_backend);
        // The theme is applied before either page is opened, so both shots are taken in it.
        AppTheme::instance().apply(dark ? AppTheme::dark() : AppTheme::light());
        m_backend.reply(kGetUser, profile(123, 2, fullInfo(stamp(1988, 4, 12))));
        m_backend.reply(kGetCards, cards(1, 6));
        auto page = openProfile(123);
        QTest::qWait(300);
        saveShot(page.get(), dark ? "user-profile-dark" : "user-profile-light");
        auto form = openForm();
        saveShot(form.get(), dark ? "user-add-dark" : "user-add-light");
    }
};

// Runs every private slot of TestUserProfile as a test, calling cleanup after each.
QEL_TEST_MAIN(TestUserProfile)
#include "tst_user_profile.moc"
