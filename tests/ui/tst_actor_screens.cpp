// The staff list, the add page and the permission editor offscreen over the fake backend: rows and
// their chips, the delete button, the search states on screen, the check boxes, and a picture of
// each (QEL_SCREENSHOT_DIR).
#include "controls/avatar_widget.h"
#include "controls/button_flat_widget.h"
#include "controls/button_widget.h"
#include "controls/check_widget.h"
#include "controls/form_field.h"
#include "controls/text_field.h"
#include "controls/text_widget.h"
#include "i18n/translation.h"
#include "models/pb_variant.h"
#include "pages/actor/act_nav_page.h"
#include "pages/actor/actor_acl_controller.h"
#include "pages/actor/actor_acl_page.h"
#include "pages/actor/actor_index_controller.h"
#include "pages/actor/actor_index_page.h"
#include "pages/actor/actor_info_controller.h"
#include "pages/actor/actor_list_view.h"
#include "pages/actor/actor_page.h"
#include "support/fake_fixtures.h"
#include "support/recording_dialogs.h"
#include "support/screenshot.h"
#include "support/show_page.h"
#include "support/store_test.h"
#include "support/test_pictures.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"
#include "utils/text_quote.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QtTest>

namespace {

const std::string kGetActors = "/qshop.Shop/GetActors";
const std::string kSetACL = "/qshop.Shop/SetACL";

// Sixteen "0" parts joined by ':' with the listed indices set to "1"; {0, 14} gives
// "1:0:0:0:0:0:0:0:0:0:0:0:0:0:1:0".
QString parts16(std::initializer_list<int> granted)
{
    QStringList p(16, QStringLiteral("0"));
    for (int i : granted)
        p[i] = QStringLiteral("1");
    return p.join(QLatin1Char(':'));
}

qshop::ActorItem actor(qint64 id, qint64 uid, const QString &acl, const char *nick, const char *acct)
{
    qshop::ActorItem a;
    a.set_id(id);
    a.set_uid(uid);
    a.set_acl(acl.toStdString());
    a.set_nick(nick);
    a.set_acct(acct);
    return a;
}

} // namespace

class TestActorScreens : public StoreTest {
    Q_OBJECT
private:
    // Works as user 42 under the given sid; the permission editor's data calls sid 0 the platform
    // and sid 7 a merchant.
    void signIn(qint64 sid) { workAs(*m_env, m_backend, 42, sid); }

private slots:
    void initTestCase()
    {
        // Pictures fetched during a test go to a scratch cache, and the light theme is the
        // baseline every test starts from.
        useScratchPictureCache();
        AppTheme::instance().apply(AppTheme::light());
    }
    void init()
    {
        startStore(true);
        // One face per uid 40 to 45, stored as "<uid>.jpg" with a hue of uid*40 mod 360 so each
        // avatar differs; uid 99 used below has no picture.
        for (int uid = 40; uid < 46; ++uid) {
            QImage face(120, 120, QImage::Format_RGB32);
            face.fill(QColor::fromHsv(uid * 40 % 360, 90, 230));
            m_store->put(QStringLiteral("qeluser"), QStringLiteral("%1.jpg").arg(uid), test_pictures::jpeg(face));
        }
    }
    void cleanup()
    {
        // Some tests switch to the dark theme, so the light one is put back before the next test.
        AppTheme::instance().apply(AppTheme::light());
        stopStore();
    }

