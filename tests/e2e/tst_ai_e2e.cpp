// The health assistant against a seeded qel-devserver: a body part's library built, saved, reloaded
// and found; duplicates of a part removed; templates added, renamed, filled and deleted; a merchant's
// staff refused; and both screens in the main window.
#include "api/qel_user.h"
#include "app/app_services.h"
#include "app/app_window.h"
#include "app/my_app.h"
#include "components/awe_bar_list_view.h"
#include "components/awe_edit_widget.h"
#include "components/shop_item_widget.h"
#include "controls/button_widget.h"
#include "controls/rail_widget.h"
#include "controls/surface_button.h"
#include "controls/text_field.h"
#include "controls/text_form_widget.h"
#include "controls/title_input_widget.h"
#include "pages/ai/ai_awe_pane.h"
#include "pages/ai/ai_body_map_widget.h"
#include "pages/ai/ai_body_page.h"
#include "pages/ai/ai_check_page.h"
#include "pages/ai/ai_mark_widget.h"
#include "pages/ai/ai_nav_page.h"
#include "pages/system/domain_page.h"
#include "pages/system/login_page.h"
#include "pages/system/main_page.h"
#include "pages/system/navi_rail.h"
#include "services/loading.h"
#include "support/devserver_fixture.h"
#include "support/screenshot.h"
#include "support/task_runner.h"
#include "support/test_env.h"
#include "ui/router.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A failing QVERIFY here returns only from tap(); the calling test records the failure and keeps
// running.
void tap(QWidget *w)
{
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The platform's cards of a kind on the server.
QList<quser::CardInfo> platformCards(qint64 tp)
{
    // Only the first 100 cards of the kind are read.
    quser::KeyPageReq req;
    req.set_tp(tp);
    req.set_page(1);
    req.set_pagesize(100);
    const auto reply = runAwait(QelCard::to().getCards(req));
    QList<quser::CardInfo> out;
    // A failed call or a non-zero reply code yields an empty list.
    if (reply && reply->code() == 0)
        out = QList<quser::CardInfo>(reply->data().begin(), reply->data().end());
    return out;
}

} // namespace

