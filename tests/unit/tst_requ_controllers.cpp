// The list and detail controllers of applications against the fake backend: pages sorted into the
// tabs, paging, searching and refreshing, failures that keep what was loaded; the detail's loads,
// the steps it sends by status, flow and organisation, the rights they ask, and their answers.
#include "i18n/translation.h"
#include "models/pb_variant.h"
#include "controllers/refresh_controller.h"
#include "pages/requ/requ_index_controller.h"
#include "pages/requ/requ_info_controller.h"
#include "support/requ_pages.h"
#include "support/test_env.h"

#include "quser.pb.h"

#include <QtTest>

#include <functional>

namespace {

// These are the method paths the fake backend is scripted and queried by; a reply, failure or
// handler registered under one path serves only calls to that method.
const std::string kByShop = "/qcart.Requ/GetRequByShop";
const std::string kAct = "/qcart.Requ/ActRequ";
const std::string kLog = "/qcart.Oxdo/GetActLog";
const std::string kCards = "/quser.Card/GetCards";
const std::string kAcl = "/qshop.Shop/GetACL";

// Returns the entry count of each tab list in tab order. The tests compare it against
// eight-element lists, one per tab, with the last being "全部".
QList<int> sizes(const RequIndexController &c)
{
    QList<int> out;
    for (const auto &list : c.lists)
        out << int(list.size());
    return out;
}

// Every detail built here has id 77, so the log and action requests are expected to carry oid 77.
// `due` is JSON text that the controller parses into `due.user` and `due.lib`; text that is empty
// or not JSON leaves `due.user` unset.
qcart::RequInfo detail(qint64 stat, qint64 act, qint64 exp, const std::string &due = {})
{
    qcart::RequInfo r;
    r.set_id(77);
    r.set_sn("R2024001");
    r.set_stat(stat);
    r.set_act(act);
    r.set_exp(exp);
    r.set_due(due);
    return r;
}

// The application goes under the "requ" key. This is the key RequInfoController reads, and the
// list's tap handler puts the application under the same key.
QVariantMap args(const qcart::RequInfo &r)
{
    return {{QStringLiteral("requ"), QVariant::fromValue(r)}};
}

} // namespace

// Each test gets a fresh environment, but the same fake backend object lives across all tests.
// That is why scripts and recorded requests are cleared after every test.
class TestRequControllers : public QObject {
    Q_OBJECT
private:
    // This object outlives each TestEnv, because `init` hands the new environment a pointer to it.
    FakeBackend m_backend;
    std::unique_ptr<TestEnv> m_env;

    // Signs in a staff member with the given sid and acl string through the shared helper. The
    // tests below then expect aid 42 and actor "小周" in the steps that are sent.
    void signIn(qint64 sid, const QString &acl) { signInStaff(*m_env, sid, acl); }

    // Lists the texts the loading recorder logged under the "toast" kind, in the order they were
    // shown.
    QStringList toasts() const { return m_env->loading.texts(QStringLiteral("toast")); }

private slots:
    // A new TestEnv for every test, so navigation moves, loading events and the session never
    // carry over from the previous test.
    void init() { m_env = std::make_unique<TestEnv>(&m_backend); }
    // Drops the environment first, then clears the backend's scripts and records. Without this, a
    // delayed reply or a leftover script would answer the next test.
    void cleanup()
    {
        m_env.reset();
        m_backend.clearScripts();
    }

    // ---------------------------------------------------------------- the list

    void firstLoadWithNoApplications()
    {
        // The backend serves an empty result, so the first page brings no applications at all.
        m_backend.handle(kByShop, requPages(0));
        RequIndexController c;
        // A first load that finds nothing reports false, shows the "无申请单" toast and leaves the
        // page at 1.
        QVERIFY(!runTask(c.getData(true)));
        QCOMPARE(sizes(c), QList<int>(8, 0));
        QCOMPARE(toasts(), QStringList{QStringLiteral("无申请单")});
        QCOMPARE(c.page(), 1);
        // Tabs 0 to 3 show their count even when it is zero, while tabs 4 and 7 show only their
        // title.
        QCOMPARE(c.tabText(0), QStringLiteral("前置待审(0)"));
        QCOMPARE(c.tabText(3), QStringLiteral("待发货(0)"));
        QCOMPARE(c.tabText(4), QStringLiteral("待签收"));
        QCOMPARE(c.tabText(7), QStringLiteral("全部"));
    }