    void staffList()
    {
        signIn(0);
        qshop::GetActorsResp staff;
        *staff.add_data() = actor(1, 40, parts16({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), "平台管理员",
                                  "admin@qel.demo");
        *staff.add_data() = actor(2, 41, parts16({0, 14}), "运营专员小林", "ops@qel.demo");
        *staff.add_data() = actor(3, 42, "", "新来的同事", "13800138000");
        *staff.add_data() = actor(4, 43, "1:0:1", "老版本权限", "13800138001");
        *staff.add_data() = actor(5, 99, parts16({6}), "一个名字很长很长很长的员工", "a.very.long.account@example.com");
        m_backend.reply(kGetActors, staff);
        auto page = showPage(new ActorIndexPage, {1400, 800});
        ActorListView *list = page->list();
        // The tester checks the list model's consistency for as long as the test runs.
        QAbstractItemModelTester tester(list->actors(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The staff list arrives asynchronously, so the count is polled.
        QTRY_COMPARE(list->actors()->rowCount(), 5);
        QCOMPARE(page->appBar()->title(), QStringLiteral("权限管理"));
        QCOMPARE(page->addButton()->label()->text(), QStringLiteral("添加用户"));
        // Parts 0 and 14 show as the admin and actor chips, in that order.
        QCOMPARE(list->actors()->row(1)->chips, (QList<QelMods>{QelMods::admin, QelMods::actor}));
        QVERIFY(list->actors()->row(2)->chips.isEmpty());
        QVERIFY(!list->actors()->row(2)->malformed);
        QVERIFY(list->actors()->row(3)->chips.isEmpty());
        QVERIFY(list->actors()->row(3)->malformed);
        // Sixteen chips wrap onto more lines, so that row is higher; rows are 8 apart.
        QVERIFY(list->chipsRect(0).height() > list->chipsRect(1).height());
        const QRect first = list->visualRect(list->actors()->index(0, 0));
        const QRect second = list->visualRect(list->actors()->index(1, 0));
        // Rows are adjacent: the second begins one pixel below the first one's bottom.
        QCOMPARE(second.top(), first.bottom() + 1);
        // Avatars load asynchronously, so the wait lets them appear before the screenshot.
        QTest::qWait(300); // pictures arrive
        saveShot(page.get(), "actor-list");

        // The red button removes that row's record; a click elsewhere on the row opens its rights.
        qshop::GetActorsResp after = staff;
        // The next reply lacks the third member (id 3), which is what the list shows after the
        // delete.
        after.mutable_data()->DeleteSubrange(2, 1);
        // Old scripts are dropped so the reload is served the shortened list.
        m_backend.clearScripts();
        m_backend.reply(kGetActors, after);
        // Row 2 is id 3; its red button sends DelActor for that id, with no question asked.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->deleteButtonRect(2).center());
        QTRY_COMPARE(list->actors()->rowCount(), 4);
        QCOMPARE(m_backend.lastRequest<qshop::IDReq>("/qshop.Shop/DelActor").id(), 3);
        // The delete click must not also count as a row click that navigates.
        QVERIFY(m_env->navigation.moves.isEmpty());
        // A click on row 1's chips opens /acl with that row's actor (id 2) passed as the "actor"
        // argument.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->chipsRect(1).center());
        QTRY_COMPARE(m_env->navigation.lastRoute(), QStringLiteral("/acl"));
        QCOMPARE(m_env->navigation.moves.last().args.value("actor").value<qshop::ActorItem>().id(), 2);
        // Enter on the current row too.
        list->setFocus();
        // After the delete the ids are 1, 2, 4, 5, so row 3 is id 5.
        list->setCurrentIndex(list->actors()->index(3, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE(m_env->navigation.moves.last().args.value("actor").value<qshop::ActorItem>().id(), 5);

        // Each theme or size change gets a short wait so the page repaints before its picture is
        // taken.
        AppTheme::instance().apply(AppTheme::dark());
        QTest::qWait(50);
        saveShot(page.get(), "actor-list-dark");
        page->resize(900, 700);
        QTest::qWait(50);
        saveShot(page.get(), "actor-list-narrow");
    }

    void theDeleteKeyAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes removes") << true;
        QTest::newRow("no keeps") << false;
    }
    // Delete on the current member asks, and removes him only on yes; the red button asks nothing.
    void theDeleteKeyAsksFirst()
    {
        // Run once answering yes and once no to the single queued question.
        QFETCH(bool, yes);
        signIn(0);
        RecordingQuestions questions;
        questions.deleteAnswers.push_back(yes);
        qshop::GetActorsResp staff;
        *staff.add_data() = actor(1, 40, parts16({0}), "平台管理员", "admin@qel.demo");
        *staff.add_data() = actor(2, 41, parts16({14}), "运营专员小林", "ops@qel.demo");
        *staff.add_data() = actor(3, 42, "", "", "13800138000");
        m_backend.reply(kGetActors, staff);
        auto page = showPage(new ActorIndexPage, {1200, 700});
        ActorListView *list = page->list();
        QTRY_COMPARE(list->actors()->rowCount(), 3);
        list->setFocus();
        list->setCurrentIndex(list->actors()->index(1, 0));
        QTest::keyClick(list, Qt::Key_Delete);
        // The question names the member by nickname.
        QTRY_COMPARE(questions.deletesAsked, QStringList{QStringLiteral("运营专员小林")});
        if (yes) {
            // On yes exactly one DelActor goes out, for id 2.
            QTRY_COMPARE(m_backend.requests("/qshop.Shop/DelActor").size(), size_t(1));
            QCOMPARE(m_backend.lastRequest<qshop::IDReq>("/qshop.Shop/DelActor").id(), 2);
        } else {
            // On no there is nothing to wait for, so a fixed pause gives a stray request time to
            // show up.
            QTest::qWait(100);
            QVERIFY(m_backend.requests("/qshop.Shop/DelActor").empty());
        }
        // A member without a nickname is named by his account.
        questions.deleteAnswers.push_back(false);
        // The scripted reply still holds all three members, so the list shows three rows again
        // before the next key.
        QTRY_COMPARE(list->actors()->rowCount(), 3);
        list->setCurrentIndex(list->actors()->index(2, 0));
        QTest::keyClick(list, Qt::Key_Delete);
        QTRY_COMPARE(questions.deletesAsked.size(), 2);
        // With an empty nickname the question shows the account instead.
        QCOMPARE(questions.deletesAsked.last(), QStringLiteral("13800138000"));
        // The button does not ask.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->deleteButtonRect(0).center());
        // The button on row 0 deletes id 1 directly, so the question count stays at two.
        QTRY_COMPARE(m_backend.lastRequest<qshop::IDReq>("/qshop.Shop/DelActor").id(), 1);
        QCOMPARE(questions.deletesAsked.size(), 2);
    }

    void addPageStates()
    {
        // Sid 7 is the merchant side.
        signIn(7);
        auto page = showPage(new ActorPage, {900, 600});
        // The account field takes focus when the page opens.
        QTRY_VERIFY(page->acctField()->field()->editorHasFocus());
        QVERIFY(page->prompt()->isVisible());
        QVERIFY(!page->foundRow()->isVisible());
        QVERIFY(!page->addButton()->isEnabled());
        saveShot(page.get(), "actor-add-empty");

        // Checked on every change.
        QLineEdit *edit = page->acctField()->field()->lineEdit();
        QTest::keyClicks(edit, "a");
        // After one character the field already shows the minimum-size error for 2, without a
        // search.
        QCOMPARE(page->acctField()->errorText(), trText("validator_min", {{"size", "2"}}));
        QTest::mouseClick(page->searchButton(), Qt::LeftButton);
        // A search with an invalid account sends no HasAcct request.
        QCOMPARE(m_backend.requests("/quser.User/HasAcct").size(), size_t(0));
        saveShot(page.get(), "actor-add-short");

        quser::FindUserResp user;
        user.set_id(44);
        user.set_nick("小林同学");
        m_backend.reply("/quser.User/HasAcct", user);
        qshop::BaseResp none;
        // GetACL answering code 4 means the user has no rights here yet, so he can be added.
        none.set_code(4);
        m_backend.reply("/qshop.Shop/GetACL", none);
        QTest::keyClicks(edit, "bc@qel.demo");
        QVERIFY(page->acctField()->errorText().isEmpty());
        // Return in the field starts the same search as the button.
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_VERIFY(page->addButton()->isEnabled());
        QVERIFY(page->foundRow()->isVisible());
        QVERIFY(!page->prompt()->isVisible());
        QCOMPARE(page->foundNick()->text(), QStringLiteral("小林同学"));
        QCOMPARE(page->status()->text(), QStringLiteral("该用户可添加！"));
        // The found avatar shows the found user's id (44).
        QCOMPARE(page->foundAvatar()->logo().id, 44);
        QTRY_COMPARE(page->foundAvatar()->state(), AvatarWidget::State::shown);
        saveShot(page.get(), "actor-add-found");

        // Already staff: the button goes grey and does nothing.
        m_backend.clearScripts();
        m_backend.reply("/quser.User/HasAcct", user);
        // A plain GetACL reply means rights already exist, so the status says already added.
        m_backend.reply("/qshop.Shop/GetACL", qshop::BaseResp());
        QTest::mouseClick(page->searchButton(), Qt::LeftButton);
        QTRY_COMPARE(page->status()->text(), QStringLiteral("该用户已添加过！"));
        QVERIFY(!page->addButton()->isEnabled());
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QCOMPARE(m_backend.requests("/qshop.Shop/AddActor").size(), size_t(0));
        saveShot(page.get(), "actor-add-already");

        // Not registered: the prompt comes back.
        m_backend.clearScripts();
        quser::FindUserResp unknown;
        // HasAcct with code 4 means no such account: the found row hides, the status empties and a
        // toast says so.
        unknown.set_code(4);
        m_backend.reply("/quser.User/HasAcct", unknown);
        QTest::mouseClick(page->searchButton(), Qt::LeftButton);
        QTRY_VERIFY(page->prompt()->isVisible());
        QVERIFY(!page->foundRow()->isVisible());
        QVERIFY(page->status()->text().isEmpty());
        QCOMPARE(m_env->loading.lastText("toast"), QStringLiteral("无此用户"));
    }

    void permissionEditor_data()
    {
        QTest::addColumn<qint64>("sid");
        QTest::addColumn<int>("rows");
        // The platform editor shows 16 boxes, the merchant one 13.
        QTest::newRow("platform") << qint64(0) << 16;
        QTest::newRow("merchant") << qint64(7) << 13;
    }
    void permissionEditor()
    {
        QFETCH(qint64, sid);
        QFETCH(int, rows);
        signIn(sid);
        const QVariantMap args{
            {"actor", QVariant::fromValue(actor(2, 41, parts16({2, 7, 14}), "运营专员小林", "ops@qel.demo"))}};
        auto page = showPage(new ActorAclPage(args), {1000, 900});
        QTRY_COMPARE(page->checks().size(), rows);
        QVERIFY(page->warning()->text().isEmpty());
        QStringList checked;
        for (CheckWidget *c : page->checks())
            if (c->value())
                checked << c->label()->text();
        // The merchant editor has no box for 大厅管理, so only two of the three granted labels are
        // checked there.
        QCOMPARE(checked, sid ? QStringList({"申请管理员(审批+签收+查看)", "权限管理"})
                              : QStringList({"申请管理员(审批+签收+查看)", "大厅管理", "权限管理"}));
        QCOMPARE(page->saveButton()->text(), trText("botton_save"));
        // The save button keeps a fixed 100 by 30 size.
        QCOMPARE(page->saveButton()->size(), QSize(100, 30));
        QTest::qWait(200);
        saveShot(page.get(), sid ? "actor-acl-merchant" : "actor-acl-platform");

        // A tap on the label flips the box; save writes sixteen parts.
        CheckWidget *shop = page->findChild<CheckWidget *>("acl_shop");
        QVERIFY(shop);
        QTest::mouseClick(shop->label(), Qt::LeftButton);
        QVERIFY(shop->value());
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(m_backend.requests(kSetACL).size(), size_t(1));
        // The same string is written in both rows, so a granted part without a box on the page is
        // written back unchanged.
        QCOMPARE(QString::fromStdString(m_backend.lastRequest<qshop::SetStrReq>(kSetACL).value()),
                 parts16({2, 7, 8, 14}));
        // A successful save returns to the list.
        QTRY_COMPARE(m_env->navigation.lastRoute(), QStringLiteral("/index"));
    }

    void malformedRightsAreSaid()
    {
        signIn(0);
        const QVariantMap args{{"actor", QVariant::fromValue(actor(4, 43, "1:0:1", "老版本权限", "13800138001"))}};
        auto page = showPage(new ActorAclPage(args), {1000, 900});
        QTRY_COMPARE(page->checks().size(), 16);
        // The warning quotes the malformed rights string, and no box is ticked from it.
        QVERIFY(page->warning()->text().endsWith(QStringLiteral("1:0:1")));
        for (CheckWidget *c : page->checks())
            QVERIFY(!c->value());
        AppTheme::instance().apply(AppTheme::dark());
        QTest::qWait(50);
        saveShot(page.get(), "actor-acl-malformed-dark");
    }

    // A rights string of any length: the warning quotes its beginning only, the page is laid out
    // at once, and saving writes the sixteen parts the boxes show.
    void hugeRightsStringIsQuoted()
    {
        signIn(0);
        // 150000 repeats of "1:" make 300000 characters and 150000 granted parts with a trailing
        // separator.
        const QString acl = QStringLiteral("1:").repeated(150000);
        const QVariantMap args{{"actor", QVariant::fromValue(actor(4, 43, acl, "老版本权限", "13800138001"))}};
        auto page = showPage(new ActorAclPage(args), {1000, 900});
        QTRY_COMPARE(page->checks().size(), 16);
        const QString warning = page->warning()->text();
        QVERIFY(warning.startsWith(QStringLiteral("原权限串不是16段0或1，保存时按下列勾选重写：1:1:")));
        // The quote is cut to TextQuote::kLimit characters plus the ellipsis.
        QVERIFY(warning.size() <= TextQuote::kLimit + 1);
        QVERIFY(warning.endsWith(QStringLiteral("…")));
        // The warning stays under ten lines high despite the string's length.
        QVERIFY(page->warning()->height() < 10 * QFontMetrics(page->warning()->textFont()).lineSpacing());
        // More than sixteen parts: read as its first sixteen, all granted.
        for (CheckWidget *c : page->checks())
            QVERIFY(c->value());
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(m_backend.requests(kSetACL).size(), size_t(1));
        QCOMPARE(QString::fromStdString(m_backend.lastRequest<qshop::SetStrReq>(kSetACL).value()),
                 QStringLiteral("1:").repeated(15) + QStringLiteral("1"));
        saveShot(page.get(), "actor-acl-huge");
    }

    void sectionRoutes()
    {
        signIn(0);
        // Each route returns a new widget; wrapping it in unique_ptr deletes it at the end of the
        // check. Both "/index" and "/list" lead to the index page.
        QVERIFY(qobject_cast<ActorIndexPage *>(std::unique_ptr<QWidget>(ActNavPage::route("/index", {})).get()));
        QVERIFY(qobject_cast<ActorIndexPage *>(std::unique_ptr<QWidget>(ActNavPage::route("/list", {})).get()));
        QVERIFY(qobject_cast<ActorPage *>(std::unique_ptr<QWidget>(ActNavPage::route("/opa", {})).get()));
        QVERIFY(qobject_cast<ActorAclPage *>(std::unique_ptr<QWidget>(ActNavPage::route("/acl", {})).get()));
    }
};

QEL_TEST_MAIN(TestActorScreens)
#include "tst_actor_screens.moc"
