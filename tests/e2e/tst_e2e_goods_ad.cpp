// The project editor's promotion tab end to end against qel-devserver, as the merchant's staff:
// a project nominated for a home-page slot with its picture cropped and stored, a third-level
// category added through the dialog, both seen again after a reload, then both taken back.
#include "support/devserver_fixture.h"
#include "support/recording_dialogs.h"
#include "support/screenshot.h"
#include "support/test_env.h"
#include "support/test_pictures.h"

#include "api/qel_cata.h"
#include "api/qel_shop.h"
#include "controls/avatar_widget.h"
#include "controls/button_widget.h"
#include "controls/check_widget.h"
#include "controls/form_dialog.h"
#include "controls/tree_view.h"
#include "pages/goods/goods_info_controller.h"
#include "pages/goods/prod_ad_controller.h"
#include "pages/goods/prod_ad_page.h"
#include "services/net_access.h"
#include "services/session.h"
#include "ui/app_theme.h"
#include "ui/glyph_button.h"

#include <QtTest>

using namespace test_pictures;

class TestE2eGoodsAd : public QObject {
    Q_OBJECT
private:
    // Dev server started once in initTestCase and shared by every test; cleanupTestCase destroys
    // it last, after the environment that talks to it.
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TestEnv> m_env;
    // Queue of paths the file dialog hands back in turn; a path must be pushed before any call
    // that opens the picture dialog.
    std::unique_ptr<RecordingFileDialogs> m_dialogs;
    // Holds the network cache and the pictures the test writes; it is removed with the test
    // object.
    QTemporaryDir m_dir;

    // The project's tags as the backend has them now.
    QList<qcata::TagItem> tagsOf(qint64 project)
    {
        // A missing reply or a non-zero code yields an empty list, which callers then read as a
        // project with no tags.
        qcata::TagReq req;
        req.set_oid(project);
        req.set_otp(4);
        const auto reply = runAwait(QelCata::to().getTags(req));
        QList<qcata::TagItem> out;
        if (reply && reply->code() == 0)
            out = QList<qcata::TagItem>(reply->data().begin(), reply->data().end());
        return out;
    }

    // Members are destroyed in reverse order, so the page, which keeps a raw pointer to the
    // editor, goes before the editor.
    struct Opened {
        std::unique_ptr<GoodsInfoController> editor;
        std::unique_ptr<ProdAdPage> page;
    };
    // Waits up to 20 s for both the category tree and the tag answer; on timeout it only warns, so
    // the caller's own checks are what fail.
    Opened openTab(qint64 project)
    {
        Opened o;
        o.editor = std::make_unique<GoodsInfoController>(QString::number(project), QString());
        o.page = std::make_unique<ProdAdPage>(o.editor.get());
        o.page->resize(900, 1000);
        o.page->show();
        ProdAdController *c = o.page->adController();
        if (!QTest::qWaitFor([c] { return !c->treeCtrl.children.isEmpty() && c->tagsAnswered > 0; }, 20000))
            qWarning("the categories and tags did not load in time");
        return o;
    }

private slots:
    void initTestCase()
    {
        // Theme and cache directory are set before any page or request exists; the dev server,
        // environment, sign-in, session shop and ACL then follow, each needing the one before.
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
        // The ACL fills in after setShop returns, so the test waits for it before any page opens.
        QTRY_VERIFY(!Session::to().acl().isEmpty());
    }
    void cleanupTestCase()
    {
        m_dialogs.reset();
        m_env.reset();
        m_server.reset();
    }

