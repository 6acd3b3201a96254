// The publishing controllers against the fake backend: the category tree and its editor, the
// category ads, and the three home-page slot lists.
#include "api/qel_cata.h"
#include "pages/pub/ad_slot_controller.h"
#include "pages/pub/cata_controller.h"
#include "support/store_test.h"
#include "support/test_pictures.h"

#include <QDateTime>
#include <QtTest>

namespace {

// Method paths of the category service, used as keys by the fake backend: replies are scripted and
// requests recorded per path. Presign belongs to the storage service and serves logo uploads.
const std::string kGetCata = "/qcata.Cata/GetCata";
const std::string kAddCata = "/qcata.Cata/AddCata";
const std::string kSetCata = "/qcata.Cata/SetCata";
const std::string kDelCata = "/qcata.Cata/DelCata";
const std::string kGetAd = "/qcata.Cata/GetAd";
const std::string kSetTagInt = "/qcata.Cata/SetTagInt";
const std::string kDelTag = "/qcata.Cata/DelTag";
const std::string kPresign = "/qcata.Mio/Presign";

// A compact category record for building answers. A non-zero hat marks a quick entry, which the
// tree shows with the special folder icon, and stat defaults to 1, the online value.
struct Cata {
    qint64 id;
    qint64 parent;
    const char *alias;
    qint64 hat = 0;
    qint64 stat = 1;
};

// Builds a GetCata answer in the listed order, which matters since the tree keeps the backend's
// sibling order.
qcata::GetCataResp catas(std::initializer_list<Cata> list)
{
    qcata::GetCataResp r;
    for (const Cata &c : list) {
        qcata::CataInfo *info = r.add_data();
        info->set_id(c.id);
        info->set_parentid(c.parent);
        info->set_alias(c.alias);
        info->set_hat(c.hat);
        info->set_stat(c.stat);
    }
    return r;
}

// 1 医疗服务 (2 门诊服务 (3 慢病门诊, 4 家庭医生 ★)), 5 健康好物 (6 药品)
qcata::GetCataResp sampleTree()
{
    // Category 4 has a non-zero hat, 5 has stat 0 and 6 has stat -1, so these flags and states all
    // occur in one tree.
    return catas({{1, 0, "医疗服务"},
                  {2, 1, "门诊服务"},
                  {3, 2, "慢病门诊"},
                  {4, 2, "家庭医生", 1700000000},
                  {5, 0, "健康好物", 0, 0},
                  {6, 5, "药品", 0, -1}});
}

// Ads differ only by id and stat; the other fields come from the id. For example, {32, 0} gives
// oid 320 and alias 项目32.
qcata::GetAdResp ads(std::initializer_list<std::pair<qint64, qint64>> idAndStat)
{
    qcata::GetAdResp r;
    for (const auto &[id, stat] : idAndStat) {
        qcata::AdItem *a = r.add_data();
        a->set_id(id);
        a->set_oid(id * 10);
        a->set_alias("项目" + std::to_string(id));
        a->set_tags("慢病,关爱");
        a->set_stat(stat);
    }
    return r;
}

// An answer carrying only an error code and message. The controllers show these as toasts such as
// 获取数据失败:(3)没有权限.
template <class T>
T withCode(qint64 code, const std::string &msg = {})
{
    T r;
    r.set_code(code);
    r.set_msg(msg);
    return r;
}

// Flattens a node tree depth first into keys, with children in parentheses: sampleTree() gives
// "1(2(3 4))" and "5(6)".
QStringList keysOf(const QList<Node> &nodes)
{
    QStringList out;
    for (const Node &n : nodes) {
        QString s = n.key;
        if (!n.children.isEmpty())
            s += "(" + keysOf(n.children).join(' ') + ")";
        out << s;
    }
    return out;
}

} // namespace

// Runs the publishing controllers against the fixture's fake backend, picture store, loading
// indicators and dialogs, with a store started and stopped around every test.
class TestPubControllers : public StoreTest {
    Q_OBJECT
private:
    // The order values sent, as "id=value".
    QStringList hatsSent() const
    {
        // Stat changes also go through SetTagInt, so only requests with key Hat count as order
        // values.
        QStringList out;
        for (const auto &r : m_backend.requests(kSetTagInt)) {
            const auto &req = static_cast<const qcata::SetIntReq &>(*r.request);
            if (req.key() == "Hat")
                out << QStringLiteral("%1=%2").arg(req.id()).arg(req.value());
        }
        return out;
    }
    // Scripts and recorded requests start afresh (a scripted answer stays for every later call
    // until then); Presign hands out links to the test store again.
    void fresh()
    {
        // Clearing also drops the Presign script, so it is served again here; after this, request
        // counts start from zero.
        m_backend.clearScripts();
        m_store->servePresign(m_backend);
    }
    // A loaded controller with category 3 (third level) selected; the scripts start afresh.
    void loadAndSelect(CataController &c, qint64 id = 3)
    {
        // The first pair of answers serves initCata and the selection. After fresh() the same
        // answers are scripted again, so later reloads see the same tree and ads while request
        // counts start from zero.
        m_backend.reply(kGetCata, sampleTree());
        m_backend.reply(kGetAd, ads({{31, 1}, {32, 0}, {33, 1}, {34, 0}}));
        runTask(c.initCata());
        runTask(c.onSelectCata(id));
        fresh();
        m_backend.reply(kGetCata, sampleTree());
        m_backend.reply(kGetAd, ads({{31, 1}, {32, 0}, {33, 1}, {34, 0}}));
    }

private slots:
    void initTestCase() { useScratchPictureCache(); }
    void init()
    {
        // Scripts left by the previous test are dropped before the store starts.
        m_backend.clearScripts();
        startStore(false);
    }
    void cleanup() { stopStore(); }

