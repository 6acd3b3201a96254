// The project editor's tabs in the whole console (main window, side rail, the projects section's
// navigator) over a fake backend that keeps the project as a backend does: every road out of the
// editor (Esc, F5 in the tab, another section of the side rail, signing out) asks about unsaved
// changes first, each answer does what it says, an editor without changes is left at once; and
// saves of several tabs, one after another, keep what each of the others stored.
#include "support/console_window.h"
#include "support/recording_dialogs.h"
#include "support/task_runner.h"
#include "support/test_env.h"

#include "controls/button_widget.h"
#include "controls/rail_widget.h"
#include "controls/surface_button.h"
#include "controls/text_field.h"
#include "controls/title_input_widget.h"
#include "pages/goods/goods_info_controller.h"
#include "pages/goods/goods_info_page.h"
#include "pages/goods/prod_awe_controller.h"
#include "pages/goods/prod_awe_page.h"
#include "pages/goods/prod_base_page.h"
#include "pages/goods/prod_index_controller.h"
#include "pages/goods/prod_index_page.h"
#include "pages/goods/prod_nav_page.h"
#include "pages/goods/prod_pub_controller.h"
#include "pages/goods/prod_pub_page.h"
#include "pages/system/main_page.h"
#include "pages/system/navi_rail.h"
#include "services/loading.h"
#include "services/session.h"
#include "ui/app_theme.h"
#include "ui/focus_rule.h"
#include "ui/loading_overlay.h"
#include "ui/router.h"

#include "qcata.pb.h"
#include "qshop.pb.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include <mutex>

namespace {

// Each test scripts the fake backend under these method paths and counts the requests made to
// them; reloadCall picks among the read paths.
const std::string kGetGoods = "/qshop.Goods/GetGoods";
const std::string kSetGoods = "/qshop.Goods/SetGoods";
const std::string kSetGoodsStr = "/qshop.Goods/SetGoodsStr";
const std::string kGetTags = "/qcata.Cata/GetTags";
const std::string kGetStars = "/qshop.Star/GetStars";

// One branch holding one question of tp 2. stored(awe) relies on this text: an added question
// changes it and brings in "问题题目".
const char *kSpec = R"([{"id":"1","tp":0,"awes":[{"id":"1","tp":2,"title":"目前服用的药物","opts":[]}]}])";

// One project kept as a backend keeps it: read by GetGoods, written by SetGoods (every field the
// editor edits), SetGoodsStr (the questionnaire) and SetGoodsInt (the state).
class StoredProject {
public:
    // Project 12 with a banner, a questionnaire and counters. The id must match the one openEditor
    // taps in the projects list.
    StoredProject()
    {
        m_g.set_id(12);
        m_g.set_tp(3);
        m_g.set_sid(0);
        m_g.set_shop("Qel平台");
        m_g.set_act(1);
        m_g.set_alias("慢病用药援助计划");
        m_g.set_tags("慢病,用药");
        m_g.set_intro("三个月常用药");
        m_g.set_body("## 说明");
        m_g.set_banner("[]");
        m_g.set_spec(kSpec);
        m_g.set_stock(300);
        m_g.set_quota(1);
        m_g.set_stat(9);
    }

    // Returns a copy taken under the mutex, so the caller's snapshot does not change when a
    // handler writes afterwards.
    qshop::GoodsInfo get() const
    {
        std::lock_guard lock(m_mutex);
        return m_g;
    }