    void nominateAndList()
    {
        // A project of the merchant that is not in the icon-grid slot yet.
        qshop::KeyPageReq list;
        list.set_id(1);
        list.set_page(1);
        list.set_pagesize(50);
        const auto projects = runAwait(QelGoods::to().goodsShop(list));
        QVERIFY(projects && projects->code() == 0 && projects->data_size() > 0);
        // Stays 0 if every project on the first page of 50 already carries the matched tag, and
        // the QVERIFY below then stops the test.
        qint64 project = 0;
        for (const auto &g : projects->data()) {
            const auto tags = tagsOf(g.id());
            if (std::none_of(tags.begin(), tags.end(), [](const auto &t) { return t.tp() == 2 && t.cid() == 20; })) {
                project = g.id();
                break;
            }
        }
        QVERIFY(project > 0);

        Opened tab = openTab(project);
        ProdAdPage *page = tab.page.get();
        ProdAdController *c = page->adController();
        QVERIFY(!c->quick2.on);
        saveShot(page, QStringLiteral("goods-ad-e2e-before"));

        // The icon-grid slot, then its picture at 2:1.
        QTest::mouseClick(page->slotCheck(1), Qt::LeftButton);
        // The slot's tag id is only known once the controller turns the slot on; it is also the
        // key the picture is stored under.
        QTRY_VERIFY_WITH_TIMEOUT(c->quick2.on, 20000);
        const qint64 slotTag = c->quick2.id;
        QVERIFY(page->slotPicture(1)->isVisible());
        // The lambda runs at once, writes a 1200x800 JPEG and queues its path for the picture
        // dialog.
        m_dialogs->pictures.push_back([&] {
            const QString path = m_dir.filePath(QStringLiteral("slot.jpg"));
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(jpeg(positional(QSize(1200, 800))));
            return path;
        }());
        // 1200x600 is the 2:1 crop; it is set as the navigation result, so the stored body must
        // equal these bytes exactly.
        const QByteArray cropped = jpeg(positional(QSize(1200, 600)));
        m_env->navigation.nextResult = cropped;
        runTask(c->onSetQuick2Pic());
        QVERIFY2(m_env->loading.texts("error").isEmpty(), qPrintable(m_env->loading.lastText("error")));
        // The picture's address is derived from the slot tag id, so the stored file can be fetched
        // straight from the server.
        const HttpResult stored = devHttp(*m_server, "GET", pathOf(LogoInfo(QelOss::tag, slotTag).url()));
        QCOMPARE(stored.status, 200);
        QCOMPARE(stored.body, cropped);

        // A third-level category the project is not listed in yet, through the dialog.
        QSet<qint64> listed;
        // Category ids the project is already listed in, so the chosen leaf is one that adding
        // will actually create.
        for (const auto &t : c->cataAd)
            listed.insert(t.cid());
        QString rootKey, midKey, leafKey, leafLabel;
        // Walks root, middle and leaf levels; the leafKey.isEmpty() guard keeps the first unlisted
        // leaf along with its two ancestors.
        for (const Node &root : c->treeCtrl.children)
            for (const Node &mid : root.children)
                for (const Node &leaf : mid.children)
                    if (leafKey.isEmpty() && !listed.contains(leaf.key.toLongLong())) {
                        rootKey = root.key;
                        midKey = mid.key;
                        leafKey = leaf.key;
                        leafLabel = leaf.label;
                    }
        QVERIFY(!leafKey.isEmpty());
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QTRY_VERIFY(page->cataDialog() && page->cataDialog()->isVisible());
        TreeView *tree = page->cataTree();
        // Clicking a label expands that node; skipping animations lets the rows beneath it get
        // their final rectangles before the next click.
        for (const QString &key : {rootKey, midKey}) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->labelRect(key).center());
            tree->skipAnimations();
            QTRY_VERIFY(!tree->labelRect(key).isEmpty());
        }
        QTRY_VERIFY(!tree->labelRect(leafKey).isEmpty());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->labelRect(leafKey).center());
        QTRY_VERIFY(c->canAddCata());
        saveShot(page->cataDialog(), QStringLiteral("goods-ad-e2e-dialog"));
        QTest::mouseClick(page->cataDialog()->okButton(), Qt::LeftButton);
        // The new tag arrives from the backend, so the wait ends only when the selected tag's cid
        // matches the leaf.
        QTRY_VERIFY_WITH_TIMEOUT(c->selectedTag() && c->selectedTag()->cid() == leafKey.toLongLong(), 20000);
        const qint64 cataTag = c->selectedTag()->id();
        QCOMPARE(c->selectedTag()->tp(), 0);

        // Read again from the backend: both are there.
        tab = {};
        Opened again = openTab(project);
        ProdAdController *c2 = again.page->adController();
        QTRY_VERIFY_WITH_TIMEOUT(c2->quick2.on, 20000);
        QCOMPARE(c2->quick2.id, slotTag);
        QVERIFY(again.page->slotCheck(1)->value());
        const auto found = std::find_if(c2->cataAd.begin(), c2->cataAd.end(),
                                        [&](const qcata::TagItem &t) { return t.id() == cataTag; });
        QVERIFY(found != c2->cataAd.end());
        QCOMPARE(found->cid(), leafKey.toLongLong());
        QCOMPARE(QString::fromStdString(found->cata()), leafLabel);
        // Checked with retries, because the chips are built only after the tags load.
        const auto hasLeafChip = [&] {
            const QList<ProdAdChip *> chips = again.page->chips();
            return std::any_of(chips.begin(), chips.end(), [&](const ProdAdChip *chip) { return chip->name() == leafLabel; });
        };
        QTRY_VERIFY(hasLeafChip());
        saveShot(again.page.get(), QStringLiteral("goods-ad-e2e-after"));

        // Both taken back: the tags go, and the slot's picture with its tag.
        QTest::mouseClick(again.page->slotCheck(1), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!c2->quick2.on, 20000);
        // The delete call takes a position in cataAd, not a tag id, so the index is looked up
        // first.
        int index = -1;
        for (int i = 0; i < c2->cataAd.size(); ++i)
            if (c2->cataAd[i].id() == cataTag)
                index = i;
        QVERIFY(index >= 0);
        runTask(c2->onDelAd(index));
        // Read from the backend rather than the controller, so neither tag can linger only in the
        // page.
        const auto left = tagsOf(project);
        QVERIFY(std::none_of(left.begin(), left.end(),
                             [&](const auto &t) { return t.id() == slotTag || t.id() == cataTag; }));
        // 404 shows the slot's stored picture went with its tag.
        QCOMPARE(devHttp(*m_server, "GET", pathOf(LogoInfo(QelOss::tag, slotTag).url())).status, 404);
        QVERIFY2(m_env->loading.texts("error").isEmpty(), qPrintable(m_env->loading.lastText("error")));
    }
};

QEL_TEST_MAIN(TestE2eGoodsAd)
#include "tst_e2e_goods_ad.moc"