    // ---------------------------------------------------------------- the tree

    void treeBuilding_data()
    {
        QTest::addColumn<qcata::GetCataResp>("records");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QList<qint64>>("unplaced");

        // Roots keep the backend's order, not id order.
        QTest::newRow("roots only, backend order")
            << catas({{7, 0, "c"}, {3, 0, "a"}, {5, 0, "b"}}) << QStringList{"7", "3", "5"} << QList<qint64>{};
        QTest::newRow("depth first, siblings in order")
            << sampleTree() << QStringList{"1(2(3 4))", "5(6)"} << QList<qint64>{};
        // Placement does not depend on record order: a child seen first still ends up under its
        // parent.
        QTest::newRow("a child listed before its parent")
            << catas({{2, 1, "child"}, {1, 0, "root"}}) << QStringList{"1(2)"} << QList<qint64>{};
        // The parent of 2, id 99, is absent, so 2 and its child 3 stay out of the tree and are
        // reported in record order.
        QTest::newRow("missing parent hidden")
            << catas({{1, 0, "root"}, {2, 99, "orphan"}, {3, 2, "orphan's child"}}) << QStringList{"1"}
            << QList<qint64>{2, 3};
        // 1 -> 2 -> 1 again: the second 1 is refused; 5 and 6 point at each other and never reach a root.
        QTest::newRow("cycles refused")
            << catas({{1, 0, "root"}, {2, 1, "child"}, {1, 2, "again"}, {5, 6, "x"}, {6, 5, "y"}})
            << QStringList{"1(2)"} << QList<qint64>{5, 6};
        // 0 serves as the parent value of roots, so a category with id 0 is refused.
        QTest::newRow("id 0 refused") << catas({{0, 0, "zero"}, {1, 0, "root"}}) << QStringList{"1"}
                                      << QList<qint64>{0};
    }
    void treeBuilding()
    {
        QFETCH(qcata::GetCataResp, records);
        QFETCH(QStringList, tree);
        QFETCH(QList<qint64>, unplaced);
        m_backend.reply(kGetCata, records);
        CataController c;
        runTask(c.initCata());
        // The tree is requested with tp 1.
        QCOMPARE(m_backend.lastRequest<qcata::CataReq>(kGetCata).tp(), 1);
        QCOMPARE(keysOf(c.cataTree), tree);
        QCOMPARE(keysOf(c.treeCtrl.children), tree);
        QCOMPARE(c.unplaced, unplaced);
        // A single toast, beginning with 分类数据有误, however many categories are unplaced.
        QCOMPARE(m_env->loading.texts("toast").size(), unplaced.isEmpty() ? 0 : 1);
        if (!unplaced.isEmpty())
            QVERIFY(m_env->loading.lastText("toast").startsWith("分类数据有误"));
    }

    void nodesOfCategories()
    {
        m_backend.reply(kGetCata, sampleTree());
        CataController c;
        runTask(c.initCata());
        // A node's key is the id as text and its data the id. Category 1 is marked parent and left
        // folded after a plain load, while the leaf 4 is not marked.
        const Node root = *c.treeCtrl.getNode("1");
        QCOMPARE(root.label, QString("医疗服务"));
        QCOMPARE(root.data, 1);
        QVERIFY(root.parent && !root.expanded);
        // The root shows folderOpen and the leaf 3 shows folder; 4 gets folderSpecial because of
        // its non-zero hat.
        QCOMPARE(root.icon, TreeIcons::folderOpen);
        QCOMPARE(c.treeCtrl.getNode("2")->data, 2);
        QCOMPARE(c.treeCtrl.getNode("3")->data, 3);
        QCOMPARE(c.treeCtrl.getNode("3")->icon, TreeIcons::folder);
        QCOMPARE(c.treeCtrl.getNode("4")->icon, TreeIcons::folderSpecial); // a quick entry
        QVERIFY(!c.treeCtrl.getNode("4")->parent);
        // A load alone selects nothing.
        QVERIFY(!c.treeCtrl.selectedKey);
        // All six records are kept, including 5 with stat 0 and 6 with stat -1.
        QCOMPARE(c.cataMap.size(), 6);
    }

    // A failed reload shows the backend's code and message and keeps the two roots of the earlier
    // tree.
    void loadFailureLeavesTheTree()
    {
        m_backend.reply(kGetCata, sampleTree());
        CataController c;
        runTask(c.initCata());
        fresh();
        m_backend.reply(kGetCata, withCode<qcata::GetCataResp>(3, "没有权限"));
        runTask(c.initCata());
        QCOMPARE(m_env->loading.lastText("toast"), QString("获取数据失败:(3)没有权限"));
        QCOMPARE(keysOf(c.cataTree).size(), 2);
    }

