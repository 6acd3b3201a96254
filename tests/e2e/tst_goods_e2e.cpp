// The projects section end to end against qel-devserver, as the merchant's staff: the list of the
// merchant's projects, a new physical-goods project with a cover saved and found by keyword, its
// description picture, an edit read back, and the project deleted; a cover picked after the first
// save; the editor's tabs saved one after another, each keeping what the others stored; and
// SetGoods taking only the fields the caller holds the rights for.
#include "support/devserver_fixture.h"
#include "support/recording_dialogs.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "support/test_pictures.h"

#include "api/qel_cata.h"
#include "api/qel_shop.h"
#include "controls/avatar_widget.h"
#include "controls/button_flat_widget.h"
#include "controls/input_widget.h"
#include "controls/markdown_text_input.h"
#include "controls/markdown_view.h"
#include "controls/title_input_widget.h"
#include "pages/goods/goods_info_controller.h"
#include "pages/goods/goods_info_page.h"
#include "pages/goods/prod_awe_controller.h"
#include "pages/goods/prod_awe_page.h"
#include "pages/goods/prod_base_page.h"
#include "pages/goods/prod_grid_model.h"
#include "pages/goods/prod_grid_view.h"
#include "pages/goods/prod_index_controller.h"
#include "pages/goods/prod_index_page.h"
#include "pages/goods/prod_item_pic_widget.h"
#include "pages/goods/prod_pub_controller.h"
#include "pages/goods/prod_pub_page.h"
#include "services/net_access.h"
#include "services/session.h"
#include "ui/app_theme.h"
#include "utils/image_load.h"
#include "utils/time_util.h"

#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QtTest>

using namespace test_pictures;

class TestGoodsE2e : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TestEnv> m_env;
    // Supplies the queued picture paths to the app's file pickers, one entry for each pick.
    std::unique_ptr<RecordingFileDialogs> m_dialogs;
    QTemporaryDir m_dir;

    // When code is given, it receives the server's reply code, or -1 when there was no reply; for
    // example, 4 for a deleted project.
    qshop::GoodsInfo fetch(qint64 id, qint64 *code = nullptr)
    {
        qshop::IDReq req;
        req.set_id(id);
        const auto reply = runAwait(QelGoods::to().getGoods(req));
        if (code)
            *code = reply ? reply->code() : -1;
        return reply && reply->code() == 0 ? reply->data() : qshop::GoodsInfo();
    }
    // Loads the picture through ImageLoad, waiting up to 20 s, then fetches the same path directly
    // and returns the body only on HTTP 200, so callers compare against the stored bytes.
    QByteArray download(const QString &url)
    {
        QByteArray out;
        bool done = false;
        ImageLoad *job = ImageLoad::network(url, false, {}, nullptr);
        connect(job, &ImageLoad::loaded, this, [&](const QImage &) { done = true; });
        connect(job, &ImageLoad::failed, this, [&](const QString &) { done = true; });
        job->start();
        if (!QTest::qWaitFor([&] { return done; }, 20000))
            qWarning("the picture did not load within 20 s");
        // The lambdas capture locals by reference, so the job is deleted before they go out of
        // scope.
        delete job;
        const HttpResult r = devHttp(*m_server, "GET", pathOf(url));
        return r.status == 200 ? r.body : QByteArray();
    }
    QString writePicture(const QString &name, QSize size)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(jpeg(positional(size)));
        return path;
    }
    // A project of the merchant made for one test, as the list's "new" button would.
    qint64 addProject(const std::string &alias)
    {
        qshop::GoodsInfo g;
        g.set_tp(3);
        g.set_act(1);
        g.set_sid(1);
        g.set_shop("仁心大药房");
        g.set_alias(alias);
        g.set_tags("康复,器械");
        g.set_intro("上门评估");
        g.set_body("## 说明");
        // An empty carousel list; the carousel test later checks that the banner gains a .jpg
        // entry.
        g.set_banner("[]");
        g.set_stock(100);
        g.set_quota(1);
        const auto reply = runAwait(QelGoods::to().addGoods(g));
        return reply && reply->code() == 0 ? QString::fromStdString(reply->data()).toLongLong() : 0;
    }

