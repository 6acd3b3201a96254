// The staff list, the add page and the permission editor against the fake backend: the rights
// chips, the search states, what each action sends and the sixteen-part string written back.
#include "api/qel_shop.h"
#include "i18n/translation.h"
#include "models/pb_variant.h"
#include "pages/actor/actor_acl_controller.h"
#include "pages/actor/actor_index_controller.h"
#include "pages/actor/actor_info_controller.h"
#include "support/fake_fixtures.h"
#include "support/test_env.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

const std::string kGetActors = "/qshop.Shop/GetActors";
const std::string kDelActor = "/qshop.Shop/DelActor";
const std::string kAddActor = "/qshop.Shop/AddActor";
const std::string kGetACL = "/qshop.Shop/GetACL";
const std::string kSetACL = "/qshop.Shop/SetACL";
const std::string kHasAcct = "/quser.User/HasAcct";

// Builds a staff record whose account number is fixed; only the record id, the uid, the rights
// string and the nick vary. The uid matters in ownRightsApplyOnceStored, where it equals the
// signed-in user so the session's own rights are edited.
qshop::ActorItem actor(qint64 id, qint64 uid, const QString &acl, const std::string &nick = "店长")
{
    qshop::ActorItem a;
    a.set_id(id);
    a.set_uid(uid);
    a.set_acl(acl.toStdString());
    a.set_nick(nick);
    a.set_acct("13912345678");
    return a;
}

// Sixteen parts with "1" at the given positions.
QString parts16(std::initializer_list<int> granted)
{
    // Starts from sixteen "0" parts and sets each listed position to "1", so parts16({0, 14})
    // gives "1:0:0:0:0:0:0:0:0:0:0:0:0:0:1:0". Positions must lie in 0..15 for p[i] to be valid.
    QStringList p(16, QStringLiteral("0"));
    for (int i : granted)
        p[i] = QStringLiteral("1");
    return p.join(QLatin1Char(':'));
}

} // namespace

// One FakeBackend serves the whole test case, while each test gets a fresh TestEnv. Scripts are
// cleared in init so no reply or recorded request carries over from an earlier test.
class TestActorControllers : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<TestEnv> m_env;

    // The default rights grant position 14 only, the right the chips test labels 权限管理. The shop id
    // is what the controllers are expected to send as sid.
    void signIn(qint64 uid, qint64 sid, const QString &acl = parts16({14}))
    {
        workAs(*m_env, *m_backend, uid, sid, acl);
    }