    void selectingAndReloadingKeepTheSelectionOpen()
    {
        CataController c;
        loadAndSelect(c, 3);
        // Selecting the already selected category again loads the editor fields from its stored
        // record. The logo lives in bucket qelcata as 3.jpg, and stat 1 and hat 0 give statValue 1
        // and hatOn false.
        runTask(c.onSelectCata(3));
        QCOMPARE(c.cataId, 3);
        QCOMPARE(*c.treeCtrl.selectedKey, QString("3"));
        QCOMPARE(c.nameInput, QString("慢病门诊"));
        QCOMPARE(c.logo.bucket(), QString("qelcata"));
        QCOMPARE(c.logo.file(), QString("3.jpg"));
        QCOMPARE(c.statValue, 1);
        QVERIFY(!c.hatOn);
        QCOMPARE(c.selectedDepth(), 3);
        // The category ads are asked for with tp 1 and the category's id as cid, unlike the slot
        // lists, which use tp 2.
        const auto adReq = m_backend.lastRequest<qcata::GetAdReq>(kGetAd);
        QCOMPARE(adReq.tp(), 1);
        QCOMPARE(adReq.cid(), 3);
        QCOMPARE(adReq.otp(), 4);
        QCOMPARE(adReq.pub(), 1);
        QCOMPARE(c.ads.size(), 4);
        // A reload opens the selected category and everything above it in the fresh tree.
        runTask(c.initCata());
        QVERIFY(c.treeCtrl.getNode("1")->expanded);
        QVERIFY(c.treeCtrl.getNode("2")->expanded);
        QVERIFY(c.treeCtrl.getNode("3")->expanded);
        // 5 is not on the path to 3, so it stays folded.
        QVERIFY(!c.treeCtrl.getNode("5")->expanded);
        QCOMPARE(*c.treeCtrl.selectedKey, QString("3"));
        // Expanding flips the stored node.
        c.onExpandCata("5", true);
        QVERIFY(c.treeCtrl.getNode("5")->expanded);
        c.onExpandCata("5", true);
        QVERIFY(!c.treeCtrl.getNode("5")->expanded);
    }

    void f5LoadsTheTreeAndTheAds()
    {
        CataController c;
        loadAndSelect(c, 3);
        // onKeyRefresh is not awaited here, so QTRY_COMPARE waits for the ads request. Since
        // loadAndSelect's fresh() reset the counts, exactly one tree load and one ads load are
        // expected.
        c.onKeyRefresh();
        QTRY_COMPARE(m_backend.requests(kGetAd).size(), size_t(1));
        QCOMPARE(m_backend.requests(kGetCata).size(), size_t(1));
        QCOMPARE(m_backend.lastRequest<qcata::GetAdReq>(kGetAd).cid(), 3);
    }

    void aLateAdsAnswerForAnotherCategoryIsDropped()
    {
        m_backend.reply(kGetCata, sampleTree());
        CataController c;
        runTask(c.initCata());
        // Both answers scripted before the calls: the first comes late.
        m_backend.reply(kGetAd, ads({{1, 1}}), 300);
        m_backend.reply(kGetAd, ads({{2, 1}, {3, 1}}));
        auto first = c.onSelectCata(3);
        // Waiting for the first request makes sure the call for 3 has taken the delayed answer
        // before 4 is selected.
        QVERIFY(m_backend.waitForRequests(kGetAd, 1));
        runTask(c.onSelectCata(4));
        // The late answer for 3 finishes last and is dropped; the two ads of 4 stay.
        runTask(std::move(first));
        QCOMPARE(c.cataId, 4);
        QCOMPARE(c.ads.size(), 2);
    }

    void menuByDepth_data()
    {
        // In sampleTree() ids 1, 2 and 3 sit at depths 1, 2 and 3, and 0 selects nothing.
        QTest::addColumn<qint64>("selected");
        QTest::addColumn<bool>("addSub");
        QTest::addColumn<bool>("del");
        QTest::newRow("nothing selected") << qint64(0) << false << false;
        QTest::newRow("depth 1") << qint64(1) << true << true;
        QTest::newRow("depth 2") << qint64(2) << true << true;
        QTest::newRow("depth 3") << qint64(3) << false << true;
    }
    void menuByDepth()
    {
        QFETCH(qint64, selected);
        QFETCH(bool, addSub);
        QFETCH(bool, del);
        CataController c;
        loadAndSelect(c, selected);
        QCOMPARE(c.canAddSub(), addSub);
        QCOMPARE(c.canDelete(), del);
        // Adding under a third-level category is refused even when asked.
        if (!addSub) {
            runTask(c.onAddCata(true));
            QVERIFY(m_backend.requests(kAddCata).empty());
        }
    }

    void addingSelectsTheNewCategory_data()
    {
        QTest::addColumn<bool>("sub");
        QTest::addColumn<qint64>("parent");
        QTest::newRow("root") << false << qint64(0);
        QTest::newRow("sub-category") << true << qint64(2);
    }
    void addingSelectsTheNewCategory()
    {
        QFETCH(bool, sub);
        QFETCH(qint64, parent);
        CataController c;
        loadAndSelect(c, 2);
        fresh();
        // AddCata answers with the new id as text in data, and the reload that follows includes 57
        // under the given parent. The local named fresh hides the fresh() helper from here on.
        qcata::BaseResp added;
        added.set_data("57");
        m_backend.reply(kAddCata, added);
        auto grown = sampleTree();
        qcata::CataInfo *fresh = grown.add_data();
        fresh->set_id(57);
        fresh->set_parentid(parent);
        fresh->set_alias("新增节点");
        m_backend.reply(kGetCata, grown);
        runTask(c.onAddCata(sub));
        const auto req = m_backend.lastRequest<qcata::CataInfo>(kAddCata);
        QCOMPARE(req.parentid(), parent);
        // With no name typed, the controller sends 新增节点 as alias.
        QCOMPARE(req.alias(), std::string("新增节点"));
        QCOMPARE(c.cataId, 57);
        QCOMPARE(*c.treeCtrl.selectedKey, QString("57"));
        QCOMPARE(c.nameInput, QString("新增节点"));
        // Selecting the new category also loads its ads.
        QCOMPARE(m_backend.lastRequest<qcata::GetAdReq>(kGetAd).cid(), 57);
        // The new category shows: its parent is open.
        if (sub)
            QVERIFY(c.treeCtrl.getNode("2")->expanded);
    }