    // Installs handlers for the four write and read paths on the given backend. init calls this
    // after clearScripts, so each test starts from a fresh record.
    void serve(FakeBackend &backend)
    {
        // Ignores the request and answers with the whole current record, so each reload shows what
        // the earlier saves stored.
        backend.handle(kGetGoods, [this](const google::protobuf::Message &, const FakeBackend::Metadata &) {
            auto r = std::make_unique<qshop::GetGoodsResp>();
            *r->mutable_data() = get();
            return r;
        });
        // A SetGoods request replaces the record except for five fields. For example, an editor
        // that sends stat 0 still leaves stat at 9, as a backend keeps its own state.
        backend.handle(kSetGoods, [this](const google::protobuf::Message &m, const FakeBackend::Metadata &) {
            const auto &in = static_cast<const qshop::GoodsInfo &>(m);
            std::lock_guard lock(m_mutex);
            // Kind, merchant, state and counters stay the backend's.
            qshop::GoodsInfo next = in;
            next.set_tp(m_g.tp());
            next.set_sid(m_g.sid());
            next.set_shop(m_g.shop());
            next.set_stat(m_g.stat());
            next.set_sale(m_g.sale());
            m_g = next;
            // An empty BaseResp carries code 0, which the editors take as a successful save.
            return std::make_unique<qshop::BaseResp>();
        });
        backend.handle(kSetGoodsStr, [this](const google::protobuf::Message &m, const FakeBackend::Metadata &) {
            const auto &in = static_cast<const qshop::SetStrReq &>(m);
            std::lock_guard lock(m_mutex);
            // Only the "Spec" key is stored. Any other key is acknowledged and has no effect on
            // the record.
            if (in.key() == "Spec")
                m_g.set_spec(in.value());
            return std::make_unique<qshop::BaseResp>();
        });
        // Handles state writes: only the "Stat" key changes the record, in the same way as the
        // Spec handler.
        backend.handle("/qshop.Goods/SetGoodsInt",
                       [this](const google::protobuf::Message &m, const FakeBackend::Metadata &) {
                           const auto &in = static_cast<const qshop::SetIntReq &>(m);
                           std::lock_guard lock(m_mutex);
                           if (in.key() == "Stat")
                               m_g.set_stat(in.value());
                           return std::make_unique<qshop::BaseResp>();
                       });
    }

private:
    // mutable so that the const get() can lock it.
    mutable std::mutex m_mutex;
    qshop::GoodsInfo m_g;
};

// Builds a JWT-shaped token: a header, a payload with the uid and an expiry ten minutes ahead, and
// a placeholder signature. Each part is base64url without padding.
QString tokenFor(qint64 uid)
{
    const auto b64 = [](const QByteArray &b) {
        return QString::fromLatin1(b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return b64(R"({"alg":"HS256","typ":"JWT"})") + "." +
           b64(QStringLiteral(R"({"uid":%1,"exp":%2})").arg(uid).arg(QDateTime::currentSecsSinceEpoch() + 600).toUtf8()) +
           "." + b64("sig");
}

// The tabs by their index in the editor.
enum Tab { basic = 0, awe = 1, pub = 2, ad = 3, star = 4 };

using Answer = Questions::Unsaved;

} // namespace

// Needed so QTest::addColumn<Answer> and QFETCH can carry the answer through the data rows.
Q_DECLARE_METATYPE(Answer)

class TestGoodsGuard : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<StoredProject> m_project;
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ConsoleWindow> m_console;
    // Borrowed from the console's projects navigator. cleanup clears it before the console is
    // destroyed.
    GoodsInfoPage *m_editor = nullptr;

    // Returns null when the current screen is not MainPage, for example after signing out to the
    // login route. left() checks for that before using it.
    NaviRail *rail() const
    {
        auto *main = qobject_cast<MainPage *>(m_console->screens()->currentPage());
        return main ? main->naviRail() : nullptr;
    }
    // Linear search by label; returns -1 when no section carries the label.
    int railIndex(const QString &label) const
    {
        for (int i = 0; i < rail()->sections().size(); ++i)
            if (rail()->sections()[i].label == label)
                return i;
        return -1;
    }
    StackNavigator *projects() const { return m_console->navigator(ProdNavPage::kId); }

    // The console signed in, the projects section shown and project 12 opened from its list, on tab.
    void openEditor(Tab tab)
    {
        // The console is rebuilt per test and signs in through openMain, using the session that
        // init logged in.
        m_console = std::make_unique<ConsoleWindow>(QSize(1600, 900));
        QVERIFY(m_console->openMain());
        QVERIFY(qobject_cast<ProdNavPage *>(m_console->section(QStringLiteral("项目管理"))));
        auto *list = qobject_cast<ProdIndexPage *>(projects()->currentPage());
        QVERIFY(list);
        // Opens project 12, the id StoredProject serves. The navigator then holds the list and the
        // editor, which is why depth 2 means "editor open".
        list->indexController()->onTap(12);
        QTRY_COMPARE(projects()->depth(), 2);
        m_editor = qobject_cast<GoodsInfoPage *>(projects()->currentPage());
        QVERIFY(m_editor);
        QTRY_COMPARE(m_editor->infoController()->prod.id(), 12);
        m_console->screens()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_console->screens()));
        // Opened with the focus in the name box.
        QTRY_VERIFY(m_editor->basePage()->nameInput()->field()->lineEdit()->hasFocus());
        // The basic tab is the one shown at opening, so only the name-box focus check applies to
        // it.
        if (tab == basic)
            return;
        // A tab chosen takes the focus (its first input, or the tab itself).
        QTest::mouseClick(m_editor->tabButtons().at(tab), Qt::LeftButton);
        QTRY_COMPARE(m_editor->tabView()->currentIndex(), int(tab));
        // Waits until the questionnaire or the publishing data has loaded, so a later edit lands
        // on read data and not on an empty form.
        if (tab == awe)
            QTRY_VERIFY(awePage()->aweController()->readOk);
        if (tab == pub)
            QTRY_VERIFY(pubPage()->pubController()->loaded);
        QWidget *shown = m_editor->tabView()->currentWidget();
        // Either a widget inside the shown tab or the tab itself must hold the focus, and never a
        // misplaced widget.
        QTRY_VERIFY(shown->isAncestorOf(QApplication::focusWidget()) || shown == QApplication::focusWidget());
        QVERIFY(!FocusRule::isMisplaced(QApplication::focusWidget()));
    }
    ProdAwePage *awePage() const { return m_editor->findChild<ProdAwePage *>(); }
    ProdPubPage *pubPage() const { return m_editor->findChild<ProdPubPage *>(); }
    // The basic tab answers through the editor's own info controller. The promotion and reviews
    // tabs are reached as PageWidgets at their index in the tab view.
    Controller *tabController(Tab tab) const
    {
        switch (tab) {
        case basic:
            return m_editor->infoController();
        case awe:
            return awePage()->aweController();
        case pub:
            return pubPage()->pubController();
        default:
            return qobject_cast<PageWidget *>(m_editor->tabView()->widget(tab))->controller();
        }
    }
    // Makes exactly one change in each editable tab. The promotion and reviews tabs get none,
    // which is why roadsOut_data pairs them only with "no changes".
    void edit(Tab tab)
    {
        switch (tab) {
        case basic:
            m_editor->basePage()->nameInput()->setText(QStringLiteral("慢病用药援助计划二期"));
            break;
        case awe:
            awePage()->aweController()->onAddQuest(kAweText);
            break;
        case pub:
            pubPage()->stockInput()->setText(QStringLiteral("500"));
            break;
        default:
            break;
        }
    }
    // The edit is in the stored project.
    bool stored(Tab tab) const
    {
        // Reads the record as the backend holds it now, not as the editor shows it.
        const qshop::GoodsInfo g = m_project->get();
        switch (tab) {
        case basic:
            return g.alias() == "慢病用药援助计划二期";
        case awe:
            // Exactly one occurrence: the single question added by edit(awe), and no duplicate
            // from a second write.
            return g.spec() != kSpec && QString::fromStdString(g.spec()).count(QStringLiteral("问题题目")) == 1;
        case pub:
            return g.stock() == 500;
        default:
            return false;
        }
    }
    // The call a reload of the tab makes.
    static std::string reloadCall(Tab tab)
    {
        // The promotion tab reloads by GetTags and the reviews tab by GetStars. The other tabs
        // re-read the project, which is what the F5 check counts.
        switch (tab) {
        case ad:
            return kGetTags;
        case star:
            return kGetStars;
        default:
            return kGetGoods;
        }
    }

