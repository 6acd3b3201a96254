// The project editor's promotion tab against the fake backend and a test object store: the category
// tree built from the category list (order, depth, icons, cycles and missing parents), the tags
// sorted into home-page slots and category chips, switching slots and category ads on and off with
// the backend refusing or failing on the way, pictures picked, cropped and uploaded at once, the
// category dialog's add button by depth, deleting chips, and the right goodsAd.
#include "support/screenshot.h"
#include "support/store_test.h"
#include "support/test_pictures.h"

#include "controls/avatar_widget.h"
#include "controls/button_widget.h"
#include "controls/check_widget.h"
#include "controls/form_dialog.h"
#include "controls/text_widget.h"
#include "controls/tree_view.h"
#include "pages/goods/goods_info_controller.h"
#include "pages/goods/goods_info_page.h"
#include "pages/goods/prod_ad_controller.h"
#include "pages/goods/prod_ad_page.h"
#include "services/qel_acl.h"
#include "services/session.h"
#include "ui/app_bar_widget.h"
#include "ui/app_theme.h"
#include "ui/glyph_button.h"
#include "utils/image_load.h"

#include "qcata.pb.h"
#include "qshop.pb.h"

#include <QStackedWidget>
#include <QtTest>

#include <mutex>

using namespace test_pictures;

namespace {

// Method paths the fake backend is scripted with and queried by; every request assertion below
// looks them up by these exact strings, so a path changed here must match the controller's calls.
const std::string kGetCata = "/qcata.Cata/GetCata";
const std::string kGetTags = "/qcata.Cata/GetTags";
const std::string kAddTag = "/qcata.Cata/AddTag";
const std::string kSetTagInt = "/qcata.Cata/SetTagInt";
const std::string kDelTag = "/qcata.Cata/DelTag";
const std::string kRemove = "/qcata.Mio/MioRemove";
const std::string kPresign = "/qcata.Mio/Presign";
// The project every tab is opened for; each tag request is expected to carry it as oid, with otp
// 4.
constexpr qint64 kProject = 12;

// {id, parent, hat}
using CataRows = QList<QList<qint64>>;
// {tp, cid}
using Tags = QList<QPair<qint64, qint64>>;

// The third column is optional: r.value(2) yields 0 for a two-entry row, so {9, 8} becomes id 9,
// parent 8, hat 0. Each alias is "c" plus the id, which lets shape tell whether a node kept the
// label it was given.
QList<qcata::CataInfo> catas(const CataRows &rows)
{
    QList<qcata::CataInfo> out;
    for (const auto &r : rows) {
        qcata::CataInfo c;
        c.set_id(r[0]);
        c.set_parentid(r[1]);
        c.set_hat(r.value(2));
        c.set_alias("c" + std::to_string(r[0]));
        out.append(c);
    }
    return out;
}

// key:depth + icon (o open folder, s starred folder, f folder), children in brackets.
QString shape(const QList<Node> &nodes)
{
    // Renders a tree as text for comparison, e.g. "1:0o[2:1f]" for root 1 at depth 0, open, with
    // one plain child 2 at depth 1.
    QStringList parts;
    for (const Node &n : nodes) {
        // Any icon other than the open or special folder prints as 'f'.
        const QChar icon = n.icon == TreeIcons::folderOpen ? u'o' : (n.icon == TreeIcons::folderSpecial ? u's' : u'f');
        QString part = n.key + u':' + QString::number(n.data) + icon;
        // Nodes built from catas carry "c" plus their key as the label, so this mark appears only
        // when a node's label differs from its record's alias.
        if (n.label != u'c' + n.key)
            part += QStringLiteral("#label");
        // Flags a node whose parent flag disagrees with whether it actually has children.
        if (n.parent != !n.children.isEmpty())
            part += QStringLiteral("#parent");
        if (n.expanded)
            part += QStringLiteral("#expanded");
        // Recurses, so each bracket holds one level of the tree.
        if (!n.children.isEmpty())
            part += u'[' + shape(n.children) + u']';
        parts << part;
    }
    return parts.join(u',');
}

// The category tree of the tab's tests: two roots of three levels.
qcata::GetCataResp demoCatas()
{
    qcata::GetCataResp r;
    // Roots 1 and 7; node 4 has a nonzero hat, and 11 is a child of 1 listed last. The dialog
    // tests rely on 4 and 9 being at depth 2 and 11 at depth 1.
    const CataRows rows = {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 2, 1}, {5, 1, 0}, {6, 5, 0}, {7, 0, 0}, {8, 7, 0}, {9, 8, 0}, {11, 1, 0}};
    // Indexed directly by id, so the array must reach the largest id, 11; unused ids 0 and 10 have
    // empty entries.
    const char *names[] = {"", "健康管理", "慢病", "高血压", "糖尿病", "体检", "入职体检", "母婴", "孕期", "产检", "", "中医"};
    for (const auto &row : rows) {
        qcata::CataInfo *c = r.add_data();
        c->set_id(row[0]);
        c->set_parentid(row[1]);
        c->set_hat(row[2]);
        c->set_alias(names[row[0]]);
    }
    return r;
}

// Code 0 with an empty message is the accepting reply the tests script; any other code is a
// refusal carrying its message.
qcata::BaseResp base(qint64 code, const std::string &msg = {})
{
    qcata::BaseResp r;
    r.set_code(code);
    r.set_msg(msg);
    return r;
}