    void addingFails()
    {
        CataController c;
        loadAndSelect(c, 2);
        // loadAndSelect scripted another tree answer, so a reload would have succeeded; the
        // unchanged count shows none was attempted.
        const size_t loads = m_backend.requests(kGetCata).size();
        m_backend.reply(kAddCata, withCode<qcata::BaseResp>(1, "最多三级分类"));
        runTask(c.onAddCata(true));
        QCOMPARE(m_env->loading.lastText("toast"), QString("添加分类失败:(1)最多三级分类"));
        QCOMPARE(m_backend.requests(kGetCata).size(), loads);
        QCOMPARE(c.cataId, 2);
    }

    void deleting_data()
    {
        QTest::addColumn<qint64>("selected");
        QTest::addColumn<qint64>("after"); // cataId after the delete
        QTest::addColumn<bool>("highlight");
        QTest::newRow("sub-category: its parent is selected") << qint64(3) << qint64(2) << true;
        QTest::newRow("root: the editor stays, no highlight") << qint64(5) << qint64(5) << false;
    }
    void deleting()
    {
        QFETCH(qint64, selected);
        QFETCH(qint64, after);
        QFETCH(bool, highlight);
        CataController c;
        loadAndSelect(c, selected);
        fresh();
        // The reload lacks the deleted category: deleting 3 leaves 1, 2 and 5, while deleting 5
        // leaves 1 and 2.
        m_backend.reply(kGetCata, selected == 3 ? catas({{1, 0, "医疗服务"}, {2, 1, "门诊服务"}, {5, 0, "健康好物"}})
                                                : catas({{1, 0, "医疗服务"}, {2, 1, "门诊服务"}}));
        runTask(c.onDelCata());
        QCOMPARE(m_backend.lastRequest<qcata::IDReq>(kDelCata).id(), selected);
        // Deleting 3 selects its parent 2. Deleting the root 5 keeps cataId at 5, though no node
        // of the fresh tree is highlighted.
        QCOMPARE(c.cataId, after);
        QCOMPARE(c.treeCtrl.selectedNode().has_value(), highlight);
    }

    void deletingFails()
    {
        CataController c;
        loadAndSelect(c, 2);
        // The backend refuses; the toast combines the code and message, and the selection stays on
        // 2.
        m_backend.reply(kDelCata, withCode<qcata::BaseResp>(6, "请先删除下级分类"));
        runTask(c.onDelCata());
        QCOMPARE(m_env->loading.lastText("toast"), QString("删除分类失败:(6)请先删除下级分类"));
        QCOMPARE(c.cataId, 2);
    }

    // ---------------------------------------------------------------- the editor

    void changeFlags()
    {
        CataController c;
        loadAndSelect(c, 4); // 家庭医生, a quick entry, online
        QVERIFY(!c.anyChange());
        c.onChangeName("家庭医生 ");
        QVERIFY(c.nameChanged); // compared untrimmed
        c.onChangeName("家庭医生");
        QVERIFY(!c.nameChanged);
        // The hat of 4 is non-zero, so hatOn starts true, and switching it back on clears the
        // flag.
        QVERIFY(c.hatOn);
        c.onHat(false);
        QVERIFY(c.hatChanged);
        c.onHat(true);
        QVERIFY(!c.hatChanged);
        // Each flag compares against the loaded record: stat -1 differs from 1, and 1 again clears
        // the flag.
        c.onBan(-1);
        QVERIFY(c.statChanged);
        QCOMPARE(c.statValue, -1);
        c.onBan(1);
        QVERIFY(!c.statChanged);
        QVERIFY(!c.anyChange());
        // Selecting another category, once 放弃 is answered, clears pending edits.
        c.onBan(0);
        // The unsaved-changes question is answered once with discard. Selecting 3 then drops the
        // pending stat 0 and loads 3's stat 1.
        RecordingQuestions questions;
        questions.unsavedAnswers.push_back(Questions::Unsaved::discard);
        runTask(c.onSelectCata(3));
        QCOMPARE(questions.unsavedAsked, 1);
        QVERIFY(!c.anyChange());
        QCOMPARE(c.statValue, 1);
    }