private slots:
    void initTestCase()
    {
        AppTheme::instance().apply(AppTheme::light());
        // The network cache goes under m_dir, set before any picture is loaded.
        NetAccess::setCacheDirectory(m_dir.filePath(QStringLiteral("cache")));
        m_server = std::make_unique<DevServer>(true);
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        renewEnv(m_env, *m_server);
        m_dialogs = std::make_unique<RecordingFileDialogs>();
        quser::Profile profile;
        QString token;
        const QString problem = devSignInAs(*m_env, *m_server, QStringLiteral("merchant_staff"), &profile, &token);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        runTask(Session::to().login(profile, token));
        qshop::ShopInfo shop;
        shop.set_id(1);
        shop.set_alias("仁心大药房");
        runTask(Session::to().setShop(shop));
        // Pages check rights through allowed(), so the test waits until the ACL has arrived.
        QTRY_VERIFY(!Session::to().acl().isEmpty());
    }
    void cleanupTestCase()
    {
        m_dialogs.reset();
        m_env.reset();
        m_server.reset();
    }

    void createFindEditDelete()
    {
        // The merchant's projects, newest first, covers included.
        auto list = std::make_unique<ProdIndexPage>();
        list->resize(1400, 800);
        list->show();
        ProdIndexController *index = list->indexController();
        // The list loads asynchronously; each item must belong to shop 1's alias.
        QTRY_VERIFY_WITH_TIMEOUT(!index->items.isEmpty(), 20000);
        for (const auto &g : index->items)
            QCOMPARE(g.shop(), std::string("仁心大药房"));
        const int before = index->items.size();
        // Allows one card without a kept cover; with 10 items, it waits for at least 9 covers.
        QTRY_VERIFY_WITH_TIMEOUT(list->cards()->coversKept() >= before - 1, 20000);
        saveShot(list.get(), "goods-e2e-list");

        // A new physical-goods project with a cover, delivered by pick-up at an address.
        auto editor = std::make_unique<GoodsInfoPage>(QStringLiteral("0"), QStringLiteral("3"));
        editor->resize(1560, 900);
        editor->show();
        GoodsInfoController *c = editor->infoController();
        QTRY_COMPARE(c->prod.tp(), 3);
        QCOMPARE(c->prod.sid(), 1);
        ProdBasePage *base = editor->basePage();
        QVERIFY(base->allowed());
        // The queued path is returned by the picker inside onChangLogo, and nextResult supplies
        // the cropped bytes, so the stored cover must equal cropped, not the 1200x900 original.
        m_dialogs->pictures.push_back([&] {
            const QString path = m_dir.filePath(QStringLiteral("cover.jpg"));
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(jpeg(positional(QSize(1200, 900))));
            return path;
        }());
        const QByteArray cropped = jpeg(positional(QSize(600, 600)));
        m_env->navigation.nextResult = cropped;
        // After this call cover.isPicked() must hold; the upload itself happens on save.
        runTask(c->onChangLogo());
        QVERIFY(c->cover.isPicked());
        base->nameInput()->setText(QStringLiteral("社区助听器试戴"));
        base->tagsInput()->setText(QStringLiteral("助听器,试戴,老年人"));
        base->introInput()->setText(QStringLiteral("免费试戴两周"));
        c->onSelectAct(3);
        c->onSelectExp(1);
        base->addrInput()->setText(QStringLiteral("上海市浦东新区张杨路1888号"));
        base->bodyInput()->setText(QStringLiteral("## 试戴说明\n\n到店验配, **两周内**归还。"));
        runTask(c->onSave());
        QTRY_VERIFY(!m_env->loading.texts("success").isEmpty());
        QVERIFY2(m_env->loading.texts("error").isEmpty(), qPrintable(m_env->loading.lastText("error")));
        // createdId is set by the save of a new project.
        const qint64 id = c->createdId;
        QVERIFY(id > 0);
        const qshop::GoodsInfo made = fetch(id);
        QCOMPARE(made.alias(), std::string("社区助听器试戴"));
        QCOMPARE(made.tp(), 3);
        QCOMPARE(made.act(), 3);
        QCOMPARE(made.exp(), 1);
        QCOMPARE(made.sid(), 1);
        // A new project starts with stat 0; going online later gives stat 1.
        QCOMPARE(made.stat(), 0);
        QCOMPARE(made.addr(), std::string("上海市浦东新区张杨路1888号"));
        // The cover is stored under a URL derived from the project id.
        QCOMPARE(download(LogoInfo(QelOss::goods, id).url()), cropped);

        // The open list was reloaded and shows it first; a search finds it alone.
        QTRY_VERIFY_WITH_TIMEOUT(!index->items.isEmpty() && index->items.first().id() == id, 20000);
        QLineEdit *box = list->keywordBox()->lineEdit();
        QTest::keyClicks(box, "ABC");
        box->clear();
        box->insert(QStringLiteral("助听器"));
        // The search is done once exactly one item, the new project, is left.
        QTRY_VERIFY_WITH_TIMEOUT(index->items.size() == 1 && index->items.first().id() == id, 20000);
        // tagsText turns "a,b,c" into "a | b | c".
        QCOMPARE(ProdGridModel::tagsText(QString::fromStdString(index->items.first().tags())),
                 QStringLiteral("助听器 | 试戴 | 老年人"));
        editor.reset();

        // Opened again: the saved data, a description picture added and inserted, an edit saved.
        editor = std::make_unique<GoodsInfoPage>(QString::number(id), QString());
        editor->resize(1560, 900);
        editor->show();
        c = editor->infoController();
        base = editor->basePage();
        QTRY_VERIFY_WITH_TIMEOUT(c->prod.id() == id, 20000);
        QTRY_COMPARE(base->nameInput()->text(), QStringLiteral("社区助听器试戴"));
        // An existing project's editor has five tab buttons.
        QCOMPARE(editor->tabButtons().size(), 5);
        m_dialogs->pictures.push_back([&] {
            const QString path = m_dir.filePath(QStringLiteral("body.jpg"));
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(jpeg(positional(QSize(640, 480))));
            return path;
        }());
        // Any error or toast raised while adding the picture is reported with its text.
        runTask(c->onAddPic());
        QVERIFY2(m_env->loading.texts("error").isEmpty(), qPrintable(m_env->loading.lastText("error")));
        QVERIFY2(m_env->loading.texts("toast").isEmpty(), qPrintable(m_env->loading.lastText("toast")));
        QTRY_COMPARE_WITH_TIMEOUT(c->listBodyPic.size(), 1, 20000);
        // Body picture names begin with the project id and a dash: for id 57, "57-...".
        QVERIFY(c->listBodyPic.first().startsWith(QString::number(id) + QLatin1Char('-')));
        QCOMPARE(c->selectedBodyPic, c->listBodyPic.first());
        c->onInsertPic();
        base->tagsInput()->setText(QStringLiteral("助听器,试戴"));
        runTask(c->onSave());
        const qshop::GoodsInfo edited = fetch(id);
        QCOMPARE(edited.tags(), std::string("助听器,试戴"));
        // onInsertPic put the selected picture into the body as a Markdown image, so the saved
        // body ends with its URL followed by ')'.
        QVERIFY(QString::fromStdString(edited.body()).endsWith(LogoInfo(QelOss::ban, 0, false, c->listBodyPic.first()).url() + QLatin1Char(')')));
        QTRY_VERIFY_WITH_TIMEOUT(base->previewView()->picturesLoading() == 0, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(base->bodyPicView()->state(), AvatarWidget::State::shown, 20000);
        // Once the pictures are loaded, the preview must need no horizontal scrolling.
        QTRY_COMPARE(base->previewView()->horizontalScrollBar()->maximum(), 0);
        saveShot(editor.get(), "goods-e2e-editor");

        // Deleted: gone from the backend and from the list.
        m_env->loading.events.clear();
        runTask(c->onDelProd());
        QTRY_VERIFY(!m_env->loading.texts("success").isEmpty());
        qint64 code = 0;
        fetch(id, &code);
        // GetGoods answers code 4 for a deleted project.
        QCOMPARE(code, 4);
        // After deleting, the editor goes back.
        QCOMPARE(m_env->navigation.moves.last().op, QStringLiteral("back"));
        QTRY_VERIFY_WITH_TIMEOUT(std::none_of(index->items.cbegin(), index->items.cend(),
                                              [id](const qshop::GoodsItem &g) { return g.id() == id; }),
                                 20000);
    }

    // A new project's cover picked only after its first save lands under the id it got.
    void coverPickedAfterTheFirstSave()
    {
        // Type "2" opens a new project of that type.
        auto editor = std::make_unique<GoodsInfoPage>(QStringLiteral("0"), QStringLiteral("2"));
        editor->resize(1560, 900);
        editor->show();
        GoodsInfoController *c = editor->infoController();
        QTRY_COMPARE(c->prod.tp(), 2);
        // Delete is hidden until the project has an id and shows after the first save.
        QVERIFY(!editor->basePage()->deleteButton()->isVisible());
        editor->basePage()->nameInput()->setText(QStringLiteral("居家康复评估"));
        m_env->loading.events.clear();
        runTask(c->onSave());
        QTRY_VERIFY(!m_env->loading.texts("success").isEmpty());
        const qint64 id = c->createdId;
        QVERIFY(id > 0);
        QVERIFY(editor->basePage()->deleteButton()->isVisible());

        m_dialogs->pictures.push_back(writePicture(QStringLiteral("late-cover.jpg"), QSize(900, 900)));
        const QByteArray cropped = jpeg(positional(QSize(600, 600)));
        m_env->navigation.nextResult = cropped;
        runTask(c->onChangLogo());
        QVERIFY(c->cover.isPicked());
        m_env->loading.events.clear();
        runTask(c->onSave());
        QTRY_VERIFY(!m_env->loading.texts("success").isEmpty());
        QVERIFY2(m_env->loading.texts("error").isEmpty(), qPrintable(m_env->loading.lastText("error")));
        QCOMPARE(download(LogoInfo(QelOss::goods, id).url()), cropped);
        // Nothing may be stored under the id-0 cover path, which an unsaved project would use.
        QCOMPARE(devHttp(*m_server, "GET", pathOf(LogoInfo(QelOss::goods, 0).url())).status, 404);
        // Removes the project it made; the outcome is not checked.
        runTask(c->onDelProd());
    }

    // One editor, its tabs saved one after another: the questionnaire and then the basic data;
    // stock, quota and term and then the basic data; the basic data (with the carousel) and then
    // the publishing fields. Each save keeps what the others stored. Going online keeps a stock
    // typed and not saved.
    void tabsKeepEachOthersSaves()
    {
        const qint64 id = addProject("助行器租用");
        QVERIFY(id > 0);
        auto editor = std::make_unique<GoodsInfoPage>(QString::number(id), QString());
        editor->resize(1560, 900);
        editor->show();
        GoodsInfoController *c = editor->infoController();
        ProdBasePage *base = editor->basePage();
        QTRY_VERIFY_WITH_TIMEOUT(c->prod.id() == id, 20000);
        // Clears events, runs the save task, waits for either success or error, and fails with the
        // error text; clearing first keeps an older success from ending the wait.
        const auto saved = [this](const auto &save) {
            m_env->loading.events.clear();
            runTask(save());
            QTRY_VERIFY(!m_env->loading.texts("success").isEmpty() || !m_env->loading.texts("error").isEmpty());
            QVERIFY2(m_env->loading.texts("error").isEmpty(), qPrintable(m_env->loading.lastText("error")));
        };

        // The questionnaire, then the basic data.
        c->onTabTap(1);
        auto *awe = editor->findChild<ProdAwePage *>();
        QTRY_VERIFY_WITH_TIMEOUT(awe->aweController()->readOk, 20000);
        // The added text question carries a default title, so the stored spec must contain it.
        awe->aweController()->onAddQuest(kAweText);
        saved([&] { return awe->aweController()->onSaveDue(); });
        const std::string spec = fetch(id).spec();
        QVERIFY(QString::fromStdString(spec).contains(QStringLiteral("问题题目")));
        c->onTabTap(0);
        base->tagsInput()->setText(QStringLiteral("康复,器械,租用"));
        saved([&] { return c->onSave(); });
        // Saving the basic data must leave the stored questionnaire unchanged.
        QCOMPARE(fetch(id).spec(), spec);
        QCOMPARE(fetch(id).tags(), std::string("康复,器械,租用"));

        // Stock, quota and term, then the basic data.
        c->onTabTap(2);
        auto *pub = editor->findChild<ProdPubPage *>();
        ProdPubController *p = pub->pubController();
        QTRY_VERIFY_WITH_TIMEOUT(p->loaded, 20000);
        pub->stockInput()->setText(QStringLiteral("777"));
        pub->quotaInput()->setText(QStringLiteral("2"));
        p->onPickDate(QDate(2027, 9, 1));
        // The term is expected to be the stamp of the picked day at 00:00 local time.
        const qint64 term = TimeUtil::getStamp(QDateTime(QDate(2027, 9, 1), QTime(0, 0)));
        saved([&] { return p->onSave(); });
        c->onTabTap(0);
        base->introInput()->setText(QStringLiteral("上门评估, 按月租用"));
        saved([&] { return c->onSave(); });
        qshop::GoodsInfo now = fetch(id);
        QCOMPARE(now.stock(), 777);
        QCOMPARE(now.quota(), 2);
        QCOMPARE(now.term(), term);
        QCOMPARE(now.intro(), std::string("上门评估, 按月租用"));
        QCOMPARE(now.spec(), spec);

        // The basic data with a carousel picture, then the publishing fields.
        base->nameInput()->setText(QStringLiteral("助行器按月租用"));
        base->bodyInput()->setText(QStringLiteral("## 租用说明\n\n押金可退。"));
        LogoInfo picked(QelOss::ban, 0, false);
        QVERIFY(picked.pickFile(writePicture(QStringLiteral("carousel.jpg"), QSize(750, 420))));
        // A picked carousel picture goes into the carousel list and is uploaded on save.
        c->carousel.logos << picked;
        saved([&] { return c->onSave(); });
        const std::string banner = fetch(id).banner();
        QVERIFY(QString::fromStdString(banner).contains(QStringLiteral(".jpg")));
        c->onTabTap(2);
        pub->stockInput()->setText(QStringLiteral("650"));
        // Saving the publishing fields must keep the name, body, banner, tags and questionnaire
        // saved by the other tabs.
        saved([&] { return p->onSave(); });
        now = fetch(id);
        QCOMPARE(now.stock(), 650);
        QCOMPARE(now.alias(), std::string("助行器按月租用"));
        QCOMPARE(now.body(), std::string("## 租用说明\n\n押金可退。"));
        QCOMPARE(now.banner(), banner);
        QCOMPARE(now.tags(), std::string("康复,器械,租用"));
        QCOMPARE(now.spec(), spec);

        // "上线" with a stock typed and not saved: the stock stays, and saving stores it.
        QTRY_VERIFY_WITH_TIMEOUT(pub->onlineButton()->isVisible(), 20000);
        // The stock is typed but not saved before going online; it must stay in the field and
        // still count as unsaved.
        pub->stockInput()->setText(QStringLiteral("640"));
        QTest::mouseClick(pub->onlineButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(pub->offlineButton()->isVisible(), 20000);
        QCOMPARE(pub->stockInput()->text(), QStringLiteral("640"));
        QVERIFY(p->hasUnsavedChanges());
        saved([&] { return p->onSave(); });
        now = fetch(id);
        QCOMPARE(now.stat(), 1);
        QCOMPARE(now.stock(), 640);
        QCOMPARE(now.alias(), std::string("助行器按月租用"));
        saveShot(editor.get(), "goods-e2e-tabs-saved");
    }

    // Staff of another merchant may read the project but not change it.
    void otherMerchantsProjectIsRefused()
    {
        // Project 4 belongs to another merchant, checked below through its sid.
        auto editor = std::make_unique<GoodsInfoPage>(QStringLiteral("4"), QString());
        editor->show();
        GoodsInfoController *c = editor->infoController();
        QTRY_VERIFY_WITH_TIMEOUT(c->prod.id() == 4, 20000);
        QVERIFY(c->prod.sid() != 1);
        m_env->loading.events.clear();
        runTask(c->onSave());
        // The refusal shows up as an error with a fixed prefix, and no success is recorded.
        QTRY_VERIFY(!m_env->loading.texts("error").isEmpty());
        QVERIFY2(m_env->loading.lastText("error").startsWith(QStringLiteral("商品保存失败:")),
                 qPrintable(m_env->loading.lastText("error")));
        QVERIFY(m_env->loading.texts("success").isEmpty());
    }

    // SetGoods carries the whole record; a field that differs from what is stored needs the
    // right of the part it belongs to. Platform staff (project basics and publishing, not the
    // questionnaire) may change the name, not the questionnaire.
    void setGoodsTakesOnlyTheFieldsOfTheCallersRights()
    {
        const qint64 id = addProject("轮椅租用");
        QVERIFY(id > 0);
        quser::Profile profile;
        QString token;
        // Switches the session to platform staff; Qt Test runs slots in declaration order, so no
        // later test runs with this session.
        const QString problem = devSignInAs(*m_env, *m_server, QStringLiteral("platform_staff"), &profile, &token);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        runTask(Session::to().login(profile, token));
        qshop::GoodsInfo g = fetch(id);
        // Only the questionnaire differs from what is stored, so the call is refused with code 3
        // and the spec stays empty.
        g.set_spec(R"([{"id":"1","tp":0,"awes":[]}])");
        auto refused = runAwait(QelGoods::to().setGoods(g));
        QVERIFY(refused);
        QCOMPARE(refused->code(), 3);
        QVERIFY(fetch(id).spec().empty());
        // Fetched again so the record holds the stored spec; only the name and stock differ, and
        // both are accepted.
        g = fetch(id);
        g.set_alias("轮椅按月租用");
        g.set_stock(20);
        auto accepted = runAwait(QelGoods::to().setGoods(g));
        QVERIFY(accepted);
        QCOMPARE(accepted->code(), 0);
        QCOMPARE(fetch(id).alias(), std::string("轮椅按月租用"));
        QCOMPARE(fetch(id).stock(), 20);
    }
};

QEL_TEST_MAIN(TestGoodsE2e)
#include "tst_goods_e2e.moc"
