// The project questionnaire end to end against qel-devserver, as the merchant's staff: a demo
// project's questionnaire edited in its tab (a question added and renamed, a branch filter set),
// saved, read back from the server and in a newly opened editor.
#include "support/devserver_fixture.h"
#include "support/screenshot.h"
#include "support/test_env.h"

#include "api/qel_shop.h"
#include "components/awe_bar_list_view.h"
#include "components/awe_edit_widget.h"
#include "components/filter_edit_widget.h"
#include "controls/button_flat_widget.h"
#include "controls/text_field.h"
#include "controls/title_input_widget.h"
#include "pages/goods/goods_info_controller.h"
#include "pages/goods/goods_info_page.h"
#include "pages/goods/prod_awe_controller.h"
#include "pages/goods/prod_awe_page.h"
#include "services/session.h"
#include "ui/app_theme.h"

#include <QLineEdit>
#include <QtTest>

class TestGoodsAweE2e : public QObject {
    Q_OBJECT
private:
    // Created once in initTestCase and kept for every test; cleanupTestCase destroys the
    // environment before the server.
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TestEnv> m_env;

    // Returns a default GoodsInfo when there is no reply or the code is non-zero, so an unknown id
    // yields empty fields; the search loop relies on that to skip missing ids.
    qshop::GoodsInfo fetch(qint64 id)
    {
        qshop::IDReq req;
        req.set_id(id);
        const auto reply = runAwait(QelGoods::to().getGoods(req));
        return reply && reply->code() == 0 ? reply->data() : qshop::GoodsInfo();
    }
    // The editor of project id on its questionnaire tab, once the questionnaire has loaded.
    std::unique_ptr<GoodsInfoPage> openTab(qint64 id, ProdAwePage **tab)
    {
        auto page = std::make_unique<GoodsInfoPage>(QString::number(id), QString());
        page->resize(1560, 860);
        page->show();
        // The QTRY and QVERIFY macros return from the enclosing function, so they run inside
        // immediately invoked lambdas; a failure there ends only the lambda, and openTab still
        // returns the page.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(page->infoController()->prod.id(), id, 20000); }();
        // Tab 1 is the questionnaire; its ProdAwePage is looked up only after the tap.
        page->infoController()->onTabTap(1);
        *tab = page->findChild<ProdAwePage *>();
        [&] {
            // allowed() depends on the session's rights, which initTestCase waits for.
            QVERIFY(*tab && (*tab)->allowed());
            QTRY_VERIFY_WITH_TIMEOUT((*tab)->aweController()->readOk, 20000);
        }();
        return page;
    }

private slots:
    void initTestCase()
    {
        AppTheme::instance().apply(AppTheme::light());
        m_server = std::make_unique<DevServer>(true);
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        renewEnv(m_env, *m_server);
        quser::Profile profile;
        QString token;
        // Signs in as merchant staff through the dev server, then installs the profile, token and
        // shop id 1 in the Session, as the pages expect.
        const QString problem = devSignInAs(*m_env, *m_server, QStringLiteral("merchant_staff"), &profile, &token);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        runTask(Session::to().login(profile, token));
        qshop::ShopInfo shop;
        shop.set_id(1);
        shop.set_alias("仁心大药房");
        runTask(Session::to().setShop(shop));
        // Rights arrive asynchronously; the editor pages check them through allowed().
        QTRY_VERIFY(!Session::to().acl().isEmpty());
    }
    void cleanupTestCase()
    {
        m_env.reset();
        m_server.reset();
    }

    void editSaveReadBack()
    {
        // The demo's chronic-disease project of this merchant, with a questionnaire of two branches.
        qint64 id = 0;
        // Scans ids 1 to 40 and stops at the first one whose alias matches the demo project; an id
        // that does not exist fetches as empty and is skipped.
        for (qint64 candidate = 1; candidate <= 40 && id == 0; ++candidate) {
            const qshop::GoodsInfo g = fetch(candidate);
            if (g.alias() == "慢病用药援助计划")
                id = candidate;
        }
        QVERIFY(id > 0);
        const Decoded<TopicsModel> stored = TopicsModel::decode(fetch(id).spec());
        QVERIFY(stored && stored->topics && stored->topics->size() == 2);
        // The first branch's question count; after adding one, the save must hold this count plus
        // one.
        const int questions = int(stored->topics->at(0).awes.size());

        ProdAwePage *tab = nullptr;
        auto page = openTab(id, &tab);
        ProdAweController *c = tab->aweController();
        // The tab must show exactly what the server stored before anything is edited.
        QCOMPARE(c->questionnaire, stored.value());
        saveShot(page.get(), "goods-awe-e2e");

        // A text question before the first one, renamed in the editor; a gender filter on branch 2.
        QTest::mouseClick(tab->action(3), Qt::LeftButton);
        QCOMPARE(c->questIndex, questions);
        c->onQuestTap(0);
        QLineEdit *title = tab->questEditor()->titleInput()->field()->lineEdit();
        title->setText(QStringLiteral("药物过敏史"));
        tab->questEditor()->onSave();
        c->onTopicTap(1);
        // Only the second field is set; it reads back as gender true and as male in the filter
        // editor.
        c->onSetFilter(FilterModel{std::nullopt, true, std::nullopt});

        // The Ctrl+S shortcut is sent to the topic list, so the test waits until it really has
        // focus.
        tab->topicList()->setFocus();
        QTRY_VERIFY(tab->topicList()->hasFocus());
        QTest::keyClick(tab->topicList(), Qt::Key_S, Qt::ControlModifier);
        // The recorded "success" text is the sign that the save finished.
        QTRY_VERIFY_WITH_TIMEOUT(!m_env->loading.texts("success").isEmpty(), 20000);
        QVERIFY(m_env->loading.texts("error").isEmpty());

        // On the server.
        const Decoded<TopicsModel> saved = TopicsModel::decode(fetch(id).spec());
        QVERIFY(saved && saved->topics);
        QCOMPARE(saved->topics->at(0).awes.size(), questions + 1);
        QCOMPARE(saved->topics->at(0).awes.at(0).title, QStringLiteral("药物过敏史"));
        QCOMPARE(saved->topics->at(0).awes.at(0).tp, kAweText);
        QCOMPARE(saved->topics->at(0).awes.at(1).id, QStringLiteral("2"));
        QCOMPARE(saved->topics->at(1).filter->gender, std::optional<bool>(true));
        // Equality with the controller's model shows the round trip through the server lost
        // nothing.
        QCOMPARE(saved.value(), c->questionnaire);

        // In a newly opened editor.
        page.reset();
        ProdAwePage *again = nullptr;
        auto reopened = openTab(id, &again);
        QCOMPARE(again->aweController()->questionnaire, saved.value());
        QCOMPARE(again->questList()->barModel()->rows().at(0).label, QStringLiteral("药物过敏史"));
        again->aweController()->onTopicTap(1);
        QVERIFY(again->filterEditor()->setGender());
        QVERIFY(again->filterEditor()->isMale());
    }
};

QEL_TEST_MAIN(TestGoodsAweE2e)
#include "tst_goods_awe_e2e.moc"