private slots:
    void initTestCase() { m_backend = std::make_unique<FakeBackend>(); }
    void init()
    {
        // Clearing comes before the new TestEnv is built, so nothing the new environment sends is
        // answered by an old script.
        m_backend->clearScripts();
        m_env = std::make_unique<TestEnv>(m_backend.get());
    }
    void cleanup() { m_env.reset(); }

    // ------------------------------------------------------------------ rights strings

    void chipsFromRightsStrings_data()
    {
        // Each row gives a rights string, the chip labels aclSplit yields in position order, and
        // whether isWellFormed accepts it. The rows show that chips are read even from strings
        // that are not well formed.
        QTest::addColumn<QString>("acl");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<bool>("wellFormed");
        QTest::newRow("empty") << "" << QStringList{} << true;
        QTest::newRow("admin and actor") << parts16({0, 14}) << QStringList{"系统管理员", "权限管理"} << true;
        QTest::newRow("group right alone") << parts16({2}) << QStringList{"申请管理员(审批+签收+查看)"} << true;
        // Keeping fields 0..14 leaves fifteen parts with positions 0 and 14 still "1", yet no chip
        // comes out. Like the single "1" row, a string with too few parts yields nothing.
        QTest::newRow("fifteen parts") << parts16({0, 14}).section(':', 0, 14) << QStringList{} << false;
        QTest::newRow("admin alone, short") << "1" << QStringList{} << false;
        // Thirty-two parts are read only for their first sixteen, giving the chip for position 8.
        // Positions 0, 1 and 2 of the second half are ignored.
        QTest::newRow("thirty-two parts")
            << parts16({8}) + ":" + parts16({0, 1, 2}) << QStringList{"商家管理"} << false;
        // "0:0:0:1:…" first becomes "true:0:0:1:…", then the "0:1:" at positions 2 and 3 becomes "
        // 1:1:". Only position 3, an exact "1", gives a chip, so "true" and " 1" are not read as
        // granted.
        QTest::newRow("other characters")
            << parts16({3}).replace(0, 1, "true").replace("0:1:", " 1:1:") << QStringList{"申请审批"} << false;
    }
    void chipsFromRightsStrings()
    {
        QFETCH(QString, acl);
        QFETCH(QStringList, chips);
        QFETCH(bool, wellFormed);
        QStringList labels;
        for (QelMods m : ActorIndexController::aclSplit(acl))
            labels << QelModsInfo::label(m);
        QCOMPARE(labels, chips);
        // Well-formedness is checked on its own, so a string can still yield chips while being
        // rejected as malformed.
        QCOMPARE(ActorAclController::isWellFormed(acl), wellFormed);
    }

    // ------------------------------------------------------------------ staff list

    void staffListLoadsAndRemoves()
    {
        // The signed-in shop is 7, which the GetActors request must carry as its sid.
        signIn(42, 7);
        qshop::GetActorsResp staff;
        *staff.add_data() = actor(11, 42, parts16({0}));
        *staff.add_data() = actor(12, 43, "");
        m_backend->reply(kGetActors, staff);
        ActorIndexController c;
        // Each emission of updated carries the list of regions to redraw as its first argument.
        QSignalSpy redraws(&c, &Controller::updated);
        c.onReady();
        // onReady starts the load without being awaited, so the test polls until both records have
        // arrived.
        QTRY_COMPARE(c.actors.size(), 2);
        QCOMPARE(m_backend->lastRequest<qshop::GetActorsReq>(kGetActors).sid(), 7);
        QCOMPARE(redraws.last().first().toStringList(), QStringList{"actor_list"});

        // Removing: the record id goes, then the list loads again.
        qshop::GetActorsResp after;
        *after.add_data() = actor(11, 42, parts16({0}));
        // With no DelActor reply scripted, the removal is expected to succeed and trigger a
        // reload, which is answered by the one-record list.
        m_backend->clearScripts();
        m_backend->reply(kGetActors, after);
        runTask(c.onDelOpa(12));
        // The removal names the record id 12, not the member's uid 43.
        QCOMPARE(m_backend->lastRequest<qshop::IDReq>(kDelActor).id(), 12);
        QCOMPARE(c.actors.size(), 1);

        // A refused removal leaves the list as it was.
        m_backend->clearScripts();
        // The toast carries the err_server text and the code in brackets; the server's message
        // "denied" is not shown.
        m_backend->reply(kDelActor, withCode<qshop::BaseResp>(3, "denied"));
        runTask(c.onDelOpa(11));
        QCOMPARE(m_env->loading.lastText("toast"), trText("err_server") + "(3)");
        // Requests were cleared just before, so zero GetActors calls proves that a refused removal
        // does not reload.
        QCOMPARE(m_backend->requests(kGetActors).size(), size_t(0));
        QCOMPARE(c.actors.size(), 1);

        // A failed load too.
        m_backend->clearScripts();
        m_backend->reply(kGetActors, withCode<qshop::GetActorsResp>(3, "denied"));
        // A refused reload keeps the one record already held rather than emptying the list.
        runTask(c.initData());
        QCOMPARE(c.actors.size(), 1);
    }

    void rowAndAddOpenTheirPages()
    {
        signIn(42, 0);
        ActorIndexController c;
        // Tapping a row opens /acl with the record under the "actor" key, the same key
        // ActorAclController reads in the permission tests.
        runTask(c.onActorTap(actor(11, 43, parts16({1}))));
        auto move = m_env->navigation.moves.last();
        QCOMPARE(move.route, QStringLiteral("/acl"));
        // Both moves from the list carry id 6, the same id the add and save tests expect.
        QCOMPARE(move.id, 6);
        QCOMPARE(move.args.value("actor").value<qshop::ActorItem>().id(), 11);
        runTask(c.addActor());
        QCOMPARE(m_env->navigation.lastRoute(), QStringLiteral("/opa"));
        QCOMPARE(m_env->navigation.moves.last().id, 6);
    }

    // ------------------------------------------------------------------ adding a member

    void searchStates_data()
    {
        // A code of -1 means that call must never be made. found, addable and checked are the
        // controller's flags after the search, and toast is the last toast text.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("userCode"); // -1: HasAcct is not asked
        QTest::addColumn<qint64>("aclCode");  // -1: GetACL is not asked
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("addable");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("toast");
        // A single character fails acctRule's minimum of two, so nothing is sent.
        QTest::newRow("one character") << "a" << qint64(-1) << qint64(-1) << false << false << false << "";
        // HasAcct code 4 gives a plain "no such user" toast, while code 7 shows the failure text
        // with the code and the message.
        QTest::newRow("not registered") << "13900000000" << qint64(4) << qint64(-1) << false << false << false
                                        << "无此用户";
        QTest::newRow("lookup refused") << "13900000000" << qint64(7) << qint64(-1) << false << false << false
                                        << "获取数据失败:(7)busy";
        // The surrounding spaces must be trimmed before the lookup. A GetACL code of 4 makes the
        // user addable, code 0 marks them as found but not addable, and code 3 leaves the rights
        // unchecked with an error toast.
        QTest::newRow("can be added") << " 13900000000 " << qint64(0) << qint64(4) << true << true << true << "";
        QTest::newRow("already staff") << "13900000000" << qint64(0) << qint64(0) << true << false << true << "";
        QTest::newRow("rights unknown") << "13900000000" << qint64(0) << qint64(3) << true << false << false
                                        << "获取数据失败:(3)denied";
    }
    void searchStates()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, userCode);
        QFETCH(qint64, aclCode);
        QFETCH(bool, found);
        QFETCH(bool, addable);
        QFETCH(bool, checked);
        QFETCH(QString, toast);
        signIn(42, 7);
        // The id and nick are filled in even on failure codes. The test can therefore show that
        // foundId and foundNick are reset to 0 and empty when no user is found.
        auto user = withCode<quser::FindUserResp>(userCode, userCode == 7 ? "busy" : "");
        user.set_id(99);
        user.set_nick("小林");
        m_backend->reply(kHasAcct, user);
        // GetACL is scripted on every row; the rows with aclCode -1 then prove it was never asked.
        m_backend->reply(kGetACL, withCode<qshop::BaseResp>(aclCode, aclCode == 3 ? "denied" : ""));

        ActorInfoController c;
        // An earlier search's result stays until this one answers.
        c.found = true;
        c.foundId = 5;
        c.acct = typed;
        QSignalSpy redraws(&c, &Controller::updated);
        runTask(c.onSearch());
        // Input that is too short sends nothing and redraws only the "opa_check" region instead of
        // "opa".
        if (userCode < 0) {
            QCOMPARE(m_backend->requests().size(), size_t(0));
            QCOMPARE(redraws.last().first().toStringList(), QStringList{"opa_check"});
            QCOMPARE(ActorInfoController::acctRule()(typed), trText("validator_min", {{"size", "2"}}));
            return;
        }
        QCOMPARE(m_backend->lastRequest<quser::AcctReq>(kHasAcct).acct(), std::string("13900000000"));
        QCOMPARE(c.found, found);
        QCOMPARE(c.addable, addable);
        QCOMPARE(c.checked, checked);
        QCOMPARE(c.foundId, found ? 99 : 0);
        QCOMPARE(c.foundNick, found ? QStringLiteral("小林") : QString());
        if (aclCode >= 0) {
            // The rights lookup names the found user 99 in the signed-in shop 7.
            const auto asked = m_backend->lastRequest<qshop::GetACLReq>(kGetACL);
            QCOMPARE(asked.uid(), 99);
            QCOMPARE(asked.sid(), 7);
        } else {
            QCOMPARE(m_backend->requests(kGetACL).size(), size_t(0));
        }
        QCOMPARE(m_env->loading.lastText("toast"), toast);
        QCOMPARE(redraws.last().first().toStringList(), QStringList{"opa"});
    }

    void accountRules_data()
    {
        // The accepted length is 2 to 20 characters inclusive: empty gives the required message, 1
        // the minimum and 21 the maximum.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << trText("validator_required");
        QTest::newRow("one") << "a" << trText("validator_min", {{"size", "2"}});
        QTest::newRow("two") << "ab"
                             << "";
        QTest::newRow("twenty") << QString(20, 'x') << "";
        QTest::newRow("twenty-one") << QString(21, 'x') << trText("validator_max", {{"size", "20"}});
    }
    void accountRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QCOMPARE(ActorInfoController::acctRule()(typed), message);
    }

    void addingAMember_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("toast");
        QTest::newRow("added") << qint64(0) << "添加用户成功！";
        QTest::newRow("refused") << qint64(6) << "添加用户失败:(6)该用户已是此机构的员工";
    }
    void addingAMember()
    {
        QFETCH(qint64, code);
        QFETCH(QString, toast);
        signIn(42, 7);
        // The message is set only on the refusal row, and the toast is expected to repeat it after
        // the code.
        m_backend->reply(kAddActor, withCode<qshop::BaseResp>(code, code ? "该用户已是此机构的员工" : ""));
        ActorInfoController c;
        c.found = true;
        c.foundId = 99;
        // A fresh controller is not addable even with a found user, so onAdd must send nothing.
        runTask(c.onAdd()); // not addable: nothing is sent
        QCOMPARE(m_backend->requests(kAddActor).size(), size_t(0));
        c.addable = true;
        runTask(c.onAdd());
        const auto sent = m_backend->lastRequest<qshop::AddActorReq>(kAddActor);
        // A new member is added with tp 0, the signed-in shop, the found uid and an empty rights
        // string.
        QCOMPARE(sent.tp(), 0);
        QCOMPARE(sent.sid(), 7);
        QCOMPARE(sent.uid(), 99);
        QCOMPARE(sent.acl(), std::string());
        QCOMPARE(m_env->loading.lastText("toast"), toast);
        if (code == 0) {
            // Success replaces the whole stack with /list, while a refusal leaves navigation
            // untouched.
            QCOMPARE(m_env->navigation.moves.last().op, QStringLiteral("offAll"));
            QCOMPARE(m_env->navigation.lastRoute(), QStringLiteral("/list"));
            QCOMPARE(m_env->navigation.moves.last().id, 6);
        } else {
            QVERIFY(m_env->navigation.moves.isEmpty());
        }
    }

    // ------------------------------------------------------------------ permission editor

    void permissionStringWrittenBack_data()
    {
        // rows is how many of the sixteen options are listed. tap holds the aclList positions
        // toggled before saving, and written is the exact string sent to SetACL.
        QTest::addColumn<qint64>("sid");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("checkedLabels");
        QTest::addColumn<QList<int>>("tap"); // positions in aclList toggled before saving
        QTest::addColumn<QString>("written");
        // An empty stored string is written back as sixteen zeros, so a save always produces
        // sixteen parts.
        QTest::newRow("empty, unchanged")
            << qint64(0) << "" << 16 << QStringList{} << QList<int>{} << "0:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0";
        QTest::newRow("admin only") << qint64(0) << parts16({0}) << 16 << QStringList{"系统管理员"} << QList<int>{}
                                    << parts16({0});
        // In shop 7, three modules (hall, dash, user) are hidden, so 13 of 16 rows are listed.
        // Position 7 is hall and stays checked although hidden. Tapping 8 writes {7, 8, 9},
        // keeping the hidden value.
        QTest::newRow("merchant: hall kept")
            << qint64(7) << parts16({7, 9}) << 13 << QStringList{"项目管理员(基本+填报+发布+推广)"} << QList<int>{8}
            << parts16({7, 8, 9});
        // Only the first sixteen parts are read, so position 1 is checked. Tapping 15 writes {1,
        // 15}, and the second half is dropped.
        QTest::newRow("thirty-two parts") << qint64(0) << parts16({1}) + ":" + parts16({0, 2}) << 16
                                          << QStringList{"经营指标查看"} << QList<int>{15} << parts16({1, 15});
        // A three-part string reads as nothing checked, so tapping 14 writes only position 14; the
        // stored "1"s are not carried over.
        QTest::newRow("short string") << qint64(0) << "1:1:1" << 16 << QStringList{} << QList<int>{14} << parts16({14});
    }
    void permissionStringWrittenBack()
    {
        QFETCH(qint64, sid);
        QFETCH(QString, stored);
        QFETCH(int, rows);
        QFETCH(QStringList, checkedLabels);
        QFETCH(QList<int>, tap);
        QFETCH(QString, written);
        signIn(42, sid);
        ActorAclController c({{QStringLiteral("actor"), QVariant::fromValue(actor(11, 43, stored))}});
        c.onReady();
        // aclList always has all sixteen options whatever the shop; listedRows returns the indexes
        // of the ones shown.
        QCOMPARE(c.aclList.size(), 16);
        QCOMPARE(c.listedRows().size(), rows);
        QStringList checked;
        for (const AclOption &o : c.aclList) {
            QCOMPARE(o.label, QelModsInfo::label(o.module));
            if (o.checked)
                checked << o.label;
        }
        // Hidden rows are not listed but keep their values.
        if (sid != 0) {
            for (int i : c.listedRows())
                QVERIFY(c.aclList[i].module != QelMods::hall && c.aclList[i].module != QelMods::dash &&
                        c.aclList[i].module != QelMods::user);
            // Hall is removed from the compared labels because the data rows list only the visible
            // checked labels.
            QVERIFY(c.aclList[7].checked);
            checked.removeAll(QStringLiteral("大厅管理"));
        }
        QCOMPARE(checked, checkedLabels);
        // A string read as it is, however it is written, is no change; a box checked and unchecked
        // again neither.
        QVERIFY(!c.hasUnsavedChanges());
        // Toggling the same box twice returns to the state that was read, so it no longer counts
        // as unsaved.
        c.onCheck(3);
        QVERIFY(c.hasUnsavedChanges());
        c.onCheck(3);
        QVERIFY(!c.hasUnsavedChanges());
        for (int i : tap)
            c.onCheck(i);
        // The taps in each row are distinct, so any tap leaves a net change.
        QCOMPARE(c.hasUnsavedChanges(), !tap.isEmpty());
        runTask(c.onSave());
        // A completed save resets the unsaved state. No SetACL reply is scripted here, and success
        // is expected.
        QVERIFY(!c.hasUnsavedChanges());
        const auto sent = m_backend->lastRequest<qshop::SetStrReq>(kSetACL);
        QCOMPARE(sent.id(), 11);
        // The rights are sent as a key/value write on record 11 under the key "ACL".
        QCOMPARE(sent.key(), std::string("ACL"));
        QCOMPARE(QString::fromStdString(sent.value()), written);
        QCOMPARE(QString::fromStdString(sent.value()).split(':').size(), 16);
        QCOMPARE(m_env->loading.lastText("toast"), QStringLiteral("保存成功"));
        // After saving, the stack is replaced with /index.
        QCOMPARE(m_env->navigation.moves.last().op, QStringLiteral("offAll"));
        QCOMPARE(m_env->navigation.lastRoute(), QStringLiteral("/index"));
        QCOMPARE(m_env->navigation.moves.last().id, 6);
        // Someone else's rights leave the session's alone.
        QCOMPARE(m_env->session->acl(), parts16({14}));
    }

    void ownRightsApplyOnceStored_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<bool>("applied");
        QTest::newRow("stored") << qint64(0) << true;
        QTest::newRow("refused") << qint64(3) << false;
    }
    void ownRightsApplyOnceStored()
    {
        QFETCH(qint64, code);
        QFETCH(bool, applied);
        // The record's uid is 42, the same as the signed-in user, so this save edits the session's
        // own rights.
        signIn(42, 0, parts16({14}));
        QVERIFY(!m_env->session->hasAcl(QelMods::shop));
        m_backend->reply(kSetACL, withCode<qshop::BaseResp>(code, code ? "denied" : ""));
        ActorAclController c({{QStringLiteral("actor"), QVariant::fromValue(actor(11, 42, parts16({14})))}});
        c.onReady();
        // The shop module sits at position 8, which is why the expected string is parts16({8,
        // 14}).
        c.onCheck(QelModsInfo::index(QelMods::shop));
        runTask(c.onSave());
        const QString wanted = parts16({8, 14});
        // The session's rights change only when the server stores them; a refusal leaves {14}.
        QCOMPARE(m_env->session->acl(), applied ? wanted : parts16({14}));
        if (applied) {
            QCOMPARE(m_env->loading.lastText("toast"), QStringLiteral("保存成功"));
        } else {
            // Only the words: no code, no message; the boxes stay as set, so saving can be repeated.
            QCOMPARE(m_env->loading.texts("toast").last(1), QStringList{"保存失败"});
            QVERIFY(m_env->navigation.moves.isEmpty());
            QVERIFY(c.aclList[8].checked);
        }
        QCOMPARE(m_env->session->hasAcl(QelMods::shop), applied);
    }
};

QEL_TEST_MAIN(TestActorControllers)
#include "tst_actor_controllers.moc"