    // "Changed" is what differs from the category as loaded or last saved: an edit typed back is
    // none, a save leaves none (though the change flags stay), a picked icon is one, and a
    // category deleted meanwhile has none left.
    void unsavedChangesAreWhatDiffersFromTheStoredCategory()
    {
        CataController c;
        loadAndSelect(c, 3);
        QVERIFY(!c.hasUnsavedChanges());
        c.onChangeName("慢病专科");
        QVERIFY(c.hasUnsavedChanges());
        c.onChangeName("慢病门诊 ");
        QVERIFY(!c.hasUnsavedChanges()); // saved trimmed, as stored
        c.onChangeName("慢病门诊");
        c.onBan(-1);
        QVERIFY(c.hasUnsavedChanges());
        // After saving, the change flags still report a change, while hasUnsavedChanges compares
        // against the saved values and finds none.
        runTask(c.onSaveCata());
        QVERIFY(c.anyChange());
        QVERIFY(!c.hasUnsavedChanges());
        // The saved hat is 0, so switching it on is a change and switching it off again is none.
        c.onHat(true);
        QVERIFY(c.hasUnsavedChanges());
        c.onHat(false);
        QVERIFY(!c.hasUnsavedChanges());
        // A picked icon counts as unsaved even though no field differs.
        QVERIFY(c.logo.pickFile(writeFile("icon.jpg", test_pictures::jpeg(test_pictures::positional({40, 40})))));
        QVERIFY(c.hasUnsavedChanges());
        // Discarding also drops the picked file and returns to the saved values, such as stat -1.
        c.discardChanges();
        QVERIFY(!c.hasUnsavedChanges());
        QVERIFY(!c.logo.isPicked());
        QCOMPARE(c.statValue, -1); // the saved status

        // Deleted on the backend: gone from the tree, nothing to save.
        c.onChangeName("慢病专科");
        auto gone = sampleTree();
        // Removes the third record, category 3, from the fresh tree.
        gone.mutable_data()->DeleteSubrange(2, 1);
        fresh();
        m_backend.reply(kGetCata, gone);
        runTask(c.initCata());
        // cataId stays 3, yet with no stored record nothing counts as unsaved, even with a name
        // typed.
        QCOMPARE(c.cataId, 3);
        QVERIFY(!c.hasUnsavedChanges());
    }