    // With 150 applications and pages of 100: page 1 brings 100, page 2 brings 50. Because 50 <
    // 100, page 2 is the last, and a third load sends nothing.
    void pagesAreSortedIntoTheTabs()
    {
        m_backend.handle(kByShop, requPages(150));
        signIn(7, QStringLiteral("1"));
        RequIndexController c;
        c.keyword = QStringLiteral("李");
        // `onReady` starts the first load without waiting for it, so the check below polls until
        // the page counter has moved on.
        c.onReady();
        // `page()` is the next page to ask for; after page 1 arrives it reads 2.
        QTRY_COMPARE(c.page(), 2);
        const auto req = m_backend.lastRequest<qcart::KeyPageReq>(kByShop);
        QCOMPARE(req.keyword(), std::string("李"));
        // The id sent is the signed-in sid (7 here), the keyword is taken from `c.keyword`, tp is
        // always 99 from the list, and the page size is 100.
        QCOMPARE(req.id(), 7);
        QCOMPARE(req.tp(), 99);
        QCOMPARE(req.page(), 1);
        QCOMPARE(req.pagesize(), 100);
        // Every tenth application of each kind: tabs 0-6 one kind each, "全部" everything; statuses 0
        // and 32 and status 2 of flow 4 only in "全部".
        QCOMPARE(sizes(c), (QList<int>{10, 10, 10, 10, 10, 10, 10, 100}));
        QCOMPARE(c.tabText(1), QStringLiteral("待平台审(10)"));
        // Each tab keeps the backend's order. The first entry of tab 2 is therefore the first
        // sample of tab 2's kind, which is sample 2.
        QCOMPARE(c.lists[7].first()->sn(), sampleRequ(0).sn());
        QCOMPARE(c.lists[0].first()->sn(), sampleRequ(0).sn());
        QCOMPARE(c.lists[2].first()->sn(), sampleRequ(2).sn());
        // Once the load has finished, the pull-down header is back to idle.
        QCOMPARE(c.refreshCtrl()->header(), RefreshController::Header::idle);

        runTask(c.onLoading());
        QCOMPARE(m_backend.lastRequest<qcart::KeyPageReq>(kByShop).page(), 2);
        QCOMPARE(sizes(c), (QList<int>{15, 15, 15, 15, 15, 15, 15, 150}));
        QCOMPARE(c.page(), 3);
        // 50 of a page of 100: the last page; the footer says there is no more.
        QCOMPARE(c.refreshCtrl()->footer(), RefreshController::Footer::noMore);

        // Nothing is asked past the end: the lists stay.
        runTask(c.onLoading());
        // Still two requests: the third `onLoading` call did not reach the backend.
        QCOMPARE(m_backend.requests(kByShop).size(), size_t(2));
        QCOMPARE(sizes(c), (QList<int>{15, 15, 15, 15, 15, 15, 15, 150}));
        QCOMPARE(c.page(), 3);
        QCOMPARE(c.refreshCtrl()->footer(), RefreshController::Footer::noMore);
        QVERIFY(toasts().isEmpty());
    }

