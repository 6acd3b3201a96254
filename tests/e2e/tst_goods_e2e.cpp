// The projects section end to end against qel-devserver, as the merchant's staff: the list of the
// merchant's projects, a new physical-goods project with a cover saved and found by keyword, its
// description picture, an edit read back, and the project deleted.
#include "support/devserver_fixture.h"
#include "support/recording_dialogs.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "support/test_pictures.h"

#include "api/qel_cata.h"
#include "api/qel_shop.h"
#include "controls/avatar_widget.h"
#include "controls/input_widget.h"
#include "controls/markdown_text_input.h"
#include "controls/markdown_view.h"
#include "controls/title_input_widget.h"
#include "pages/goods/goods_info_controller.h"
#include "pages/goods/goods_info_page.h"
#include "pages/goods/prod_base_page.h"
#include "pages/goods/prod_grid_model.h"
#include "pages/goods/prod_grid_view.h"
#include "pages/goods/prod_index_controller.h"
#include "pages/goods/prod_index_page.h"
#include "pages/goods/prod_item_pic_widget.h"
#include "services/net_access.h"
#include "services/session.h"
#include "ui/app_theme.h"
#include "utils/image_load.h"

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
    std::unique_ptr<RecordingFileDialogs> m_dialogs;
    QTemporaryDir m_dir;

    qshop::GoodsInfo fetch(qint64 id, qint64 *code = nullptr)
    {
        qshop::IDReq req;
        req.set_id(id);
        const auto reply = runAwait(QelGoods::to().getGoods(req));
        if (code)
            *code = reply ? reply->code() : -1;
        return reply && reply->code() == 0 ? reply->data() : qshop::GoodsInfo();
    }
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
        delete job;
        const HttpResult r = devHttp(*m_server, "GET", pathOf(url));
        return r.status == 200 ? r.body : QByteArray();
    }

private slots:
    void initTestCase()
    {
        AppTheme::instance().apply(AppTheme::light());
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
        QTRY_VERIFY_WITH_TIMEOUT(!index->items.isEmpty(), 20000);
        for (const auto &g : index->items)
            QCOMPARE(g.shop(), std::string("仁心大药房"));
        const int before = index->items.size();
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
        m_dialogs->pictures.push_back([&] {
            const QString path = m_dir.filePath(QStringLiteral("cover.jpg"));
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(jpeg(positional(QSize(1200, 900))));
            return path;
        }());
        const QByteArray cropped = jpeg(positional(QSize(600, 600)));
        m_env->navigation.nextResult = cropped;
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
        const qint64 id = c->createdId;
        QVERIFY(id > 0);
        const qshop::GoodsInfo made = fetch(id);
        QCOMPARE(made.alias(), std::string("社区助听器试戴"));
        QCOMPARE(made.tp(), 3);
        QCOMPARE(made.act(), 3);
        QCOMPARE(made.exp(), 1);
        QCOMPARE(made.sid(), 1);
        QCOMPARE(made.stat(), 0);
        QCOMPARE(made.addr(), std::string("上海市浦东新区张杨路1888号"));
        QCOMPARE(download(LogoInfo(QelOss::goods, id).url()), cropped);

        // The open list was reloaded and shows it first; a search finds it alone.
        QTRY_VERIFY_WITH_TIMEOUT(!index->items.isEmpty() && index->items.first().id() == id, 20000);
        QLineEdit *box = list->keywordBox()->lineEdit();
        QTest::keyClicks(box, "ABC");
        box->clear();
        box->insert(QStringLiteral("助听器"));
        QTRY_VERIFY_WITH_TIMEOUT(index->items.size() == 1 && index->items.first().id() == id, 20000);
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
        QCOMPARE(editor->tabButtons().size(), 5);
        m_dialogs->pictures.push_back([&] {
            const QString path = m_dir.filePath(QStringLiteral("body.jpg"));
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(jpeg(positional(QSize(640, 480))));
            return path;
        }());
        runTask(c->onAddPic());
        QVERIFY2(m_env->loading.texts("error").isEmpty(), qPrintable(m_env->loading.lastText("error")));
        QVERIFY2(m_env->loading.texts("toast").isEmpty(), qPrintable(m_env->loading.lastText("toast")));
        QTRY_COMPARE_WITH_TIMEOUT(c->listBodyPic.size(), 1, 20000);
        QVERIFY(c->listBodyPic.first().startsWith(QString::number(id) + QLatin1Char('-')));
        QCOMPARE(c->selectedBodyPic, c->listBodyPic.first());
        c->onInsertPic();
        base->tagsInput()->setText(QStringLiteral("助听器,试戴"));
        runTask(c->onSave());
        const qshop::GoodsInfo edited = fetch(id);
        QCOMPARE(edited.tags(), std::string("助听器,试戴"));
        QVERIFY(QString::fromStdString(edited.body()).endsWith(LogoInfo(QelOss::ban, 0, false, c->listBodyPic.first()).url() + QLatin1Char(')')));
        QTRY_VERIFY_WITH_TIMEOUT(base->previewView()->picturesLoading() == 0, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(base->bodyPicView()->state(), AvatarWidget::State::shown, 20000);
        QTRY_COMPARE(base->previewView()->horizontalScrollBar()->maximum(), 0);
        saveShot(editor.get(), "goods-e2e-editor");

        // Deleted: gone from the backend and from the list.
        m_env->loading.events.clear();
        runTask(c->onDelProd());
        QTRY_VERIFY(!m_env->loading.texts("success").isEmpty());
        qint64 code = 0;
        fetch(id, &code);
        QCOMPARE(code, 4);
        QCOMPARE(m_env->navigation.moves.last().op, QStringLiteral("back"));
        QTRY_VERIFY_WITH_TIMEOUT(std::none_of(index->items.cbegin(), index->items.cend(),
                                              [id](const qshop::GoodsItem &g) { return g.id() == id; }),
                                 20000);
    }

    // Staff of another merchant may read the project but not change it.
    void otherMerchantsProjectIsRefused()
    {
        auto editor = std::make_unique<GoodsInfoPage>(QStringLiteral("4"), QString());
        editor->show();
        GoodsInfoController *c = editor->infoController();
        QTRY_VERIFY_WITH_TIMEOUT(c->prod.id() == 4, 20000);
        QVERIFY(c->prod.sid() != 1);
        m_env->loading.events.clear();
        runTask(c->onSave());
        QTRY_VERIFY(!m_env->loading.texts("error").isEmpty());
        QVERIFY2(m_env->loading.lastText("error").startsWith(QStringLiteral("商品保存失败:")),
                 qPrintable(m_env->loading.lastText("error")));
        QVERIFY(m_env->loading.texts("success").isEmpty());
    }
};

QEL_TEST_MAIN(TestGoodsE2e)
#include "tst_goods_e2e.moc"