// Each sign-in builds a new environment. m_dir holds the preference and token files used by the
// main-window test.
class TestAiE2e : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TestEnv> m_env;
    QTemporaryDir m_dir;

    void signInAs(const QString &role)
    {
        // The previous environment is replaced before signing in, so each role starts without an
        // earlier session.
        renewEnv(m_env, *m_server);
        const QString problem = devSignInAs(*m_env, *m_server, role);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    template <class Page>
    std::unique_ptr<Page> open()
    {
        // The event count before the page exists lets the wait below detect loading that the page
        // itself started.
        const qsizetype before = m_env->loading.events.size();
        auto page = std::make_unique<Page>();
        // A fixed size keeps layout and screenshots the same from run to run.
        page->resize(1354, 780);
        page->show();
        // QTRY_VERIFY_WITH_TIMEOUT ends with a plain return on failure, which does not compile in
        // a function returning a pointer, so it runs inside a void lambda.
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(m_env->loading.events.size() > before && !Loading::inputBlocked(), 15000);
        }();
        return page;
    }

    void waitIdle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!Loading::inputBlocked(), 15000);
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<DevServer>(true);
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
    }
    void cleanupTestCase()
    {
        m_env.reset();
        m_server.reset();
    }

    void buildALibraryForOnePartSaveAndFindIt()
    {
        signInAs(QStringLiteral("platform_staff"));
        // The number of stored cards of kind 1 before any change; the seed must provide at least
        // ten.
        const int before = int(platformCards(1).size());
        QVERIFY(before >= 10);
        {
            auto page = open<AiBodyPage>();
            AiBodyController *c = page->bodyController();
            // The page loads every stored card of the kind into cardMap.
            QCOMPARE(c->cardMap.size(), before);
            // The demo's female genitals library: topics with their questions.
            c->goZone(0);
            page->map()->onToggleSex();
            tap(page->map()->mark(QStringLiteral("生殖"))->label());
            // Tapping a mark selects its part code; the seeded library for that part has two
            // topics.
            QCOMPARE(c->code, 106);
            QCOMPARE(c->topics.size(), 2);
            QCOMPARE(c->awes().first().title, QStringLiteral("月经是否规律"));

            // A part without a library: the left crown of the head.
            tap(page->map()->mark(QStringLiteral("头部"))->label());
            tap(page->map()->mark(QStringLiteral("左顶部"))->label());
            QCOMPARE(c->code, 201);
            QVERIFY(c->topics.isEmpty());
            // Add buttons are named by their index, so "ai_add_topic_0" and "ai_add_awe_0" act on
            // the first topic and its first question.
            tap(page->findChild<QWidget *>(QStringLiteral("ai_add_topic_0")));
            tap(page->findChild<QWidget *>(QStringLiteral("ai_add_awe_0")));
            AweEditWidget *editor = page->awePane()->editor();
            editor->titleInput()->setText(QStringLiteral("头痛多久了"));
            tap(editor->findChild<QWidget *>(QStringLiteral("awe_save")));
            tap(page->findChild<QWidget *>(QStringLiteral("ai_add_awe_1")));
            editor->titleInput()->setText(QStringLiteral("血压"));
            editor->unitInput()->setText(QStringLiteral("mmHg"));
            editor->rangeInput()->setText(QStringLiteral("90-140"));
            tap(editor->findChild<QWidget *>(QStringLiteral("awe_save")));
            tap(page->findChild<QWidget *>(QStringLiteral("ai_add_topic_1")));
            tap(page->findChild<QWidget *>(QStringLiteral("ai_add_awe_2")));
            tap(page->findChild<QWidget *>(QStringLiteral("ai_body_save")));
            QTRY_VERIFY_WITH_TIMEOUT(!m_env->loading.texts("success").isEmpty(), 15000);
            waitIdle();
            // The saved library is entered in cardMap under its part code.
            QVERIFY(c->cardMap.contains(201));
        }
        // Another visit finds it as saved.
        const QList<quser::CardInfo> cards = platformCards(1);
        // Exactly one card was added on the server.
        QCOMPARE(int(cards.size()), before + 1);
        auto page = open<AiBodyPage>();
        AiBodyController *c = page->bodyController();
        QCOMPARE(QString::fromStdString(c->cardMap.value(201).title()), QStringLiteral("左顶部"));
        // Tapping the code loads the stored library's topics and questions into the controller.
        c->onTapCode(201);
        QCOMPARE(c->topics.size(), 2);
        QCOMPARE(c->topics.at(0).label(), QStringLiteral("主线#1"));
        QCOMPARE(c->topics.at(1).label(), QStringLiteral("分支#2"));
        QCOMPARE(c->awes().size(), 2);
        QCOMPARE(c->awes().at(0).title, QStringLiteral("头痛多久了"));
        QCOMPARE(c->awes().at(1).unit, std::optional<QString>(QStringLiteral("mmHg")));
        QCOMPARE(c->awes().at(1).range, std::optional<QString>(QStringLiteral("90-140")));

        // An edit of the stored library updates the same card.
        c->onDelAwe(1);
        // After the second question is removed, saving must update the same card, which the
        // unchanged count below checks.
        runTask(c->onSave());
        waitIdle();
        QCOMPARE(int(platformCards(1).size()), before + 1);
        // Reloads from the server and selects the part again, so the count reflects stored data.
        c->getData();
        waitIdle();
        c->onTapCode(201);
        QCOMPARE(c->awes().size(), 1);
    }

    void duplicatesOfAPartAreRemoved()
    {
        signInAs(QStringLiteral("platform_staff"));
        const QList<quser::CardInfo> cards = platformCards(1);
        qint64 first = 0;
        // Keeps the first card for part 101 in the server's order.
        for (const auto &card : cards)
            if (card.btp() == 101 && !first)
                first = card.id();
        QVERIFY(first);
        quser::CardInfo extra;
        extra.set_tp(1);
        extra.set_btp(101);
        extra.set_title("左臂");
        extra.set_body("[]");
        // The duplicate is added through the API, bypassing the page.
        const auto added = runAwait(QelCard::to().addCard(extra));
        QVERIFY(added && added->code() == 0);

        auto page = open<AiBodyPage>();
        // The page keeps the first card for the part.
        QCOMPARE(page->bodyController()->cardMap.value(101).id(), first);
        // Waits until the card count on the server is back to its earlier value, meaning the
        // duplicate was deleted.
        QTRY_COMPARE_WITH_TIMEOUT(int(platformCards(1).size()), int(cards.size()), 10000);
        for (const auto &card : platformCards(1))
            QVERIFY(card.btp() != 101 || card.id() == first);
    }

    void addRenameFillAndDeleteATemplate()
    {
        signInAs(QStringLiteral("platform_staff"));
        const int before = int(platformCards(2).size());
        auto page = open<AiCheckPage>();
        AiCheckController *c = page->checkController();
        QCOMPARE(int(c->tpls.size()), before);

        tap(page->addButton());
        page->nameInput()->setText(QStringLiteral("甲状腺功能"));
        tap(page->saveTemplateButton());
        // tplSaved turns true once the new template is stored; its id is then known.
        QTRY_VERIFY_WITH_TIMEOUT(c->tplSaved, 15000);
        waitIdle();
        const qint64 id = c->tpls.last().id();
        QVERIFY(id > 0);

        // Saving again under a new name renames the same template, and the id check further down
        // confirms it.
        page->nameInput()->setText(QStringLiteral("甲功五项"));
        tap(page->saveTemplateButton());
        waitIdle();
        tap(page->findChild<QWidget *>(QStringLiteral("ai_add_awe_1")));
        page->awePane()->editor()->titleInput()->setText(QStringLiteral("促甲状腺激素"));
        tap(page->awePane()->editor()->findChild<QWidget *>(QStringLiteral("awe_save")));
        tap(page->findChild<QWidget *>(QStringLiteral("ai_check_save")));
        waitIdle();

        {
            // A second page loads the templates anew from the server, showing what was stored.
            auto again = open<AiCheckPage>();
            AiCheckController *fresh = again->checkController();
            QCOMPARE(int(fresh->tpls.size()), before + 1);
            const int row = int(fresh->tpls.size()) - 1;
            QCOMPARE(fresh->tpls.at(row).id(), id);
            QCOMPARE(QString::fromStdString(fresh->tpls.at(row).title()), QStringLiteral("甲功五项"));
            fresh->onTapTpl(row);
            QCOMPARE(fresh->awes.size(), 1);
            QCOMPARE(fresh->awes.first().title, QStringLiteral("促甲状腺激素"));
        }

        // The template is deleted through the first page's controller, whose last row is still the
        // new template.
        runTask(c->onDelTpl(int(c->tpls.size()) - 1));
        waitIdle();
        QCOMPARE(int(platformCards(2).size()), before);
    }

    void aMerchantsStaffCannotChangeThePlatformsCards()
    {
        signInAs(QStringLiteral("merchant_staff"));
        auto page = open<AiBodyPage>();
        AiBodyController *c = page->bodyController();
        QVERIFY(!c->cardMap.isEmpty()); // every signed-in user reads them
        c->onTapCode(202);
        c->onAddTopic(0);
        c->onAddAwe(0);
        // Saving is refused by the server; the page shows the server's reason as an error.
        runTask(c->onSave());
        QTRY_VERIFY_WITH_TIMEOUT(!m_env->loading.texts("error").isEmpty(), 10000);
        QCOMPARE(m_env->loading.lastText("error"), QStringLiteral("服务器开小差儿了:(3)没有权限: 仅平台员工可维护平台卡片"));
        // The refused library is not entered in cardMap.
        QVERIFY(!c->cardMap.contains(202));
        waitIdle();
    }

    // Through the console's own sign-in to the health assistant of the main window.
    void theSectionInTheMainWindow()
    {
        // The test's own environment is dropped because the application's services are started
        // directly here.
        m_env.reset();
        // These variables point the preference and token files into the test's temporary
        // directory.
        qputenv("QEL_PREFS_FILE", m_dir.filePath("prefs.ini").toUtf8());
        qputenv("QEL_TOKEN_FILE", m_dir.filePath("token").toUtf8());
        const DevServer::Account staff = m_server->account(QStringLiteral("super_admin"));
        AppServices services(m_server->settings());
        runTask(services.startUp());
        StackNavigator *screens = services.app()->window()->screens();
        QTRY_COMPARE_WITH_TIMEOUT(screens->currentRoute(), QStringLiteral("/login"), 10000);
        auto *login = qobject_cast<LoginPage *>(screens->currentPage());
        QVERIFY(login);
        // Clears any text already in the account field, so the typed keys produce exactly the
        // account.
        login->accountField()->setText(QString());
        QTest::keyClicks(login->accountField()->field()->lineEdit(), staff.account);
        QTest::keyClicks(login->passwordField()->field()->lineEdit(), staff.password);
        QTest::mouseClick(login->signInButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(screens->currentRoute(), QStringLiteral("/domain"), 15000);
        auto *domain = qobject_cast<DomainPage *>(screens->currentPage());
        QTRY_VERIFY_WITH_TIMEOUT(!domain->grid()->findChildren<ShopItemWidget *>().isEmpty(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!Loading::inputBlocked(), 10000);
        for (auto *tile : domain->grid()->findChildren<ShopItemWidget *>())
            if (tile->item().id == 0) {
                QTest::mouseClick(tile, Qt::LeftButton);
                break;
            }
        QTRY_COMPARE_WITH_TIMEOUT(screens->currentRoute(), QStringLiteral("/"), 15000);
        auto *main = qobject_cast<MainPage *>(screens->currentPage());
        QVERIFY(main);
        int section = -1;
        // The section is found by its id rather than by its position on the rail.
        for (int i = 0; i < main->naviRail()->sections().size(); ++i)
            if (main->naviRail()->sections().at(i).id == NaviSection::ai)
                section = i;
        QVERIFY(section >= 0);
        main->naviRail()->select(section);
        auto *ai = qobject_cast<AiNavPage *>(main->naviRail()->currentSection());
        QVERIFY(ai);
        auto *body = qobject_cast<AiBodyPage *>(ai->currentPage());
        QVERIFY(body);
        QTRY_VERIFY_WITH_TIMEOUT(!body->bodyController()->cardMap.isEmpty(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!Loading::inputBlocked(), 10000);
        tap(body->map()->mark(QStringLiteral("左臂"))->label());
        // The page fits the window beside the two rails.
        QVERIFY(body->width() >= body->minimumSizeHint().width());
        saveShot(services.app()->window(), "e2e-ai-body");

        // Both the rail's highlight and the shown page are switched to the second entry.
        ai->rail()->setSelectedIndex(1);
        ai->select(1);
        auto *check = qobject_cast<AiCheckPage *>(ai->currentPage());
        QVERIFY(check);
        QTRY_VERIFY_WITH_TIMEOUT(!check->checkController()->tpls.isEmpty(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!Loading::inputBlocked(), 10000);
        saveShot(services.app()->window(), "e2e-ai-check");
    }
};

QEL_TEST_MAIN(TestAiE2e)
#include "tst_ai_e2e.moc"