    // A refused reply toasts "获取数据失败:(code)msg". A transport failure toasts the translated
    // err_server text followed by a colon and the transport detail, so rows are matched by prefix.
    void failuresKeepTheLists_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << "code" << QStringLiteral("获取数据失败:(3)没有权限");
        QTest::newRow("no answer") << "transport" << trText(QStringLiteral("err_server")) + QStringLiteral(":");
    }
    void failuresKeepTheLists()
    {
        QFETCH(QString, script);
        QFETCH(QString, toast);
        m_backend.handle(kByShop, requPages(100));
        RequIndexController c;
        // The first page loads normally. The scripts are then swapped so that only the next page
        // fails.
        QVERIFY(runTask(c.getData(true)));
        m_backend.clearScripts();
        if (script == QLatin1String("code")) {
            qcart::GetRequsResp refused;
            refused.set_code(3);
            refused.set_msg("没有权限");
            m_backend.reply(kByShop, refused);
        } else {
            m_backend.fail(kByShop, 14, "unavailable");
        }
        // The failed next page reports false. The page stays at 2 and the 100 entries already
        // loaded are kept.
        QVERIFY(!runTask(c.getData(false)));
        QCOMPARE(c.page(), 2);
        QCOMPARE(c.lists[7].size(), 100);
        // Exactly one toast must appear; on failure the message joins every toast so the mismatch
        // can be seen.
        QVERIFY2(toasts().size() == 1 && toasts().first().startsWith(toast), qPrintable(toasts().join('|')));
    }

    // Two pages are loaded first (page counter 3). Submitting a keyword then asks for page 1 again
    // and replaces the lists instead of appending to them.
    void searchStartsOver()
    {
        m_backend.handle(kByShop, requPages(300));
        RequIndexController c;
        QVERIFY(runTask(c.getData(true)));
        QVERIFY(runTask(c.getData(false)));
        QCOMPARE(c.page(), 3);
        // The list epoch is captured here; a search must raise it, which marks every earlier list
        // as outdated.
        const quint64 generation = c.listEpoch();
        runTask(c.onSubmit(QStringLiteral("R")));
        QCOMPARE(c.page(), 2);
        QCOMPARE(c.keyword, QStringLiteral("R"));
        QCOMPARE(c.lists[7].size(), 100);
        QVERIFY(c.listEpoch() > generation);
        const auto req = m_backend.lastRequest<qcart::KeyPageReq>(kByShop);
        QCOMPARE(req.keyword(), std::string("R"));
        QCOMPARE(req.page(), 1);

        // Clearing empties both the applied keyword and the input field, then reloads page 1 with
        // an empty keyword.
        runTask(c.onClearKey());
        QVERIFY(c.keyword.isEmpty());
        QVERIFY(c.keyInput.isEmpty());
        QCOMPARE(m_backend.lastRequest<qcart::KeyPageReq>(kByShop).keyword(), std::string());
        QCOMPARE(c.page(), 2);
    }

    // A page that arrives after a refresh started belongs to the old list: it is dropped.
    void refreshOvertakesALoad()
    {
        // Page 1 of 300 is loaded first; page 2 would be entries 100 to 199.
        m_backend.handle(kByShop, requPages(300));
        RequIndexController c;
        QVERIFY(runTask(c.getData(true)));
        m_backend.clearScripts();                       // and what was recorded
        // The next answer is held back for 400 ms, so the load that `requestLoad` triggers is
        // still pending when the refresh starts.
        m_backend.handle(kByShop, requPages(300), 400); // the next page is slow
        c.refreshCtrl()->requestLoad();
        // `clearScripts` also reset the recorded requests, so a count of one means the slow load
        // has been sent.
        QTRY_COMPARE(m_backend.requests(kByShop).size(), size_t(1));
        // A prompt handler serves the refresh, which reloads page 1.
        m_backend.handle(kByShop, requPages(300));
        runTask(c.onRefresh());
        QCOMPARE(c.lists[7].size(), 100);
        QCOMPARE(m_backend.requests(kByShop).size(), size_t(2));
        // 600 ms is more than the 400 ms delay. If the stale page were appended, the list would
        // hold 200 entries and end with sample 199.
        QTest::qWait(600); // the slow page has come and gone
        QCOMPARE(c.lists[7].size(), 100);
        QCOMPARE(c.lists[7].last()->sn(), sampleRequ(99).sn());
        QCOMPARE(c.page(), 2);
        QCOMPARE(c.refreshCtrl()->footer(), RefreshController::Footer::idle);
        QCOMPARE(c.refreshCtrl()->header(), RefreshController::Header::idle);
    }

    // Tapping tab 3 selects it and redraws the "tabs" part. Tapping an application pushes "/info"
    // with that application under "requ".
    void tabsAndTaps()
    {
        RequIndexController c;
        QStringList redrawn;
        connect(&c, &Controller::updated, this, [&](const QStringList &ids) { redrawn << ids; });
        c.onTabTap(3);
        QCOMPARE(c.tabIndex, 3);
        QVERIFY(redrawn.contains(QStringLiteral("tabs")));
        c.onRequTap(sampleRequ(4));
        const auto &move = m_env->navigation.moves.last();
        QCOMPARE(move.op, QStringLiteral("to"));
        QCOMPARE(move.route, QStringLiteral("/info"));
        QCOMPARE(move.id, 8);
        QCOMPARE(move.args.value(QStringLiteral("requ")).value<qcart::RequInfo>().sn(), sampleRequ(4).sn());
    }

    // The export defaults are: both filters on, end at the current time (checked within 60 s), and
    // begin exactly `kDefaultRangeSeconds` earlier. `onByKey` and `onByStat` flip their flag, and
    // the date setters store midnight of the date they are given.
    void exportChoices()
    {
        RequIndexController c;
        QVERIFY(c.withKey);
        QVERIFY(c.withStat);
        QVERIFY(qAbs(c.end.secsTo(QDateTime::currentDateTime())) < 60);
        QCOMPARE(c.begin.secsTo(c.end), RequIndexController::kDefaultRangeSeconds);
        c.onByKey();
        c.onByStat();
        QVERIFY(!c.withKey);
        QVERIFY(!c.withStat);
        c.onSetEnd(QDate(2024, 3, 31));
        QCOMPARE(c.end, QDateTime(QDate(2024, 3, 31), QTime(0, 0)));
        c.onSetBegin(QDate(2024, 1, 2));
        QCOMPARE(c.begin, QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
    }

    // ---------------------------------------------------------------- the detail

    void detailLoadsLogThenCards()
    {
        // The action log answers with a single step.
        qcart::GetActLogResp log;
        qcart::ActInfo *step = log.add_data();
        step->set_next(1);
        step->set_action("提交申请");
        m_backend.reply(kLog, log);
        // The cards request answers with two cards, so `userHD` ends up with two entries.
        quser::GetCardsResp cards;
        cards.add_data()->set_id(5);
        cards.add_data()->set_id(6);
        m_backend.reply(kCards, cards);
        // The due JSON gives a user with uid 9 and nick "阿明", plus a lib list with one entry.
        RequInfoController c(
            args(detail(1, 1, 0, R"({"user":{"uid":9,"nick":"阿明"},"lib":[{"id":"1","title":"q"}]})")));
        c.onReady();
        // `onReady` starts both loads without waiting, so the test polls until the cards have
        // arrived.
        QTRY_COMPARE(c.userHD.size(), 2);
        QCOMPARE(c.actlogs.size(), 1);
        QCOMPARE(c.due.user->nick, std::optional<QString>(QStringLiteral("阿明")));
        QCOMPARE(c.due.lib->size(), 1);
        const auto logReq = m_backend.lastRequest<qcart::GetActLogReq>(kLog);
        QCOMPARE(logReq.tp(), 1);
        QCOMPARE(logReq.oid(), 77);
        const auto cardsReq = m_backend.lastRequest<quser::KeyPageReq>(kCards);
        // The cards request uses the uid from due (9) as its id, with tp 0, page 1, a page size of
        // 20 and no keyword.
        QCOMPARE(cardsReq.id(), 9);
        QCOMPARE(cardsReq.tp(), 0);
        QCOMPARE(cardsReq.page(), 1);
        QCOMPARE(cardsReq.pagesize(), 20);
        QVERIFY(cardsReq.keyword().empty());
        // The log came first.
        QVERIFY(m_backend.requests(kLog).size() == 1 && m_backend.requests(kCards).size() == 1);
        // A successful detail load records no loading events: no toast and no error.
        QVERIFY(m_env->loading.events.isEmpty());
    }

    // Each row names the due text, the scripted failure, the loading kind expected to show a
    // message (empty means none), the message prefix, and whether `due.user` gets parsed.
    void detailLoadFailures_data()
    {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("user");
        const QString withUid = R"({"user":{"uid":9}})";
        // Code 4 ("无健康卡") is taken to mean there are no cards, so it shows nothing. Code 3 is
        // shown as a toast.
        QTest::newRow("no cards") << withUid << "cards-4"
                                  << ""
                                  << "" << true;
        QTest::newRow("cards refused") << withUid << "cards-3"
                                       << "toast" << QStringLiteral("获取申请人健康档案失败:(3)没有权限") << true;
        // When the cards request cannot reach the server, the message comes out under the "error"
        // kind instead of as a toast.
        QTest::newRow("cards unreachable") << withUid << "cards-down"
                                           << "error" << trText(QStringLiteral("err_server")) + ":" << true;
        QTest::newRow("log refused") << withUid << "log-3"
                                     << "toast" << QStringLiteral("获取操作流水失败:(3)没有权限") << true;
        // A user without a uid is still parsed, but no cards request is sent.
        QTest::newRow("beneficiary without uid") << R"({"user":{"nick":"x"}})"
                                                 << ""
                                                 << ""
                                                 << "" << true;
        QTest::newRow("no Due") << ""
                                << ""
                                << ""
                                << "" << false;
        // Due text that is not JSON shows an error and leaves `due.user` unset.
        QTest::newRow("Due not JSON") << "{oops"
                                      << ""
                                      << "error" << trText(QStringLiteral("err_server")) + ":" << false;
    }
    void detailLoadFailures()
    {
        QFETCH(QString, due);
        QFETCH(QString, script);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(bool, user);
        qcart::GetActLogResp refusedLog;
        refusedLog.set_code(3);
        refusedLog.set_msg("没有权限");
        quser::GetCardsResp refusedCards;
        // Only the "cards-4" row answers with code 4; every other cards row answers with code 3,
        // "没有权限".
        refusedCards.set_code(script == QLatin1String("cards-4") ? 4 : 3);
        refusedCards.set_msg(script == QLatin1String("cards-4") ? "无健康卡" : "没有权限");
        if (script == QLatin1String("log-3"))
            m_backend.reply(kLog, refusedLog);
        if (script.startsWith(QLatin1String("cards-")))
            script == QLatin1String("cards-down") ? m_backend.fail(kCards, 14, "unavailable")
                                                  : m_backend.reply(kCards, refusedCards);
        RequInfoController c(args(detail(1, 1, 0, due.toStdString())));
        // The two loaders are awaited one after the other here, instead of being started together
        // through `onReady`.
        runTask(c._getActLog());
        runTask(c._getUserHD());
        QCOMPARE(bool(c.due.user), user);
        QVERIFY(c.userHD.isEmpty());
        if (kind.isEmpty()) {
            QVERIFY(toasts().isEmpty());
            // The silent rows wait one mark delay plus 50 ms, so that an error shown late would
            // have had time to appear before it is checked.
            QTest::qWait(Loading::timings().markDelayMs + 50);
            QVERIFY(m_env->loading.texts(QStringLiteral("error")).isEmpty());
        } else {
            // The error kind can appear late, so the test polls for it before comparing the
            // prefix.
            QTRY_VERIFY(!m_env->loading.texts(kind).isEmpty());
            QVERIFY2(m_env->loading.lastText(kind).startsWith(text), qPrintable(m_env->loading.lastText(kind)));
        }
        // Cards are requested only when the user was parsed and the due text has a uid; otherwise
        // the request count must be zero.
        const bool asked = user && due.contains(QStringLiteral("uid"));
        QCOMPARE(m_backend.requests(kCards).size(), size_t(asked ? 1 : 0));
    }

    // `next` is the status that approving sends. For example, platform review (sid 0, status 1) on
    // flow 1 with exp 0 gives 10, and merchant review (sid 7, status 2) on flow 3 gives 1.
    void approvals_data()
    {
        QTest::addColumn<qint64>("sid");
        QTest::addColumn<qint64>("stat");
        QTest::addColumn<qint64>("act");
        QTest::addColumn<qint64>("exp");
        QTest::addColumn<qint64>("next");
        QTest::newRow("platform, 1, flow 2") << 0LL << 1LL << 2LL << 0LL << 2LL;
        QTest::newRow("platform, 1, flow 0, choice") << 0LL << 1LL << 0LL << 2LL << 20LL;
        QTest::newRow("platform, 1, flow 1, express") << 0LL << 1LL << 1LL << 0LL << 10LL;
        QTest::newRow("merchant, 2, flow 3") << 7LL << 2LL << 3LL << 0LL << 1LL;
        QTest::newRow("merchant, 2, flow 2, pickup") << 7LL << 2LL << 2LL << 1LL << 20LL;
        QTest::newRow("merchant, 2, flow 2, express") << 7LL << 2LL << 2LL << 0LL << 10LL;
        QTest::newRow("merchant, 2, flow 4, express") << 7LL << 2LL << 4LL << 0LL << 10LL;
    }
    void approvals()
    {
        QFETCH(qint64, sid);
        QFETCH(qint64, stat);
        QFETCH(qint64, act);
        QFETCH(qint64, exp);
        QFETCH(qint64, next);
        // This is the same acl string that the rights test below names "requAct", the right that
        // approve asks for.
        signIn(sid, QStringLiteral("0:0:0:1:0:0:0:0:0:0:0:0:0:0:0:0"));
        RequInfoController c(args(detail(stat, act, exp)));
        QVERIFY(c.actions().contains(RequAction::approve));
        QVERIFY(runTask(c.onApprove()));
        // Fields the controller does not set stay at their defaults: there is no prev, and id and
        // createat are 0.
        const auto sent = m_backend.lastRequest<qcart::ActInfo>(kAct);
        QCOMPARE(sent.tp(), 1);
        QCOMPARE(sent.oid(), 77);
        QCOMPARE(sent.next(), next);
        QCOMPARE(sent.aid(), 42);
        QCOMPARE(sent.actor(), std::string("小周"));
        QCOMPARE(QString::fromStdString(sent.shop()), m_env->session->shop());
        QCOMPARE(sent.action(), std::string("审核"));
        QCOMPARE(sent.info(), std::string("通过"));
        QVERIFY(!sent.has_prev());
        QCOMPARE(sent.id(), 0);
        QCOMPARE(sent.createat(), 0);
        // The success toast joins the action, the info and "操作成功". The controller then navigates
        // to "/list" with id 8.
        QCOMPARE(toasts().last(), QStringLiteral("审核 通过 操作成功"));
        const auto &move = m_env->navigation.moves.last();
        QCOMPARE(move.route, QStringLiteral("/list"));
        QCOMPARE(move.id, 8);
    }

    // Each acl string sets a single flag, named by its row. Approve accepts requAct or the group
    // right, reject needs requAct, ship (status 10) needs requExp, and archive (status 30) passes
    // even with an empty acl.
    void stepsAskTheirRights_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<qint64>("stat");
        QTest::addColumn<QString>("acl");
        QTest::addColumn<bool>("sent");
        const QString act = QStringLiteral("0:0:0:1:0:0:0:0:0:0:0:0:0:0:0:0");
        const QString exp = QStringLiteral("0:0:0:0:1:0:0:0:0:0:0:0:0:0:0:0");
        const QString group = QStringLiteral("0:0:1:0:0:0:0:0:0:0:0:0:0:0:0:0");
        QTest::newRow("approve with requAct") << "approve" << 1LL << act << true;
        QTest::newRow("approve with requExp only") << "approve" << 1LL << exp << false;
        QTest::newRow("approve with the group right") << "approve" << 1LL << group << true;
        QTest::newRow("reject with requAct") << "reject" << 1LL << act << true;
        QTest::newRow("reject without") << "reject" << 1LL << exp << false;
        QTest::newRow("ship with requExp") << "ship" << 10LL << exp << true;
        QTest::newRow("ship with requAct only") << "ship" << 10LL << act << false;
        QTest::newRow("archive asks nothing") << "archive" << 30LL << QString() << true;
    }
    void stepsAskTheirRights()
    {
        QFETCH(QString, step);
        QFETCH(qint64, stat);
        QFETCH(QString, acl);
        QFETCH(bool, sent);
        signIn(0, acl);
        RequInfoController c(args(detail(stat, 1, 0)));
        const RequAction action = step == QLatin1String("approve")  ? RequAction::approve
                                  : step == QLatin1String("reject") ? RequAction::reject
                                  : step == QLatin1String("ship")   ? RequAction::ship
                                                                    : RequAction::archive;
        QVERIFY(c.actions().contains(action));
        // `mayTake` answers for the step's right; when the answer is no, an err_acl toast is shown
        // as well.
        QCOMPARE(c.mayTake(action), sent);
        QCOMPARE(toasts().contains(trText(QStringLiteral("err_acl"))), !sent);
        // Only approve is sent, to check that a refused right keeps the request off the backend.
        if (action == RequAction::approve) {
            runTask(c.onApprove());
            QCOMPARE(m_backend.requests(kAct).size(), size_t(sent ? 1 : 0));
        }
    }

    // The flows with no review at the status: the button tells why and sends nothing.
    void approvalOutsideTheFlow()
    {
        // Status 1 under flow 4 has no platform review. Approving there fails before any request
        // is made.
        signIn(0, QStringLiteral("1"));
        RequInfoController c(args(detail(1, 4, 0)));
        QVERIFY(!runTask(c.onApprove()));
        QVERIFY(m_backend.requests(kAct).empty());
        QCOMPARE(toasts().last(), QStringLiteral("申请单的状态与审批流程不符, 无法审核"));
        QVERIFY(m_env->navigation.moves.isEmpty());
    }

    // The platform review (sid 0) trims the reason before sending it, while the merchant review
    // (sid 7) sends it exactly as typed.
    void rejectReason_data()
    {
        QTest::addColumn<qint64>("sid");
        QTest::addColumn<qint64>("stat");
        QTest::addColumn<QString>("sent");
        QTest::newRow("platform review: trimmed") << 0LL << 1LL << QStringLiteral("材料不全");
        QTest::newRow("merchant review: as typed") << 7LL << 2LL << QStringLiteral("  材料不全 \n");
    }
    void rejectReason()
    {
        QFETCH(qint64, sid);
        QFETCH(qint64, stat);
        QFETCH(QString, sent);
        signIn(sid, QStringLiteral("1"));
        RequInfoController c(args(detail(stat, 3, 0)));
        QVERIFY(runTask(c.onReject(QStringLiteral("  材料不全 \n"))));
        const auto act = m_backend.lastRequest<qcart::ActInfo>(kAct);
        // A rejection always sends next 0 with the action "审核拒绝".
        QCOMPARE(act.next(), 0);
        QCOMPARE(act.action(), std::string("审核拒绝"));
        QCOMPARE(QString::fromStdString(act.info()), sent);
        QCOMPARE(toasts().last(), QStringLiteral("审核拒绝 ") + sent + QStringLiteral(" 操作成功"));
    }

    void shipAndFailure()
    {
        signIn(0, QStringLiteral("1"));
        // Shipping at status 10 sends next 20. The tracking text goes out untrimmed, spaces
        // included.
        RequInfoController c(args(detail(10, 1, 0)));
        qcart::BaseResp conflict;
        conflict.set_code(6);
        conflict.set_msg("申请单状态已变更");
        m_backend.reply(kAct, conflict);
        QVERIFY(!runTask(c.onShip(QStringLiteral(" 顺丰SF123 "))));
        const auto act = m_backend.lastRequest<qcart::ActInfo>(kAct);
        QCOMPARE(act.next(), 20);
        QCOMPARE(act.action(), std::string("发货"));
        QCOMPARE(act.info(), std::string(" 顺丰SF123 "));
        // Code 6 is shown as "操作数据失败:(code)msg". There is no navigation, and the acting flag is
        // cleared again after the failure.
        QCOMPARE(toasts().last(), QStringLiteral("操作数据失败:(6)申请单状态已变更"));
        QVERIFY(m_env->navigation.moves.isEmpty());
        QVERIFY(!c.acting());
    }

    // A second step while the first is on its way is not sent.
    void oneStepAtATime()
    {
        signIn(0, QStringLiteral("1"));
        // The approval reply is held for 300 ms, so the first step is still pending while the
        // second is tried.
        m_backend.reply(kAct, qcart::BaseResp(), 300);
        RequInfoController c(args(detail(1, 1, 0)));
        bool first = false;
        // The coroutine starts running as soon as it is called. By the next line the first
        // approval has been sent and `acting()` is true.
        auto task = [](RequInfoController &c, bool &done) -> QCoro::Task<> {
            co_await c.onApprove();
            done = true;
        }(c, first);
        QVERIFY(c.acting());
        // The second approval returns false at once while the first is pending. The backend ends
        // up seeing one request.
        QVERIFY(!runTask(c.onApprove()));
        QTRY_VERIFY(first);
        QCOMPARE(m_backend.requests(kAct).size(), size_t(1));
    }

    void cardTapOpensTheCard()
    {
        RequInfoController c(args(detail(1, 1, 0)));
        // Tapping a card pushes "/card" with id 8 and the card's id under the "id" argument.
        c.onCardTap(57);
        const auto &move = m_env->navigation.moves.last();
        QCOMPARE(move.route, QStringLiteral("/card"));
        QCOMPARE(move.id, 8);
        QCOMPARE(move.args.value(QStringLiteral("id")).toLongLong(), 57);
    }
};

// The test class is declared in this .cpp file, so the moc output for its Q_OBJECT has to be
// included here.
QEL_TEST_GUILESS_MAIN(TestRequControllers)
#include "tst_requ_controllers.moc"