    void savingSendsWhatChanged_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<int>("stat");
        QTest::addColumn<bool>("hat"); // Hat set to now (else 0)
        QTest::addColumn<bool>("reload");
        QTest::newRow("status only: no reload") << "status" << "慢病门诊" << -1 << false << false;
        QTest::newRow("name: trimmed, reloaded") << "name" << "慢病专科" << 1 << false << true;
        QTest::newRow("quick entry: now, reloaded") << "hat" << "慢病门诊" << 1 << true << true;
    }
    void savingSendsWhatChanged()
    {
        QFETCH(QString, edit);
        QFETCH(QString, alias);
        QFETCH(int, stat);
        QFETCH(bool, hat);
        QFETCH(bool, reload);
        CataController c;
        loadAndSelect(c, 3);
        // Each row edits one field. The name comes with surrounding spaces, which must be trimmed
        // before it is sent.
        if (edit == "status")
            c.onBan(-1);
        else if (edit == "name")
            c.onChangeName("  慢病专科 ");
        else
            c.onHat(true);
        // The reload answers with record 3 renamed, as the backend would after a name save.
        auto renamed = sampleTree();
        renamed.mutable_data(2)->set_alias("慢病专科");
        fresh();
        m_backend.reply(kGetCata, renamed);
        // fresh() reset the counts, so loads is 0 and a reload shows as 1.
        const size_t loads = m_backend.requests(kGetCata).size();
        // before bounds the hat value: a quick entry saved as on is sent with the current time in
        // seconds, checked to lie between the two readings.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        runTask(c.onSaveCata());
        QVERIFY(m_env->base.verifyInputFree());
        QCOMPARE(m_backend.requests(kSetCata).size(), size_t(1));
        const auto sent = m_backend.lastRequest<qcata::CataInfo>(kSetCata);
        QCOMPARE(sent.id(), 3);
        QCOMPARE(sent.parentid(), 2);
        QCOMPARE(QString::fromStdString(sent.alias()), alias);
        // All fields are sent together. The status row still sends the untouched alias with hat 0,
        // and the name row sends the trimmed alias with stat 1.
        QCOMPARE(sent.stat(), stat);
        if (hat)
            QVERIFY(sent.hat() >= before && sent.hat() <= QDateTime::currentSecsSinceEpoch());
        else
            QCOMPARE(sent.hat(), 0);
        QVERIFY(m_env->loading.has("busy", "保存分类..."));
        QCOMPARE(m_env->loading.texts("success").size(), 1);
        // Only a name or quick-entry change reloads the tree; a status change does not.
        QCOMPARE(m_backend.requests(kGetCata).size(), loads + (reload ? 1 : 0));
        // The selection survives the reload, with the new label.
        QCOMPARE(*c.treeCtrl.selectedKey, QString("3"));
        if (edit == "name")
            QCOMPARE(c.treeCtrl.getNode("3")->label, QString("慢病专科"));
        // Pending edits stay until a category is selected again.
        QVERIFY(c.anyChange());
    }

    void savedStatusIsTheNewStoredValue()
    {
        CataController c;
        loadAndSelect(c, 3);
        c.onBan(-1);
        runTask(c.onSaveCata());
        // Back to what it was before the save: that is a change again, and it is sent.
        c.onBan(1);
        QVERIFY(c.statChanged);
        runTask(c.onSaveCata());
        // After the first save, -1 is the stored value, so going back to 1 is a change and 1 is
        // sent.
        QCOMPARE(m_backend.lastRequest<qcata::CataInfo>(kSetCata).stat(), 1);
    }

    void savingFails_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused") << "code" << "保存分类失败:(1)分类名称最多20个字";
        QTest::newRow("no answer") << "transport" << "保存失败:";
        QTest::newRow("empty name, nothing sent") << "empty" << "保存分类失败:分类名称不能为空";
    }
    void savingFails()
    {
        QFETCH(QString, how);
        QFETCH(QString, error);
        CataController c;
        loadAndSelect(c, 3);
        // A name of only spaces trims to empty and is refused before sending. The long name goes
        // out and fails either by code or by transport.
        c.onChangeName(how == "empty" ? "   " : "一个很长很长很长很长很长很长很长很长的分类名称");
        if (how == "code")
            m_backend.reply(kSetCata, withCode<qcata::BaseResp>(1, "分类名称最多20个字"));
        else
            m_backend.fail(kSetCata, 14, "down");
        const size_t loads = m_backend.requests(kGetCata).size();
        runTask(c.onSaveCata());
        QVERIFY(m_env->base.verifyInputFree());
        QVERIFY2(m_env->loading.lastText("error").startsWith(error), qPrintable(m_env->loading.lastText("error")));
        // The empty name never reaches SetCata; the other two cases send exactly once.
        QCOMPARE(m_backend.requests(kSetCata).size(), size_t(how == "empty" ? 0 : 1));
        QCOMPARE(m_backend.requests(kGetCata).size(), loads);
        // The stored record keeps the old alias, and no reload follows.
        QCOMPARE(c.cataMap.value(3).alias(), std::string("慢病门诊"));
        QVERIFY(m_env->loading.texts("success").isEmpty());
    }

    void savingAPictureOnly()
    {
        CataController c;
        loadAndSelect(c, 3);
        // The dialog returns a 300 by 200 picture, and the crop route then hands back a 120 by 120
        // one as the picked logo.
        m_dialogs->pictures.push_back(writeFile("icon.jpg", test_pictures::jpeg(test_pictures::positional({300, 200}))));
        m_env->navigation.nextResult = test_pictures::jpeg(test_pictures::positional({120, 120}));
        runTask(c.onChangLogo());
        QVERIFY(c.logoChanged);
        QVERIFY(c.logo.isPicked());
        QCOMPARE(m_env->navigation.lastRoute(), QString("/avatar_edit"));
        // The crop route is opened with ratio 1.0.
        QCOMPARE(m_env->navigation.moves.last().args.value("ratio").toDouble(), 1.0);
        // Presign refused: nothing else is sent, the picture stays pending, the save says so.
        m_backend.clearScripts();
        m_backend.reply(kPresign, withCode<qcata::BaseResp>(3, "没有权限上传此文件"));
        runTask(c.onSaveCata());
        QVERIFY(m_env->base.verifyInputFree());
        // The save stops at the upload. The error text carries -3, no SetCata is sent, and the
        // picture stays pending for the next save.
        QCOMPARE(m_env->loading.lastText("error"), QString("保存失败:图片上传失败(-3)"));
        QVERIFY(c.logo.isPicked());
        QVERIFY(m_backend.requests(kSetCata).empty());
        // Stored: still no SetCata, and success.
        fresh();
        runTask(c.onSaveCata());
        QVERIFY(m_env->base.verifyInputFree());
        QVERIFY(!c.logo.isPicked());
        QCOMPARE(m_backend.lastRequest<qcata::MioReq>(kPresign).bucketname(), std::string("qelcata"));
        QCOMPARE(m_backend.lastRequest<qcata::MioReq>(kPresign).objectname(), std::string("3.jpg"));
        QVERIFY(m_backend.requests(kSetCata).empty());
        QCOMPARE(m_env->loading.texts("success").size(), 1);
    }

    void aCancelledPickChangesNothing()
    {
        CataController c;
        loadAndSelect(c, 3);
        runTask(c.onChangLogo()); // no file scripted: cancelled
        QVERIFY(!c.logoChanged);
        QVERIFY(!c.anyChange());
        runTask(c.onSaveCata()); // nothing to save: nothing happens
        // No busy indicator means the save returned before sending any request.
        QVERIFY(m_env->loading.texts("busy").isEmpty());
    }

    // ---------------------------------------------------------------- ads and slots

    void onlineValue_data()
    {
        QTest::addColumn<qint64>("stat");
        QTest::addColumn<qint64>("value");
        QTest::newRow("offline goes online") << qint64(0) << qint64(1);
        QTest::newRow("online goes offline") << qint64(1) << qint64(0);
        QTest::newRow("any other state goes offline") << qint64(2) << qint64(0);
    }
    void onlineValue()
    {
        QFETCH(qint64, stat);
        QFETCH(qint64, value);
        // nextStat maps 0 to 1 and every other value to 0.
        QCOMPARE(AdListController::nextStat(stat), value);
        CataController c;
        loadAndSelect(c, 3);
        // Row 1 holds ad 32. Its stat is overwritten so that onAdPub sends the mapped value under
        // key Stat.
        c.ads[1].set_stat(stat);
        const size_t loads = m_backend.requests(kGetAd).size();
        runTask(c.onAdPub(1));
        const auto req = m_backend.lastRequest<qcata::SetIntReq>(kSetTagInt);
        QCOMPARE(req.id(), 32);
        QCOMPARE(req.key(), std::string("Stat"));
        QCOMPARE(req.value(), value);
        // A successful change reloads the ads once.
        QCOMPARE(m_backend.requests(kGetAd).size(), loads + 1); // the ads again
    }

    void failureTexts_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        // The texts differ by screen and action: a failed order change reads 更新数据失败 for category
        // ads and quick entries but 保存数据失败 for banners.
        QTest::newRow("category ad online") << "cata" << "pub" << "上线操作失败:(3)no";
        QTest::newRow("category ad delete") << "cata" << "del" << "删除数据失败:(3)no";
        QTest::newRow("category ad order") << "cata" << "up" << "更新数据失败:(3)no";
        QTest::newRow("banner online") << "banner" << "pub" << "修改失败:(3)no";
        QTest::newRow("banner delete") << "banner" << "del" << "删除数据失败:(3)no";
        QTest::newRow("banner order") << "banner" << "up" << "保存数据失败:(3)no";
        QTest::newRow("quick2 order") << "quick2" << "up" << "更新数据失败:(3)no";
        QTest::newRow("quick8 online") << "quick8" << "pub" << "修改失败:(3)no";
        QTest::newRow("quick8 order") << "quick8" << "up" << "更新数据失败:(3)no";
    }
    void failureTexts()
    {
        QFETCH(QString, screen);
        QFETCH(QString, action);
        QFETCH(QString, text);
        // owner keeps whichever controller is made alive for the whole test; the lambdas hold raw
        // pointers to it.
        std::unique_ptr<AdListController> owner;
        std::function<QCoro::Task<>(int)> pub, del, up;
        // This ads answer serves the slot lists' getData; for the category screen, loadAndSelect
        // scripts its own.
        m_backend.reply(kGetAd, ads({{31, 1}, {32, 0}, {33, 1}}));
        if (screen == "cata") {
            auto *c = new CataController;
            owner.reset(c);
            loadAndSelect(*c, 3);
            pub = [c](int i) { return c->onAdPub(i); };
            del = [c](int i) { return c->onAdDel(i); };
            up = [c](int i) { return c->onAdUp(i); };
        } else {
            // The casts give the conditional one pointer type across the three slot controllers.
            AdSlotController *c = screen == "banner" ? static_cast<AdSlotController *>(new BannerController)
                                  : screen == "quick2" ? static_cast<AdSlotController *>(new Quick2Controller)
                                                       : static_cast<AdSlotController *>(new Quick8Controller);
            owner.reset(c);
            runTask(c->getData());
            pub = [c](int i) { return c->onPub(i); };
            del = [c](int i) { return c->onDel(i); };
            up = [c](int i) { return c->onUp(i); };
        }
        const size_t loads = m_backend.requests(kGetAd).size();
        // Both mutating paths fail with code 3. Online and order changes go through SetTagInt, and
        // deleting goes through DelTag.
        m_backend.reply(kSetTagInt, withCode<qcata::BaseResp>(3, "no"));
        m_backend.reply(kDelTag, withCode<qcata::BaseResp>(3, "no"));
        runTask(action == "pub" ? pub(1) : action == "del" ? del(1) : up(1));
        QCOMPARE(m_env->loading.lastText("toast"), text);
        // A failed change reloads nothing.
        QCOMPARE(m_backend.requests(kGetAd).size(), loads); // nothing reloaded
        if (action == "del")
            QCOMPARE(m_backend.lastRequest<qcata::IDReq>(kDelTag).id(), 32);
    }

    void orderStoring_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("move");
        QTest::addColumn<QStringList>("sent");
        // The same rule for the category ads and for a slot list.
        for (const char *list : {"cata", "banner"}) {
            const QString name = QString::fromLatin1(list) + ": ";
            QTest::newRow(qPrintable(name + "first up, nothing")) << list << "up 0" << QStringList{};
            QTest::newRow(qPrintable(name + "last down, nothing")) << list << "down 3" << QStringList{};
            // Moving 33 up and moving 32 down both give the order 31, 33, 32, 34, so both rows
            // expect the same values; moves at the edges send nothing.
            QTest::newRow(qPrintable(name + "third up"))
                << list << "up 2" << QStringList{"31=1000", "33=999", "32=998", "34=997"};
            QTest::newRow(qPrintable(name + "second down"))
                << list << "down 1" << QStringList{"31=1000", "33=999", "32=998", "34=997"};
        }
    }
    void orderStoring()
    {
        QFETCH(QString, list);
        QFETCH(QString, move);
        QFETCH(QStringList, sent);
        // The move string holds the direction and the row, as in "up 2".
        const int row = move.section(' ', 1).toInt();
        const bool up = move.startsWith("up");
        QStringList ids;
        for (const QString &s : sent)
            ids << s.section('=', 0, 0);
        if (list == "banner") {
            BannerController c;
            m_backend.reply(kGetAd, ads({{31, 1}, {32, 0}, {33, 1}, {34, 0}}));
            runTask(c.getData());
            const size_t loads = m_backend.requests(kGetAd).size();
            runTask(up ? c.onUp(row) : c.onDown(row));
            QCOMPARE(hatsSent(), sent);
            // After all were stored the list is loaded again.
            QCOMPARE(m_backend.requests(kGetAd).size(), loads + (sent.isEmpty() ? 0 : 1));
            return;
        }
        CataController c;
        loadAndSelect(c, 3);
        runTask(up ? c.onAdUp(row) : c.onAdDown(row));
        QCOMPARE(hatsSent(), sent);
        // After all were stored the tree is loaded again; the swap shows at once.
        QCOMPARE(m_backend.requests(kGetCata).size(), size_t(sent.isEmpty() ? 0 : 1));
        if (!sent.isEmpty()) {
            QStringList shown;
            for (const auto &item : c.ads)
                shown << QString::number(item.id());
            // The ads list shows the new order right away, in the order the values were sent.
            QCOMPARE(shown, ids);
        }
    }

    void orderStoringStopsAtTheFirstFailure()
    {
        BannerController c;
        m_backend.reply(kGetAd, ads({{31, 1}, {32, 0}, {33, 1}, {34, 0}}));
        runTask(c.getData());
        int calls = 0;
        // The second SetTagInt call fails with code 5; every other call succeeds.
        m_backend.handle(kSetTagInt, [&calls](const google::protobuf::Message &, const FakeBackend::Metadata &) {
            auto r = std::make_unique<qcata::BaseResp>();
            if (++calls == 2) {
                r->set_code(5);
                r->set_msg("推广记录不存在");
            }
            return r;
        });
        const size_t loads = m_backend.requests(kGetAd).size();
        runTask(c.onDown(0));
        // down 0 gives 32, 31, 33, 34. Storing stops after the failing second value, so 33 and 34
        // are never sent.
        QCOMPARE(hatsSent(), QStringList({"32=1000", "31=999"}));
        QCOMPARE(m_env->loading.lastText("toast"), QString("保存数据失败:(5)推广记录不存在"));
        // The shown order is the new one; nothing reloaded.
        QCOMPARE(c.banner[0].id(), 32);
        QCOMPARE(m_backend.requests(kGetAd).size(), loads);
    }

    void aMoveDuringAStoreIsStoredAfterIt()
    {
        Quick8Controller c;
        m_backend.reply(kGetAd, ads({{1, 1}, {2, 1}, {3, 1}}));
        runTask(c.getData());
        // Every order store is answered after a delay of 50, so the second move arrives while the
        // first is still storing.
        m_backend.reply(kSetTagInt, qcata::BaseResp(), 50);
        auto first = c.onUp(1);  // 2 1 3
        auto second = c.onUp(2); // 2 3 1, while the first store runs
        runTask(std::move(first));
        runTask(std::move(second));
        const QStringList hats = hatsSent();
        // The first store sends three values and the second sends three more after it, with none
        // interleaved; the last three reflect the final order 2, 3, 1.
        QCOMPARE(hats.mid(hats.size() - 3), QStringList({"2=1000", "3=999", "1=998"}));
        QCOMPARE(hats.size(), 6);
    }

    void slotLists_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<qint64>("cid");
        QTest::addColumn<int>("shown");
        QTest::addColumn<double>("ratio");
        // Each slot list has its own category id, slot count and picture ratio: banners 10, 5 and
        // 3.0; two-slot entries 20, 2 and 2.0; eight-slot entries 80, 8 and 1.0.
        QTest::newRow("banners") << "banner" << qint64(10) << 5 << 3.0;
        QTest::newRow("two-slot quick entries") << "quick2" << qint64(20) << 2 << 2.0;
        QTest::newRow("eight-slot quick entries") << "quick8" << qint64(80) << 8 << 1.0;
    }
    void slotLists()
    {
        QFETCH(QString, screen);
        QFETCH(qint64, cid);
        QFETCH(int, shown);
        QFETCH(double, ratio);
        std::unique_ptr<AdSlotController> c(screen == "banner"   ? static_cast<AdSlotController *>(new BannerController)
                                            : screen == "quick2" ? static_cast<AdSlotController *>(new Quick2Controller)
                                                                 : static_cast<AdSlotController *>(new Quick8Controller));
        QCOMPARE(c->group.cid, cid);
        QCOMPARE(c->group.shown, shown);
        QCOMPARE(c->group.ratio, ratio);
        // The redraw name equals the screen name used here, and updates carry it as their only id.
        QCOMPARE(c->group.redraw, screen);
        QVERIFY(c->group.hint.contains("（背景蓝色）"));
        QSignalSpy redraws(c.get(), &Controller::updated);
        m_backend.reply(kGetAd, ads({{5, 1}, {4, 0}}));
        runTask(c->getData());
        const auto req = m_backend.lastRequest<qcata::GetAdReq>(kGetAd);
        // Slot lists ask with tp 2, where the category ads use tp 1; the other fields match.
        QCOMPARE(req.tp(), 2);
        QCOMPARE(req.cid(), cid);
        QCOMPARE(req.otp(), 4);
        QCOMPARE(req.pub(), 1);
        QCOMPARE(c->items.size(), 2);
        QCOMPARE(c->items[0].id(), 5); // the order received
        QCOMPARE(redraws.last().first().toStringList(), QStringList{screen});
        // Failure: the toast, the list as it was.
        fresh();
        m_backend.reply(kGetAd, withCode<qcata::GetAdResp>(3, "没有权限"));
        runTask(c->getData());
        QCOMPARE(m_env->loading.lastText("toast"), QString("获取数据失败:(3)没有权限"));
        // A failed load keeps the two items already shown.
        QCOMPARE(c->items.size(), 2);
        // Deleting sends the entry's id and loads again.
        fresh();
        m_backend.reply(kGetAd, ads({{5, 1}}));
        // Item 1 is ad 4. After the delete the list is loaded again and now holds one item.
        runTask(c->onDel(1));
        QCOMPARE(m_backend.lastRequest<qcata::IDReq>(kDelTag).id(), 4);
        QCOMPARE(c->items.size(), 1);
    }
};

QEL_TEST_MAIN(TestPubControllers)
#include "tst_pub_controllers.moc"