// The project's tags as the backend keeps them: GetTags, AddTag and DelTag work on this table.
class TagTable {
public:
    // {tp, cid}: tags with ids 101, 102, ... in this order.
    void install(FakeBackend &backend, const Tags &initial = {})
    {
        // Initial rows are added before any handler is registered, so they take ids 101, 102, ...
        // in list order.
        for (const auto &[tp, cid] : initial)
            add(tp, cid);
        // Returns every row under the lock. An empty table answers code 4 with a message, which
        // the tab must treat as "no tags" rather than as an error.
        backend.handle(kGetTags, [this](const google::protobuf::Message &, const FakeBackend::Metadata &) {
            std::lock_guard lock(m_mutex);
            auto r = std::make_unique<qcata::GetTagsResp>();
            for (const auto &t : m_rows)
                *r->add_data() = t;
            if (m_rows.isEmpty()) {
                r->set_code(4);
                r->set_msg("未设置推广");
            }
            return r;
        });
        // add takes the lock itself, so this handler does not lock.
        backend.handle(kAddTag, [this](const google::protobuf::Message &m, const FakeBackend::Metadata &) {
            const auto &req = static_cast<const qcata::TagInfo &>(m);
            add(req.tp(), req.cid());
            return std::make_unique<qcata::BaseResp>();
        });
        // Removes by id; an unknown id removes nothing and still answers success.
        backend.handle(kDelTag, [this](const google::protobuf::Message &m, const FakeBackend::Metadata &) {
            const auto &req = static_cast<const qcata::IDReq &>(m);
            std::lock_guard lock(m_mutex);
            m_rows.removeIf([&](const qcata::TagItem &t) { return t.id() == req.id(); });
            return std::make_unique<qcata::BaseResp>();
        });
    }
    // Ids come from m_next and are never reused after a delete. The category name comes from the
    // table for cids 3, 4, 6 and 9, otherwise it is built from the cid.
    void add(qint64 tp, qint64 cid)
    {
        static const QHash<qint64, std::string> names = {{3, "高血压"}, {4, "糖尿病"}, {6, "入职体检"}, {9, "产检"}};
        std::lock_guard lock(m_mutex);
        qcata::TagItem t;
        t.set_id(m_next++);
        t.set_tp(tp);
        t.set_cid(cid);
        t.set_cata(names.value(cid, "分类" + std::to_string(cid)));
        m_rows.append(t);
    }
    int size()
    {
        std::lock_guard lock(m_mutex);
        return int(m_rows.size());
    }

private:
    // Guards m_rows and m_next; every access to either holds it, including from the backend
    // handlers.
    std::mutex m_mutex;
    QList<qcata::TagItem> m_rows;
    qint64 m_next = 101;
};

// A trailing "*" marks the selected chip, so {"高血压*", "糖尿病"} means the first of two chips is
// selected.
QStringList chipNames(const ProdAdPage *page)
{
    QStringList out;
    for (const ProdAdChip *chip : page->chips())
        out << chip->name() + (chip->selected() ? QStringLiteral("*") : QString());
    return out;
}