private slots:
    void initTestCase()
    {
        m_backend = std::make_unique<FakeBackend>();
        AppTheme::instance().apply(AppTheme::light());
    }
    // Order matters here: the scripts are cleared, then the fresh project's handlers and the
    // canned replies are installed, and only then are the environment built and the session logged
    // in as uid 5.
    void init()
    {
        m_backend->clearScripts();
        m_project = std::make_unique<StoredProject>();
        m_project->serve(*m_backend);
        qshop::BaseResp acl;
        acl.set_data("1");
        m_backend->reply("/qshop.Shop/GetACL", acl);
        qcata::GetTagsResp noTags;
        // Tags and stars are scripted to answer with code 4.
        noTags.set_code(4);
        m_backend->reply(kGetTags, noTags);
        qshop::GetStarsResp noStars;
        noStars.set_code(4);
        m_backend->reply(kGetStars, noStars);
        m_env = std::make_unique<TestEnv>(m_backend.get());
        quser::Profile me;
        me.set_id(5);
        me.set_acct("ops@qel.demo");
        me.set_nick("运营专员");
        runTask(m_env->session->login(me, tokenFor(5)));
        Session::to().setAcl(QStringLiteral("1"));
    }
    void cleanup()
    {
        // The editor belongs to the console, so the pointer is cleared before the console and its
        // pages are destroyed.
        m_editor = nullptr;
        m_console.reset();
        // The list's opener of the editor hears that it closed.
        QTest::qWait(20);
        // The environment goes last, after the short wait, so whatever the closing editor triggers
        // still finds it.
        m_env.reset();
    }

    // Tab × road out × answer; "none" is a tab without changes, left at once without a question.
    void roadsOut_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<Answer>("answer");
        // Only tabs that edit() can change get the three answers. Every tab, the promotion and
        // reviews tabs included, gets a "no changes" row.
        const QList<QPair<const char *, Tab>> editing{{"basic", basic}, {"questionnaire", awe}, {"publishing", pub}};
        const QList<QPair<const char *, Tab>> all{{"basic", basic},     {"questionnaire", awe}, {"publishing", pub},
                                                  {"promotion", ad}, {"reviews", star}};
        const QList<QPair<const char *, Answer>> answers{
            {"保存", Answer::save}, {"放弃", Answer::discard}, {"取消", Answer::cancel}};
        // Four roads, each with 3 tabs times 3 answers plus 5 unchanged tabs, give 4 × 14 = 56
        // rows.
        for (const char *road : {"esc", "f5", "rail", "sign out"}) {
            for (const auto &[tabName, tab] : editing)
                for (const auto &[answerName, answer] : answers)
                    QTest::addRow("%s, %s, %s", tabName, road, answerName) << int(tab) << road << true << answer;
            // The cancel carried by these rows is never used: with changed false, leaves is true
            // and no question is asked.
            for (const auto &[tabName, tab] : all)
                QTest::addRow("%s, %s, no changes", tabName, road) << int(tab) << road << false << Answer::cancel;
        }
    }
    void roadsOut()
    {
        QFETCH(int, tab);
        QFETCH(QString, road);
        QFETCH(bool, changed);
        QFETCH(Answer, answer);
        const Tab kind = Tab(tab);
        RecordingQuestions questions;
        // One scripted answer. The recorder counts how many times the unsaved-changes question was
        // asked.
        questions.unsavedAnswers = {answer};
        openEditor(kind);
        // openEditor's QVERIFY only returns from the helper, so a failure there has to stop this
        // test explicitly.
        if (QTest::currentTestFailed())
            return;
        if (changed)
            edit(kind);
        // QPointer because leaving may destroy the tab and its controller. The final check runs
        // only while the controller still exists.
        QPointer<Controller> controller = tabController(kind);
        QCOMPARE(controller->hasUnsavedChanges(), changed);
        // Baselines taken before the road is taken. The reload count and the write count are
        // compared against them afterwards.
        const size_t reloads = m_backend->requests(reloadCall(kind)).size();
        const size_t writes = m_backend->requests(kSetGoods).size() + m_backend->requests(kSetGoodsStr).size();
        const int projectsIndex = rail()->currentIndex();

        if (road == QLatin1String("esc"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (road == QLatin1String("f5"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        else if (road == QLatin1String("rail"))
            QTest::mouseClick(rail()->rail()->entryButton(railIndex(QStringLiteral("经营指标"))), Qt::LeftButton);
        else
            QTest::mouseClick(m_console->screens()->currentPage()->findChild<QWidget *>("logoutButton"),
                              Qt::LeftButton);

        // Every road is taken unless the user was asked and chose 取消.
        const bool leaves = !changed || answer != Answer::cancel;
        const auto left = [&] {
            if (road == QLatin1String("esc"))
                return projects()->depth() == 1;
            if (road == QLatin1String("f5")) // a save reads the project too: one more read than it
                return m_backend->requests(reloadCall(kind)).size() > reloads + (answer == Answer::save ? 1 : 0);
            if (road == QLatin1String("rail"))
                return rail() && rail()->currentIndex() != projectsIndex;
            // Signing out counts as taken once the screens show the login route.
            return m_console->screens()->currentRoute() == QLatin1String("/login");
        };
        if (leaves) {
            QTRY_VERIFY(left());
        } else {
            // For 取消, the question must first be asked. After a further 100 ms the editor must
            // still be where it was.
            QTRY_COMPARE(questions.unsavedAsked, 1);
            QTest::qWait(100);
            QVERIFY(!left());
        }
        // The question is asked exactly once when there are changes and never otherwise.
        QCOMPARE(questions.unsavedAsked, changed ? 1 : 0);
        const size_t written = m_backend->requests(kSetGoods).size() + m_backend->requests(kSetGoodsStr).size();
        // With 保存 the edit must reach the stored record. Otherwise the write count must match the
        // baseline.
        if (changed && answer == Answer::save) {
            QTRY_VERIFY(stored(Tab(tab)));
        } else {
            QTest::qWait(50);
            QCOMPARE(written, writes);
        }
        // An editor still open shows what it showed (取消) or nothing unsaved (保存, 放弃).
        if (controller)
            QTRY_COMPARE(controller->hasUnsavedChanges(), changed && answer == Answer::cancel);
        // No input block from a loading overlay may be left behind.
        QVERIFY(m_env->base.verifyInputFree());
    }

    // Changes in three tabs, one question on signing out; 保存 stores each tab in turn, and every
    // save keeps what the ones before it stored.
    void threeTabsSavedOneAfterAnother()
    {
        RecordingQuestions questions;
        questions.unsavedAnswers = {Answer::save};
        // Changes are made in the publishing, questionnaire and basic tabs, and each tab is loaded
        // before it is edited.
        openEditor(pub);
        edit(pub);
        QTest::mouseClick(m_editor->tabButtons().at(awe), Qt::LeftButton);
        QTRY_VERIFY(awePage()->aweController()->readOk);
        edit(awe);
        QTest::mouseClick(m_editor->tabButtons().at(basic), Qt::LeftButton);
        edit(basic);
        // Signing out asks a single question for all three tabs together.
        QTest::mouseClick(m_console->screens()->currentPage()->findChild<QWidget *>("logoutButton"), Qt::LeftButton);
        QTRY_COMPARE(m_console->screens()->currentRoute(), QStringLiteral("/login"));
        QCOMPARE(questions.unsavedAsked, 1);
        // The basic and publishing tabs each send one SetGoods request and the questionnaire tab
        // one SetGoodsStr. Because SetGoods replaces the whole record, the three stored() checks
        // show that no later save dropped an earlier one's fields.
        QCOMPARE(m_backend->requests(kSetGoods).size(), size_t(2));
        QCOMPARE(m_backend->requests(kSetGoodsStr).size(), size_t(1));
        QVERIFY(stored(basic));
        QVERIFY(stored(awe));
        QVERIFY(stored(pub));
    }

    // After a save's overlay the focus is back in the tab it was saved from, never on a title-bar
    // button; the editor opened with the focus in the name box.
    void focusAfterSave_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("basic") << int(basic);
        QTest::newRow("questionnaire") << int(awe);
        QTest::newRow("publishing") << int(pub);
    }
    void focusAfterSave()
    {
        QFETCH(int, tab);
        openEditor(basic);
        QTRY_VERIFY(m_editor->basePage()->nameInput()->field()->lineEdit()->hasFocus());
        // An overlay over the console window, so a save shows it and blocks input while it runs.
        LoadingOverlay overlay(m_console->screens());
        if (tab != basic) {
            QTest::mouseClick(m_editor->tabButtons().at(tab), Qt::LeftButton);
            QTRY_VERIFY(m_editor->tabView()->currentWidget()->isAncestorOf(QApplication::focusWidget()));
            if (tab == awe)
                QTRY_VERIFY(awePage()->aweController()->readOk);
            if (tab == pub)
                QTRY_VERIFY(pubPage()->pubController()->loaded);
        }
        edit(Tab(tab));
        QWidget *tabPage = m_editor->tabView()->currentWidget();
        // Puts the focus into the tab page, so Ctrl+S is sent from inside the tab being saved.
        if (auto *page = qobject_cast<PageWidget *>(tabPage))
            page->takeFocus();
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && tabPage->isAncestorOf(focus));
        const size_t writes = m_backend->requests(kSetGoods).size() + m_backend->requests(kSetGoodsStr).size();
        QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
        // Exactly one write, whichever path the tab saves through.
        QTRY_COMPARE(m_backend->requests(kSetGoods).size() + m_backend->requests(kSetGoodsStr).size(), writes + 1);
        // The overlay must have released input before the focus check, because the focus returns
        // only after that.
        QTRY_VERIFY_WITH_TIMEOUT(!Loading::inputBlocked(), 10000);
        QTRY_VERIFY(QApplication::focusWidget() && tabPage->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(!FocusRule::isMisplaced(QApplication::focusWidget()));
        QVERIFY(stored(Tab(tab)));
    }

    // A save that fails keeps the user in the editor, with his changes.
    void failedSaveStays()
    {
        RecordingQuestions questions;
        questions.unsavedAnswers = {Answer::save};
        openEditor(pub);
        // A non-integer stock is refused before any request is sent. The expected error text and
        // the empty SetGoods list together confirm it.
        pubPage()->stockInput()->setText(QStringLiteral("1.5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(questions.unsavedAsked, 1);
        QTRY_VERIFY(!m_env->loading.texts("error").isEmpty());
        QCOMPARE(m_env->loading.lastText("error"), QStringLiteral("保存失败:库存和配额须为整数"));
        QTest::qWait(50);
        // The failed save keeps the editor open, as the second level of the navigator, with the
        // typed value and the unsaved flag still set.
        QCOMPARE(projects()->depth(), 2);
        QCOMPARE(pubPage()->stockInput()->text(), QStringLiteral("1.5"));
        QVERIFY(pubPage()->pubController()->hasUnsavedChanges());
        QVERIFY(m_backend->requests(kSetGoods).empty());
    }
};

QEL_TEST_MAIN(TestGoodsGuard)
#include "tst_goods_guard.moc"
