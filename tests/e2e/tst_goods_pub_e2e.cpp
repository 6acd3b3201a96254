// The project editor's publishing and feedback tabs end to end against qel-devserver, as the
// merchant's staff: an online project of the demo taken offline and online again, each state read
// back by a fresh editor; stock and quota saved and read back; its reviews with their pictures.
#include "support/devserver_fixture.h"
#include "support/screenshot.h"
#include "support/test_env.h"

#include "api/qel_shop.h"
#include "controls/button_flat_widget.h"
#include "controls/button_widget.h"
#include "controls/title_input_widget.h"
#include "pages/goods/goods_info_page.h"
#include "pages/goods/prod_pub_controller.h"
#include "pages/goods/prod_pub_page.h"
#include "pages/goods/prod_star_controller.h"
#include "pages/goods/prod_star_model.h"
#include "pages/goods/prod_star_page.h"
#include "services/net_access.h"
#include "services/session.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"

#include <QtTest>

class TestGoodsPubE2e : public QObject {
    Q_OBJECT
private:
    // Started once in initTestCase; cleanupTestCase releases m_env before this server, which
    // renewEnv built it from.
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TestEnv> m_env;
    // A new temporary folder each run, used only for the network cache directory, so no cached
    // reply carries over from another run.
    QTemporaryDir m_dir;

    // An online project of the merchant that has reviews.
    qint64 reviewedProject()
    {
        // The first page, of up to 50 goods, of merchant id 1, which is the same shop that
        // initTestCase sets on the session.
        qshop::KeyPageReq req;
        req.set_id(1);
        req.set_page(1);
        req.set_pagesize(50);
        const auto reply = runAwait(QelGoods::to().goodsShop(req));
        // A failed call or a nonzero code gives 0, and the callers' QVERIFY(id > 0) then fails the
        // test.
        if (!reply || reply->code() != 0)
            return 0;
        // Goods are probed in the order returned. The first with stat 1 whose first page of stars
        // (tp 4) is non-empty wins. offlineAndOnline leaves that project with stat online again,
        // so reviews, which runs after it, finds the same id.
        for (const auto &g : reply->data()) {
            if (g.stat() != 1)
                continue;
            qshop::KeyPageReq ask;
            ask.set_id(g.id());
            ask.set_tp(4);
            ask.set_page(1);
            const auto found = runAwait(QelStar::to().getStars(ask));
            if (found && found->code() == 0 && found->data_size() > 0)
                return g.id();
        }
        // Only those first 50 goods are probed, so a reviewed project beyond them gives 0.
        return 0;
    }
    // The editor of project id on tab index, its tab loaded.
    std::unique_ptr<GoodsInfoPage> openTab(qint64 id, int index)
    {
        auto editor = std::make_unique<GoodsInfoPage>(QString::number(id), QString());
        // A fixed size keeps saved screenshots comparable between runs.
        editor->resize(1400, 820);
        editor->show();
        // Clicking the tab button starts loading the tab. Nothing here waits for it, so callers
        // poll the tab's controller before reading anything.
        QTest::mouseClick(editor->tabButtons().at(index), Qt::LeftButton);
        return editor;
    }

private slots:
    void initTestCase()
    {
        AppTheme::instance().apply(AppTheme::light());
        // The cache must be set before any request goes out.
        NetAccess::setCacheDirectory(m_dir.filePath(QStringLiteral("cache")));
        m_server = std::make_unique<DevServer>(true);
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        renewEnv(m_env, *m_server);
        quser::Profile profile;
        QString token;
        // Signs in as merchant_staff and hands back the profile and token for Session. A non-empty
        // return is the error text.
        const QString problem = devSignInAs(*m_env, *m_server, QStringLiteral("merchant_staff"), &profile, &token);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        runTask(Session::to().login(profile, token));
        qshop::ShopInfo shop;
        shop.set_id(1);
        shop.set_alias("仁心大药房");
        runTask(Session::to().setShop(shop));
        // Rights arrive after setShop. The publishing page's allowed() is checked later, so this
        // waits until the ACL is filled.
        QTRY_VERIFY(!Session::to().acl().isEmpty());
        AppSettings s = AppSettings::current();
        // A fixed checkinMarker is written into the current settings before any editor opens.
        s.checkinMarker = QStringLiteral("5A17C0DE5A17C0DE5A17C0DE5A17C0DE");
        AppSettings::setCurrent(s);
    }
    void cleanupTestCase()
    {
        m_env.reset();
        m_server.reset();
    }