// Builds three base64url parts joined by dots: a header, a payload with the uid and an expiry 600
// seconds from now, and a last part encoded from "sig".
QString tokenFor(qint64 uid)
{
    const auto b64 = [](const QByteArray &b) {
        return QString::fromLatin1(b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return b64(R"({"alg":"HS256","typ":"JWT"})") + "." +
           b64(QStringLiteral(R"({"uid":%1,"exp":%2})").arg(uid).arg(QDateTime::currentSecsSinceEpoch() + 600).toUtf8()) +
           "." + b64("sig");
}

} // namespace

// Drives the promotion tab through m_backend, m_env, m_dialogs and m_store, which it uses but does
// not declare.
class TestGoodsAd : public StoreTest {
    Q_OBJECT
private:
    // Pages take a pointer to this controller, so it must outlive them; cleanup resets it before
    // the store stops.
    std::unique_ptr<GoodsInfoController> m_editor;
    // Points at the object m_tagsOwner holds. A fresh table per test restarts tag ids at 101.
    TagTable *m_tags = nullptr;
    std::unique_ptr<TagTable> m_tagsOwner;

    // The tab of project 12 on screen, its categories and tags loaded.
    std::unique_ptr<ProdAdPage> openTab(const Tags &tags)
    {
        // Scripts both answers before the controller and page exist, because the page starts
        // loading as soon as it is shown.
        m_backend.reply(kGetCata, demoCatas());
        m_tags->install(m_backend, tags);
        m_editor = std::make_unique<GoodsInfoController>(QString::number(kProject), QString());
        auto page = std::make_unique<ProdAdPage>(m_editor.get());
        page->resize(900, 900);
        page->show();
        // Tests start from the state after the first GetTags answer has been taken in.
        waitTags(page.get(), 1);
        return page;
    }
    // Until the tab has taken in n answers to GetTags.
    void waitTags(ProdAdPage *page, int n)
    {
        // Waits on the controller's counter, then demands exactly n requests, so an extra,
        // unexpected reload also fails.
        QTRY_COMPARE(page->adController()->tagsAnswered, n);
        QCOMPARE(m_backend.requests(kGetTags).size(), size_t(n));
    }
    QString pictureFile(const QString &name, QSize size = QSize(900, 600))
    {
        // A 900x600 JPEG by default; the crop step, not this file, decides the bytes that are
        // uploaded.
        return writeFile(name, jpeg(positional(size)));
    }

private slots:
    void initTestCase()
    {
        AppTheme::instance().apply(AppTheme::light());
        useScratchPictureCache();
    }
    void init()
    {
        startStore(true);
        // Clears pictures held in memory from a previous test, so sortTags can check that slot
        // pictures are not served from the cache.
        ImageLoad::clearMemoryCache();
        m_tagsOwner = std::make_unique<TagTable>();
        m_tags = m_tagsOwner.get();
    }
    void cleanup()
    {
        // Order matters: the editor goes before the store stops, and the tag table goes last
        // because the backend handlers installed by install capture a pointer to it.
        m_editor.reset();
        stopStore();
        m_tagsOwner.reset();
    }

    void makeTree_data()
    {
        QTest::addColumn<CataRows>("rows");
        QTest::addColumn<QString>("tree");
        QTest::newRow("roots in list order") << CataRows{{3, 0}, {1, 0}, {2, 0}} << "3:0f,1:0f,2:0f";
        QTest::newRow("three levels, children in list order")
            << CataRows{{1, 0}, {2, 1}, {3, 2}, {4, 1}, {5, 2}} << "1:0o[2:1o[3:2f,5:2f],4:1f]";
        // Placement does not depend on list order: 5 and 6 still end up under 4.
        QTest::newRow("a child listed before its parent") << CataRows{{5, 4}, {6, 5}, {4, 0}} << "4:0o[5:1o[6:2f]]";
        // A nonzero hat gives a leaf the starred icon, while a parent with a nonzero hat keeps the
        // open icon.
        QTest::newRow("a starred leaf; a starred parent stays open")
            << CataRows{{1, 0, 1700000000}, {2, 1}, {3, 2, 5}} << "1:0o[2:1o[3:2s]]";
        // Parent 8 is absent, so 9 and 10 are both dropped and only root 1 remains.
        QTest::newRow("a missing parent leaves its branch out") << CataRows{{1, 0}, {9, 8}, {10, 9}} << "1:0f";
        QTest::newRow("a cycle without a root is not reached") << CataRows{{1, 2}, {2, 1}, {3, 0}} << "3:0f";
        QTest::newRow("its own parent") << CataRows{{5, 5}, {1, 0}} << "1:0f";
        // A record with id 0 is not shown; only 1 and 2 appear as roots.
        QTest::newRow("a record with id 0") << CataRows{{0, 0}, {1, 0}, {2, 0}} << "1:0f,2:0f";
        // The second record for id 1 does not place 1 again under 2, so the tree stays finite.
        QTest::newRow("a repeated id closing a loop") << CataRows{{1, 0}, {2, 1}, {1, 2}} << "1:0o[2:1f]";
        QTest::newRow("empty") << CataRows{} << "";
    }
    void makeTree()
    {
        QFETCH(CataRows, rows);
        // QTEST compares the result with the row's "tree" column.
        QTEST(shape(ProdAdController::makeTree(catas(rows))), "tree");
    }

    // A branch on its own, from its parent and depth.
    void makeTreeOfBranch()
    {
        const auto rows = catas({{1, 0}, {2, 1}, {3, 2}, {4, 1}});
        // Starting below parent 1 at depth 1 lists only its descendants, with depths counted from
        // 1. In the second call, 5 is its own parent and is left out, while 6 is placed at depth
        // 0.
        QCOMPARE(shape(ProdAdController::makeTree(rows, 1, 1)), QStringLiteral("2:1o[3:2f],4:1f"));
        QCOMPARE(shape(ProdAdController::makeTree(catas({{5, 5}, {6, 5}}), 5, 0)), QStringLiteral("6:0f"));
    }

    // The tags sorted into the three slots and the category chips.
    void sortTags_data()
    {
        QTest::addColumn<Tags>("tags"); // ids from 101
        QTest::addColumn<QList<qint64>>("slotIds");           // 0: off
        QTest::addColumn<QList<qint64>>("cataIds");
        QTest::addColumn<bool>("adOn");
        QTest::newRow("no tag (code 4)") << Tags{} << QList<qint64>{0, 0, 0} << QList<qint64>{} << false;
        // Cid 10 goes to the banner, 20 to quick2 and 80 to quick8. With ids 101 to 103 in list
        // order, this gives {102, 103, 101}.
        QTest::newRow("the three slots") << Tags{{2, 80}, {2, 10}, {2, 20}} << QList<qint64>{102, 103, 101}
                                         << QList<qint64>{} << false;
        QTest::newRow("categories in the order received")
            << Tags{{0, 9}, {2, 3}, {0, 4}} << QList<qint64>{0, 0, 0} << QList<qint64>{101, 102, 103} << false;
        // Cid 6 is not a slot's cid, so this tp 2 tag is a category ad. adOn follows the first,
        // selected, category.
        QTest::newRow("the first category advertised")
            << Tags{{2, 6}, {0, 3}} << QList<qint64>{0, 0, 0} << QList<qint64>{101, 102} << true;
        // Only tp 2 decides slot membership: {0, 10} stays a category chip, while {2, 10} (id 102)
        // fills the banner.
        QTest::newRow("a plain listing in a category numbered like a slot")
            << Tags{{0, 10}, {2, 10}, {0, 80}} << QList<qint64>{102, 0, 0} << QList<qint64>{101, 103} << false;
        // The second tag for cid 20 (id 102) appears neither in the slot nor among the categories.
        QTest::newRow("a slot tagged twice keeps the first")
            << Tags{{2, 20}, {2, 20}, {0, 3}} << QList<qint64>{0, 101, 0} << QList<qint64>{103} << false;
    }
    void sortTags()
    {
        QFETCH(Tags, tags);
        QFETCH(QList<qint64>, slotIds);
        QFETCH(QList<qint64>, cataIds);
        QFETCH(bool, adOn);
        auto page = openTab(tags);
        ProdAdController *c = page->adController();
        // Tags are requested with tp 0 for this project with otp 4.
        const auto req = m_backend.lastRequest<qcata::TagReq>(kGetTags);
        QCOMPARE(req.tp(), 0);
        QCOMPARE(req.oid(), kProject);
        QCOMPARE(req.otp(), 4);

        // Slot order matches the page's slot indexes 0 to 2. The picture sizes are 3:1, 2:1 and
        // 1:1, the same ratios the crop step uses in slotPicture.
        const ProdAdController::HomeSlot *shown[] = {&c->banner, &c->quick2, &c->quick8};
        const QList<QSize> sizes = {{300, 100}, {200, 100}, {100, 100}};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(shown[i]->on, slotIds[i] != 0);
            QCOMPARE(shown[i]->id, slotIds[i]);
            QCOMPARE(page->slotCheck(i)->value(), slotIds[i] != 0);
            QCOMPARE(page->slotPicture(i)->isVisible(), slotIds[i] != 0);
            if (slotIds[i] != 0) {
                // The picture URL ends with bucket "qeltag" and object "<tag id>.jpg".
                QCOMPARE(shown[i]->pic.url().section(u'/', -2), QStringLiteral("qeltag/%1.jpg").arg(slotIds[i]));
                QCOMPARE(page->slotPicture(i)->size(), sizes[i]);
                QVERIFY(!page->slotPicture(i)->cached());
            }
        }
        QList<qint64> ids;
        for (const auto &t : c->cataAd)
            ids << t.id();
        QCOMPARE(ids, cataIds);
        QCOMPARE(page->chips().size(), cataIds.size());
        QCOMPARE(page->emptyText()->isVisible(), cataIds.isEmpty());
        QCOMPARE(page->cataAdCheck()->isVisible(), !cataIds.isEmpty());
        QCOMPARE(c->cataAdOn, adOn);
        QCOMPARE(page->cataAdCheck()->value(), adOn);
        QCOMPARE(page->cataAdPicture()->isVisible(), adOn);
        if (!cataIds.isEmpty()) {
            // The first chip is selected after a load, and the ad picture is named after that
            // chip's tag id.
            QCOMPARE(c->selectedAd, 0);
            QVERIFY(page->chips().first()->selected());
            QCOMPARE(c->adPic.url().section(u'/', -1), QStringLiteral("%1.jpg").arg(cataIds.first()));
        }
        if (adOn)
            QCOMPARE(page->cataAdPicture()->size(), QSize(300, 100));
        // Even the code 4 answer for an empty table must raise no toast.
        QVERIFY(m_env->loading.texts("toast").isEmpty());
    }

    // Ticking a slot adds its tag; unticking deletes the tag and then its picture.
    void slotOnAndOff_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<qint64>("cid");
        QTest::newRow("headline") << 0 << qint64(10);
        QTest::newRow("icon grid") << 1 << qint64(20);
        QTest::newRow("tiles") << 2 << qint64(80);
    }
    void slotOnAndOff()
    {
        QFETCH(int, slot);
        QFETCH(qint64, cid);
        // One category tag (id 101), so the tag added for the slot gets id 102.
        auto page = openTab({{0, 3}});
        QTest::mouseClick(page->slotCheck(slot), Qt::LeftButton);
        // A successful add reloads the tags, which is the second GetTags.
        waitTags(page.get(), 2);
        const auto added = m_backend.lastRequest<qcata::TagInfo>(kAddTag);
        QCOMPARE(added.tp(), 2);
        QCOMPARE(added.cid(), cid);
        QCOMPARE(added.oid(), kProject);
        QCOMPARE(added.otp(), 4);
        QVERIFY(page->slotCheck(slot)->value());
        QTRY_VERIFY(page->slotPicture(slot)->isVisible());
        // The category chip and its selection are untouched by slot changes.
        QCOMPARE(chipNames(page.get()), QStringList{"高血压*"});

        // The label toggles as well as the box.
        QTest::mouseClick(page->slotCheck(slot)->label(), Qt::LeftButton);
        waitTags(page.get(), 3);
        // Unticking deletes tag 102 first, then removes object 102.jpg from bucket qeltag.
        QCOMPARE(m_backend.lastRequest<qcata::IDReq>(kDelTag).id(), 102);
        const auto removed = m_backend.lastRequest<qcata::MioReq>(kRemove);
        QCOMPARE(removed.bucketname(), std::string("qeltag"));
        QCOMPARE(removed.objectname(), std::string("102.jpg"));
        QVERIFY(!page->slotCheck(slot)->value());
        QVERIFY(!page->slotPicture(slot)->isVisible());
        QVERIFY(m_env->loading.texts("error").isEmpty());
    }

    // What the user sees when the backend refuses or fails; the flag changes only on acceptance.
    void slotFailures()
    {
        // Only the banner is on (tag 101); quick2 and quick8 are off.
        auto page = openTab({{2, 10}});
        ProdAdController *c = page->adController();

        // Adding refused: nothing shown, nothing reloaded.
        m_backend.clearScripts();
        // A refusal from AddTag must leave quick2 off and send no reload.
        m_backend.reply(kAddTag, base(3, "该项目已在此处"));
        runTask(c->onSetQuick2());
        QVERIFY(!c->quick2.on);
        QVERIFY(m_backend.requests(kGetTags).empty()); // the scripts and their record start afresh above
        QVERIFY(m_env->loading.texts("error").isEmpty());
        QVERIFY(m_env->loading.texts("toast").isEmpty());

        // Adding with no answer: the server text through the overlay.
        m_backend.clearScripts();
        // A transport failure rather than a reply; its text goes to the error overlay, not a
        // toast.
        m_backend.fail(kAddTag, 14, "connection refused");
        runTask(c->onSetQuick8());
        QVERIFY(!c->quick8.on);
        QTRY_VERIFY(!m_env->loading.texts("error").isEmpty());
        QVERIFY(m_env->loading.lastText("error").startsWith(QStringLiteral("服务器开小差儿了:")));

        // Deleting refused: the message shown, the slot and its picture stay.
        m_backend.clearScripts();
        // The banner is on, so onSetBanner deletes. Code 7 shows only the message after the
        // prefix, unlike the "(code)" form used by the SetTagInt and GetCata messages.
        m_backend.reply(kDelTag, base(7, "没有权限"));
        runTask(c->onSetBanner());
        QTRY_COMPARE(m_env->loading.lastText("error"), QStringLiteral("删除标签失败:没有权限"));
        QVERIFY(c->banner.on);
        QVERIFY(page->slotCheck(0)->value());
        // A refused delete removes no picture.
        QVERIFY(m_backend.requests(kRemove).empty());

        // Deleting accepted but the reload failing: the slot is off all the same.
        m_backend.clearScripts();
        // The delete is accepted but the reload fails. The slot still turns off and its picture is
        // still removed once, and the failure appears as a toast.
        m_backend.reply(kDelTag, base(0));
        m_backend.fail(kGetTags, 14, "connection refused");
        runTask(c->onSetBanner());
        QVERIFY(!c->banner.on);
        QVERIFY(!page->slotCheck(0)->value());
        QCOMPARE(m_backend.requests(kRemove).size(), size_t(1));
        QVERIFY(m_env->loading.lastText("toast").startsWith(QStringLiteral("服务器开小差儿了:")));
    }

    // The selected category's advertisement: on, off, and a refusal that changes nothing.
    void categoryAd()
    {
        // Tags 101 (cid 3) and 102 (cid 4), both plain categories; selecting chip 1 makes 102 the
        // target of the checkbox.
        auto page = openTab({{0, 3}, {0, 4}});
        ProdAdController *c = page->adController();
        QTest::mouseClick(page->chips()[1], Qt::LeftButton);
        QTRY_COMPARE(chipNames(page.get()), (QStringList{"高血压", "糖尿病*"}));

        m_backend.clearScripts();
        m_backend.reply(kSetTagInt, base(0));
        QTest::mouseClick(page->cataAdCheck(), Qt::LeftButton);
        QTRY_VERIFY(c->cataAdOn);
        // Turning the ad on sets key "TP" to 2 on the selected tag (102), and the local copy in
        // cataAd[1] follows.
        auto req = m_backend.lastRequest<qcata::SetIntReq>(kSetTagInt);
        QCOMPARE(req.id(), 102);
        QCOMPARE(req.key(), std::string("TP"));
        QCOMPARE(req.value(), 2);
        QCOMPARE(c->cataAd[1].tp(), 2);
        QTRY_VERIFY(page->cataAdPicture()->isVisible());
        QCOMPARE(page->cataAdPicture()->size(), QSize(300, 100));
        QVERIFY(m_backend.requests(kRemove).empty());

        // Refused: the toast, the box and the tag as they were.
        m_backend.clearScripts();
        // Code 5 is shown in the toast as "(5)" before the message, and nothing local changes.
        m_backend.reply(kSetTagInt, base(5, "记录已变"));
        runTask(c->onSetCataAd());
        QCOMPARE(m_env->loading.lastText("toast"), QStringLiteral("保存分类标签失败:(5)记录已变"));
        QVERIFY(c->cataAdOn);
        QCOMPARE(c->cataAd[1].tp(), 2);
        QVERIFY(page->cataAdCheck()->value());
        QVERIFY(m_backend.requests(kRemove).empty());

        // Off: TP 0, then the picture removed.
        m_backend.clearScripts();
        m_backend.reply(kSetTagInt, base(0));
        runTask(c->onSetCataAd());
        // Turning it off sends TP 0; only after acceptance is 102.jpg removed.
        QCOMPARE(m_backend.lastRequest<qcata::SetIntReq>(kSetTagInt).value(), 0);
        QVERIFY(!c->cataAdOn);
        QCOMPARE(c->cataAd[1].tp(), 0);
        QVERIFY(!page->cataAdPicture()->isVisible());
        QCOMPARE(m_backend.lastRequest<qcata::MioReq>(kRemove).objectname(), std::string("102.jpg"));
    }

    // A slot's picture: picked, cropped at the slot's ratio and uploaded to its fixed name at once.
    void slotPicture_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<double>("ratio");
        QTest::newRow("headline") << 0 << 3.0;
        QTest::newRow("icon grid") << 1 << 2.0;
        QTest::newRow("tiles") << 2 << 1.0;
    }
    void slotPicture()
    {
        QFETCH(int, slot);
        QFETCH(double, ratio);
        auto page = openTab({{2, 10}, {2, 20}, {2, 80}});
        // Tags 101, 102 and 103 fill banner, quick2 and quick8 in that order.
        const qint64 id = (QList<qint64>{101, 102, 103})[slot];
        m_dialogs->pictures.push_back(pictureFile(QStringLiteral("slot.jpg")));
        // This is what the scripted crop screen returns. The store must end up holding exactly
        // these bytes, so the upload is the crop result, not the picked file.
        const QByteArray cropped = jpeg(positional(QSize(int(600 * ratio), 600)));
        m_env->navigation.nextResult = cropped;
        // The picture's button (the picture itself lets the mouse through).
        QTest::mouseClick(page->slotPicture(slot)->parentWidget(), Qt::LeftButton);
        QTRY_COMPARE(m_store->objects.value(QStringLiteral("qeltag/%1.jpg").arg(id)), cropped);
        // The crop route gets the slot's ratio: 3 for the banner, 2 for quick2, 1 for quick8.
        QCOMPARE(m_env->navigation.moves.last().route, QStringLiteral("/avatar_edit"));
        QCOMPARE(m_env->navigation.moves.last().args.value("ratio").toDouble(), ratio);
        QTRY_VERIFY(!m_env->loading.texts("success").isEmpty());
        QVERIFY(m_env->loading.texts("error").isEmpty());
    }

    // Leaving the crop screen uploads nothing; a failed upload says so and the stored picture stays.
    void pictureNotStored()
    {
        // Tag 101 with cid 6 and tp 2 is a category ad, so the ad picture applies to it.
        auto page = openTab({{2, 6}});
        ProdAdController *c = page->adController();
        QVERIFY(c->cataAdOn);
        m_dialogs->pictures.push_back(pictureFile(QStringLiteral("ad.jpg")));
        // An empty result stands for leaving the crop screen without a picture.
        m_env->navigation.nextResult = QVariant();
        runTask(c->onSetAdPic());
        QCOMPARE(m_env->navigation.moves.last().args.value("ratio").toDouble(), 3.0);
        QVERIFY(!c->adPic.isPicked());
        // No Presign request means no upload was started.
        QVERIFY(m_backend.requests(kPresign).empty());

        m_dialogs->pictures.push_back(pictureFile(QStringLiteral("ad2.jpg")));
        m_env->navigation.nextResult = jpeg(positional(QSize(900, 300)));
        // The test store rejects the upload with this status, so the error overlay must show the
        // upload failure.
        m_store->putStatus = 500;
        runTask(c->onSetAdPic());
        QTRY_VERIFY(m_env->loading.lastText("error").startsWith(QStringLiteral("上传图片失败:(")));
        QVERIFY(!c->adPic.isPicked());
        QVERIFY(!m_store->objects.contains(QStringLiteral("qeltag/101.jpg")));
    }

    // The dialog adds only a category of the third level (depth 2); its button is grey until then.
    void dialogAdd_data()
    {
        QTest::addColumn<QStringList>("open"); // parents opened on the way
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("adds");
        QTest::newRow("nothing selected") << QStringList{} << QString() << false;
        // 11 sits directly under root 1, at depth 1.
        QTest::newRow("depth 1") << QStringList{"1"} << "11" << false;
        // 1 then 2 must be opened to reach 4 at depth 2.
        QTest::newRow("depth 2") << QStringList{"1", "2"} << "4" << true;
        QTest::newRow("depth 2 of another root") << QStringList{"7", "8"} << "9" << true;
    }
    void dialogAdd()
    {
        QFETCH(QStringList, open);
        QFETCH(QString, key);
        QFETCH(bool, adds);
        auto page = openTab({{0, 3}});
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        FormDialog *dialog = page->cataDialog();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->titleText()->text(), QStringLiteral("选择分类"));
        QCOMPARE(dialog->content()->size(), QSize(500, 400));
        QCOMPARE(dialog->okButton()->label()->text(), QStringLiteral("添加"));
        TreeView *tree = page->cataTree();
        // Before anything is opened, only the roots 1 and 7 are visible.
        QCOMPARE(tree->visibleKeys(), (QStringList{"1", "7"}));
        // A tap on a parent opens it; it is not selected.
        for (const QString &parent : open) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->labelRect(parent).center());
            // Skipping the expand animation settles the layout, so the next labelRect is taken
            // from final positions.
            tree->skipAnimations();
            QTRY_VERIFY(tree->controller().getNode(parent)->expanded);
        }
        QVERIFY(!tree->controller().selectedKey.has_value());
        if (!key.isEmpty()) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->labelRect(key).center());
            QTRY_COMPARE(tree->controller().selectedKey.value_or(QString()), key);
        }
        // A grey button means adding is not possible for the current selection.
        QCOMPARE(dialog->okButton()->background().resolve() == QColor(Qt::gray), !adds);
        // The screenshot name is built from the data tag with spaces turned into dashes.
        saveShot(dialog, QStringLiteral("goods-ad-dialog-") + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-'));

        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        if (!adds) {
            // A short wait gives a wrongly enabled button time to act before checking that the
            // dialog stayed open and nothing was added.
            QTest::qWait(50);
            QVERIFY(page->cataDialog());
            QVERIFY(m_backend.requests(kAddTag).empty());
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
            QTRY_VERIFY(!page->cataDialog());
            return;
        }
        QTRY_VERIFY(!page->cataDialog());
        // After an accepted add, the tags are reloaded.
        waitTags(page.get(), 2);
        const auto req = m_backend.lastRequest<qcata::TagInfo>(kAddTag);
        QCOMPARE(req.tp(), 0);
        QCOMPARE(QString::number(req.cid()), key);
        QCOMPARE(req.oid(), kProject);
        QCOMPARE(req.otp(), 4);
        // The new category is the selected chip.
        QTRY_COMPARE(page->adController()->selectedAd, 1);
        QVERIFY(page->chips()[1]->selected());
        QCOMPARE(page->adController()->cataAd[1].cid(), key.toLongLong());
    }

    // Deleting chips: the selected one, then the last one.
    void deleteChips()
    {
        // Tags 101 (cid 3, plain), 102 (cid 4, tp 2: a category ad, since 4 is no slot cid) and
        // 103 (cid 20, the quick2 slot). Only 101 and 102 become chips.
        auto page = openTab({{0, 3}, {2, 4}, {2, 20}});
        ProdAdController *c = page->adController();
        QCOMPARE(chipNames(page.get()), (QStringList{"高血压*", "糖尿病"}));
        QTest::mouseClick(page->chips()[1], Qt::LeftButton);
        QTRY_VERIFY(c->cataAdOn);
        // Deleting the selected chip deletes tag 102 and its picture. Selection falls back to chip
        // 0, whose tp is 0, so the ad turns off.
        QTest::mouseClick(page->chips()[1]->deleteButton(), Qt::LeftButton);
        waitTags(page.get(), 2);
        QCOMPARE(m_backend.lastRequest<qcata::IDReq>(kDelTag).id(), 102);
        QCOMPARE(m_backend.lastRequest<qcata::MioReq>(kRemove).objectname(), std::string("102.jpg"));
        QTRY_COMPARE(chipNames(page.get()), QStringList{"高血压*"});
        QVERIFY(!c->cataAdOn);

        QTest::mouseClick(page->chips()[0]->deleteButton(), Qt::LeftButton);
        waitTags(page.get(), 3);
        QTRY_VERIFY(page->chips().isEmpty());
        QVERIFY(page->emptyText()->isVisible());
        QCOMPARE(page->emptyText()->text(), QStringLiteral("<未设置分类>"));
        QVERIFY(!page->cataAdCheck()->isVisible());
        // The slot is another tag and stays.
        QVERIFY(page->slotCheck(1)->value());

        // The last tag goes: GetTags answers code 4 and every slot is off.
        runTask(c->onSetQuick2());
        QCOMPARE(m_tags->size(), 0);
        QVERIFY(!page->slotCheck(1)->value());
        QVERIFY(m_env->loading.texts("toast").isEmpty());
    }

    // A failed category load is a toast; categories it could not place are named.
    void categoryLoad()
    {
        // A refused category load shows its code in parentheses in the toast.
        qcata::GetCataResp refused;
        refused.set_code(7);
        refused.set_msg("没有权限");
        m_backend.reply(kGetCata, refused);
        m_tags->install(m_backend);
        m_editor = std::make_unique<GoodsInfoController>(QString::number(kProject), QString());
        auto page = std::make_unique<ProdAdPage>(m_editor.get());
        page->show();
        QTRY_VERIFY(!m_env->loading.texts("toast").isEmpty());
        QCOMPARE(m_env->loading.texts("toast").first(), QStringLiteral("获取分类数据失败:(7)没有权限"));
        // The tags load all the same.
        QTRY_COMPARE(m_backend.requests(kGetTags).size(), size_t(1));

        // Adds a cycle between 20 and 21 and a record 30 whose parent 99 does not exist.
        qcata::GetCataResp broken = demoCatas();
        for (const auto &[id, parent] : {std::pair{20, 21}, std::pair{21, 20}, std::pair{30, 99}}) {
            qcata::CataInfo *c = broken.add_data();
            c->set_id(id);
            c->set_parentid(parent);
            c->set_alias("x");
        }
        m_backend.clearScripts();
        m_backend.reply(kGetCata, broken);
        runTask(page->adController()->getCata());
        // Unplaced ids are listed in the order they were received, and the toast names them the
        // same way.
        QCOMPARE(page->adController()->unplaced, (QList<qint64>{20, 21, 30}));
        QCOMPARE(m_env->loading.lastText("toast"), QStringLiteral("分类数据有误, 未能显示的分类: 20, 21, 30"));
        // The placed part of the tree is unaffected: still the two roots 1 and 7.
        QCOMPARE(page->adController()->treeCtrl.children.size(), 2);
    }

    // In the editor: the fourth tab; F5 inside it reloads the tab.
    void inTheEditor()
    {
        // Opening the editor needs GetGoods and GetPrefix answered as well as the tab's own calls.
        m_backend.reply(kGetCata, demoCatas());
        m_tags->install(m_backend, {{0, 3}});
        qshop::GetGoodsResp goods;
        goods.mutable_data()->set_id(kProject);
        goods.mutable_data()->set_tp(2);
        goods.mutable_data()->set_alias("慢病用药援助计划");
        m_backend.reply("/qshop.Goods/GetGoods", goods);
        m_backend.reply("/qcata.Mio/GetPrefix", qcata::GetPrefixResp());
        GoodsInfoPage editor(QString::number(kProject), QString());
        editor.resize(1400, 820);
        editor.show();
        // The tab loads nothing until it is selected.
        QVERIFY(m_backend.requests(kGetTags).empty());
        editor.infoController()->onTabTap(3);
        auto *tab = qobject_cast<ProdAdPage *>(editor.tabView()->currentWidget());
        QVERIFY(tab);
        QTRY_COMPARE(m_backend.requests(kGetTags).size(), size_t(1));
        QTRY_COMPARE(tab->chips().size(), 1);
        QCOMPARE(tab->findChild<AppBarWidget *>()->title(),
                 QStringLiteral("所有推广及广告图设置，需由【首页管理】决定最终上线及次序位置"));
        tab->slotCheck(0)->setFocus();
        // F5 reloads the tab's tags and categories, but the goods record is not fetched again.
        QTest::keyClick(tab->slotCheck(0), Qt::Key_F5);
        QTRY_COMPARE(m_backend.requests(kGetTags).size(), size_t(2));
        QCOMPARE(m_backend.requests(kGetCata).size(), size_t(2));
        QCOMPARE(m_backend.requests("/qshop.Goods/GetGoods").size(), size_t(1));
    }

    void withoutTheRight()
    {
        // Logs in as uid 5 with an ACL that holds only goodsPub and goodsBase.
        runTask(m_env->session->login(quser::Profile(), tokenFor(5)));
        Session::to().setAcl(QelAcl::make({QelMods::goodsPub, QelMods::goodsBase}));
        m_backend.reply(kGetCata, demoCatas());
        m_tags->install(m_backend, {{0, 3}});
        m_editor = std::make_unique<GoodsInfoController>(QString::number(kProject), QString());
        ProdAdPage page(m_editor.get());
        page.show();
        // Checks absence of requests, so it waits a fixed time for any load that might start.
        QTest::qWait(100);
        QVERIFY(!page.allowed());
        QVERIFY(!page.adController());
        QVERIFY(page.chips().isEmpty());
        QVERIFY(!page.slotCheck(0));
        QVERIFY(m_backend.requests(kGetTags).empty());
        QVERIFY(m_backend.requests(kGetCata).empty());
    }

    // The tab with demo-like data, in both themes, and at twice the scale.
    void screenshots()
    {
        // Ids 101 to 107 in order. 101 is a category ad (cid 3); 102 to 104 are plain categories;
        // 105 to 107 fill banner, quick2 and quick8.
        auto page = openTab({{2, 3}, {0, 4}, {0, 6}, {0, 9}, {2, 10}, {2, 20}, {2, 80}});
        // The stored pictures match each slot's ratio: 3:1 for 101 and 105, 2:1 for 106, 1:1 for
        // 107.
        m_store->objects.insert(QStringLiteral("qeltag/101.jpg"), jpeg(positional(QSize(900, 300))));
        m_store->objects.insert(QStringLiteral("qeltag/105.jpg"), jpeg(positional(QSize(900, 300))));
        m_store->objects.insert(QStringLiteral("qeltag/106.jpg"), jpeg(positional(QSize(600, 300))));
        m_store->objects.insert(QStringLiteral("qeltag/107.jpg"), jpeg(positional(QSize(300, 300))));
        // Reloading after the objects are stored lets the page fetch the pictures.
        runTask(page->adController()->getTags());
        QTest::qWait(400);
        saveShot(page.get(), QStringLiteral("goods-ad-light"));
        AppTheme::instance().apply(AppTheme::dark());
        QTest::qWait(200);
        saveShot(page.get(), QStringLiteral("goods-ad-dark"));
        page->openCataDialog();
        QTRY_VERIFY(page->cataDialog() && page->cataDialog()->isVisible());
        // Opens 1 and 2 and selects 4, a depth-2 category, so the dialog is shot with its add
        // button active.
        page->adController()->onExpandCity(QStringLiteral("1"), true);
        page->adController()->onExpandCity(QStringLiteral("2"), true);
        page->adController()->onNodeTap(QStringLiteral("4"));
        page->cataTree()->skipAnimations();
        QTest::qWait(100);
        saveShot(page->cataDialog(), QStringLiteral("goods-ad-dialog-dark"));
        AppTheme::instance().apply(AppTheme::light());
        QTest::qWait(100);
        saveShot(page->cataDialog(), QStringLiteral("goods-ad-dialog-light"));
        // Closes the dialog before the page goes away.
        page->cataDialog()->reject();
    }
};

QEL_TEST_MAIN(TestGoodsAd)
#include "tst_goods_ad.moc"
