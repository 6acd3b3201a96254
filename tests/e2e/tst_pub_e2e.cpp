// The publishing screens' controllers against a seeded qel-devserver: a sub-category added, renamed
// and given an icon, seen in the tree after a reload; category ads and home-page slots online,
// offline and reordered; and the hall right asked by the server.
#include "support/devserver_fixture.h"
#include "support/recording_dialogs.h"
#include "support/test_env.h"
#include "support/test_pictures.h"

#include "pages/pub/ad_slot_controller.h"
#include "pages/pub/cata_controller.h"
#include "services/net_access.h"

#include <QtTest>

namespace {

// Returns the key of the first top-level node whose label matches, or an empty string when none
// does. Callers convert the key with toLongLong, so an empty key becomes 0.
QString rootKey(const CataController &c, const QString &label)
{
    for (const Node &n : c.treeCtrl.children)
        if (n.label == label)
            return n.key;
    return {};
}

// Ids in list order, used to compare orderings.
QList<qint64> idsOf(const QList<qcata::AdItem> &items)
{
    QList<qint64> ids;
    for (const auto &item : items)
        ids << item.id();
    return ids;
}

} // namespace

class TestPubE2e : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TestEnv> m_env;
    QTemporaryDir m_dir;

    // Renews the environment before signing in, so the recorded toasts and errors start empty for
    // each role.
    void signIn(const QString &role)
    {
        renewEnv(m_env, *m_server);
        const QString problem = devSignInAs(*m_env, *m_server, role);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

private slots:
    void initTestCase()
    {
        NetAccess::setCacheDirectory(m_dir.filePath(QStringLiteral("cache")));
        m_server = std::make_unique<DevServer>(true);
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
    }
    // Runs before every test, so withoutTheHallRightNothingChanges signs in again as
    // merchant_staff on top of it.
    void init() { signIn(QStringLiteral("platform_staff")); }
    void cleanupTestCase()
    {
        m_env.reset();
        m_server.reset();
    }

    void addRenameIconAndReload()
    {
        CataController c;
        runTask(c.initCata());
        // The seeded tree has four roots and no unplaced categories.
        QVERIFY(c.unplaced.isEmpty());
        QCOMPARE(c.treeCtrl.children.size(), 4);
        const QString root = rootKey(c, QStringLiteral("医疗服务"));
        QVERIFY(!root.isEmpty());
        // The first-level category has ads of its own.
        runTask(c.onSelectCata(root.toLongLong()));
        QCOMPARE(c.ads.size(), 3);

        // A sub-category under the root, selected at once.
        runTask(c.onAddCata(true));
        QVERIFY2(m_env->loading.texts("toast").isEmpty(), qPrintable(m_env->loading.lastText("toast")));
        const qint64 id = c.cataId;
        QVERIFY(id > 0 && QString::number(id) != root);
        QCOMPARE(c.nameInput, QString("新增节点"));
        QCOMPARE(c.selectedDepth(), 2);
        // The new node's parentid is the root, and it sits at depth 2.
        QCOMPARE(c.cataMap.value(id).parentid(), root.toLongLong());

        // Renamed and given an icon (picked, cropped square), saved at once.
        RecordingFileDialogs dialogs;
        // A 400×300 picture is written to disk so the picture dialog can return its path.
        const QString path = m_dir.filePath(QStringLiteral("icon.jpg"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(test_pictures::jpeg(test_pictures::positional({400, 300})));
        }
        dialogs.pictures.push_back(path);
        const QByteArray square = test_pictures::jpeg(test_pictures::positional({160, 160}));
        // The crop screen's answer is preset to a 160×160 JPEG. The stored icon must therefore
        // come back at 160×160, not at 400×300.
        m_env->navigation.nextResult = square;
        runTask(c.onChangLogo());
        QVERIFY(c.logoChanged);
        // The padded name is stored trimmed, as the reload below shows.
        c.onChangeName(QStringLiteral(" 康复理疗 "));
        // onBan(1) sets the status that is read back as stat 1.
        c.onBan(1);
        runTask(c.onSaveCata());
        // After the save, input must not be left blocked and exactly one success entry must be
        // recorded.
        QVERIFY(m_env->base.verifyInputFree());
        QVERIFY2(m_env->loading.texts("error").isEmpty(), qPrintable(m_env->loading.lastText("error")));
        QCOMPARE(m_env->loading.texts("success").size(), 1);
        // A completed save clears the picked logo.
        QVERIFY(!c.logo.isPicked());

        // A fresh screen finds it in the tree, under its root, with its name, status and icon.
        CataController again;
        runTask(again.initCata());
        const std::optional<Node> root2 = again.treeCtrl.getNode(root);
        QVERIFY(root2);
        // Looked up with root2 as the parent, so finding it proves the new node sits under that
        // root.
        const std::optional<Node> added = again.treeCtrl.getNode(QString::number(id), &*root2);
        QVERIFY(added);
        QCOMPARE(added->label, QString("康复理疗"));
        QCOMPARE(added->data, 2);
        QCOMPARE(again.cataMap.value(id).stat(), 1);
        // The icon's public path comes from LogoInfo for the cata bucket and the new id.
        const HttpResult icon = devHttp(*m_server, "GET", pathOf(LogoInfo(QelOss::cata, id).url()));
        QCOMPARE(icon.status, 200);
        QCOMPARE(QImage::fromData(icon.body).size(), QSize(160, 160));

        // Deleted, its parent selected.
        runTask(c.onDelCata());
        QCOMPARE(c.cataId, root.toLongLong());
        QVERIFY(!c.treeCtrl.getNode(QString::number(id)));
    }

    void invalidNamesAreRefusedByTheServer()
    {
        CataController c;
        runTask(c.initCata());
        runTask(c.onSelectCata(rootKey(c, QStringLiteral("健康好物")).toLongLong()));
        // 21 characters, one more than the 20 the server's message allows.
        c.onChangeName(QStringLiteral("一二三四五六七八九十一二三四五六七八九十一"));
        runTask(c.onSaveCata());
        QVERIFY(m_env->base.verifyInputFree());
        // The server's refusal, with its code (1), surfaces in the error text after the save.
        QCOMPARE(m_env->loading.lastText("error"), QString("保存分类失败:(1)分类名称最多20个字"));
        CataController again;
        runTask(again.initCata());
        // A fresh load still finds the root under its old label, so the refused save changed
        // nothing.
        QVERIFY(!rootKey(again, QStringLiteral("健康好物")).isEmpty());
    }

    void slotsOnlineAndOrder()
    {
        BannerController c;
        runTask(c.getData());
        // At least five slots are needed, because the move below touches indices 1 and 2.
        QVERIFY(c.banner.size() >= 5);
        const QList<qint64> before = idsOf(c.banner);
        // The third moves up: stored, and the next load answers the new order.
        runTask(c.onUp(2));
        QVERIFY2(m_env->loading.texts("toast").isEmpty(), qPrintable(m_env->loading.lastText("toast")));
        QList<qint64> expected = before;
        expected.swapItemsAt(1, 2);
        QCOMPARE(idsOf(c.banner), expected);
        // Online and back.
        const qint64 stat = c.banner[0].stat();
        // Two toggles in a row: a first stat of 1 ends at 1, and any other first stat ends at 0.
        runTask(c.onPub(0));
        QCOMPARE(c.banner[0].stat(), AdListController::nextStat(stat));
        runTask(c.onPub(0));
        QCOMPARE(c.banner[0].stat(), stat == 1 ? 1 : 0);

        Quick8Controller tiles;
        runTask(tiles.getData());
        // The home tiles must number at least eight.
        QVERIFY(tiles.quick8.size() >= 8);
    }

    void withoutTheHallRightNothingChanges()
    {
        signIn(QStringLiteral("merchant_staff"));
        CataController c;
        runTask(c.initCata()); // reading is open to everyone signed in
        QCOMPARE(c.treeCtrl.children.size(), 4);
        // Adding at the top level without the right fails with server code (3) in the toast.
        runTask(c.onAddCata(false));
        QVERIFY2(m_env->loading.lastText("toast").startsWith("添加分类失败:(3)"),
                 qPrintable(m_env->loading.lastText("toast")));
        BannerController b;
        runTask(b.getData());
        // Deleting the first slot is refused with the same code.
        runTask(b.onDel(0));
        QVERIFY(m_env->loading.lastText("toast").startsWith("删除数据失败:(3)"));
    }
};

QEL_TEST_MAIN(TestPubE2e)
#include "tst_pub_e2e.moc"