    void offlineAndOnline()
    {
        const qint64 id = reviewedProject();
        QVERIFY(id > 0);
        {
            // Each block owns its editor. It is destroyed at the closing brace, so the next block
            // reads only what the backend stored.
            auto editor = openTab(id, 2);
            auto *pub = editor->findChild<ProdPubPage *>();
            QVERIFY(pub && pub->allowed());
            // Backend round trips get 20 s. The flag, not the click, marks the tab as loaded.
            QTRY_VERIFY_WITH_TIMEOUT(pub->pubController()->loaded, 20000);
            QVERIFY(pub->offlineButton()->isVisible());
            QVERIFY(pub->appBar()->title().startsWith(QStringLiteral("当前状态：上线")));
            saveShot(editor.get(), QStringLiteral("goods-pub-e2e-online"));
            // Success shows as the online button appearing. An empty toast list means no failure
            // message was raised along the way.
            QTest::mouseClick(pub->offlineButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(pub->onlineButton()->isVisible(), 20000);
            QVERIFY(m_env->loading.texts("toast").isEmpty());
        }
        {
            // A fresh editor reads the state from the backend.
            auto editor = openTab(id, 2);
            auto *pub = editor->findChild<ProdPubPage *>();
            QTRY_VERIFY_WITH_TIMEOUT(pub->pubController()->loaded, 20000);
            // The offline state read back matches kOffline, and the title and buttons agree with
            // it.
            QCOMPARE(pub->pubController()->prod.stat(), ProdPubController::kOffline);
            QVERIFY(pub->appBar()->title().startsWith(QStringLiteral("当前状态：下线")));
            QVERIFY(pub->onlineButton()->isVisible());

            // Stock and quota while offline.
            pub->stockInput()->setText(QStringLiteral("888"));
            // The text is set directly rather than typed. Save then waits for a success entry
            // before going online.
            pub->quotaInput()->setText(QStringLiteral("3"));
            QTest::mouseClick(pub->saveButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!m_env->loading.texts("success").isEmpty(), 20000);

            // Going online again leaves the project as reviews expects to find it.
            QTest::mouseClick(pub->onlineButton(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(pub->offlineButton()->isVisible(), 20000);
            saveShot(editor.get(), QStringLiteral("goods-pub-e2e-saved"));
        }
        {
            auto editor = openTab(id, 2);
            auto *pub = editor->findChild<ProdPubPage *>();
            QTRY_VERIFY_WITH_TIMEOUT(pub->pubController()->loaded, 20000);
            QCOMPARE(pub->pubController()->prod.stat(), ProdPubController::kOnline);
            // Stock and quota saved while offline must survive the switch back online and a fresh
            // load.
            QCOMPARE(pub->stockInput()->text(), QStringLiteral("888"));
            QCOMPARE(pub->quotaInput()->text(), QStringLiteral("3"));
            // The QR address is built on the dev server's public URL.
            QVERIFY(pub->pubController()->qrCode1.startsWith(m_server->publicUrl()));
        }
    }

    void reviews()
    {
        const qint64 id = reviewedProject();
        QVERIFY(id > 0);
        // Tab 4 holds the ProdStarPage; it is looked up among the editor's children.
        auto editor = openTab(id, 4);
        auto *stars = editor->findChild<ProdStarPage *>();
        QVERIFY(stars);
        ProdStarController *c = stars->starController();
        // The first wait ends when the list fills or the footer reports noMore. The second then
        // requires at least one review.
        QTRY_VERIFY_WITH_TIMEOUT(c->refreshCtrl()->footer() == RefreshController::Footer::noMore || !c->stars.isEmpty(),
                                 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!c->stars.isEmpty(), 20000);
        // Every loaded review belongs to this project.
        for (const auto &s : c->stars)
            QCOMPARE(s.oid(), id);
        // Every picture a review names is served at its public address.
        int pictures = 0;
        for (const auto &s : c->stars)
            for (const QString &url : ProdStarController::bannerUrls(QString::fromStdString(s.banner()))) {
                QVERIFY(url.startsWith(m_server->publicUrl() + QStringLiteral("/qelstar/")));
                const HttpResult r = devHttp(*m_server, "GET", pathOf(url));
                QCOMPARE(r.status, 200);
                ++pictures;
            }
        qInfo("%d reviews, %d pictures", int(c->stars.size()), pictures);
        // Gives the pictures time to load before the screenshot.
        QTest::qWait(1500);
        saveShot(editor.get(), QStringLiteral("goods-star-e2e"));

        // Delete the first one: gone after the reload.
        const qint64 gone = c->stars.first().id();
        const int before = c->stars.size();
        // After onDel completes, the reload is awaited until exactly one review fewer remains. The
        // deleted id must then be absent.
        runTask(c->onDel(gone));
        QTRY_VERIFY_WITH_TIMEOUT(c->stars.size() == before - 1, 20000);
        for (const auto &s : c->stars)
            QVERIFY(s.id() != gone);
    }
};

QEL_TEST_MAIN(TestGoodsPubE2e)
#include "tst_goods_pub_e2e.moc"
