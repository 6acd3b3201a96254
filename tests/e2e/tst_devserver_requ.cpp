// qel-devserver: steps on applications (ActRequ) — the transitions of every flow, steps that no
// longer fit the status, simultaneous steps, who may take them, and what a step leaves behind.
#include "api/qel_cart.h"
#include "api/qel_shop.h"
#include "support/devserver_fixture.h"
#include "support/test_env.h"

#include <QtTest>

#include <array>
#include <optional>
#include <set>

namespace {

// Builds the query for getRequByShop: id is the merchant (0 gives the platform's view of every
// merchant), tp is the status to list (99 lists every status, which reload relies on), and the
// page size is fixed at 100, so page n covers rows 100(n-1)+1 to 100n.
qcart::KeyPageReq requPage(qint64 sid, qint64 stat, qint64 page, const std::string &keyword = {})
{
    qcart::KeyPageReq r;
    r.set_id(sid);
    r.set_tp(stat);
    r.set_page(page);
    r.set_pagesize(100);
    r.set_keyword(keyword);
    return r;
}

// Builds a step on requ towards status next with tp 1. aid and actor are filled in, yet the
// transitions test requires the logged step to carry the signed-in profile. The shop text must
// come back unchanged in the log.
qcart::ActInfo step(const qcart::RequInfo &requ, qint64 next, const std::string &action, const std::string &info)
{
    qcart::ActInfo a;
    a.set_tp(1);
    a.set_oid(requ.id());
    a.set_next(next);
    a.set_aid(424242);           // the server takes the signed-in user, not this
    a.set_actor("someone else"); // nor this
    a.set_action(action);
    a.set_info(info);
    a.set_shop("测试机构");
    return a;
}

// Coroutine used for simultaneous steps. out is emplaced only once the reply arrives, so callers
// poll out.has_value() and must keep both the returned task and out alive until then.
QCoro::Task<> send(qcart::ActInfo act, std::optional<Reply<qcart::BaseResp>> &out)
{
    auto call = QelRequ::to().actRequ(act);
    out.emplace(co_await call);
}

} // namespace

// End-to-end checks of actRequ against a started DevServer. Every accepted step changes the shared
// demo data. Each test therefore picks a fresh application with find, and later slots, which run
// in declaration order, see the statuses that earlier ones left.
class TestDevserverRequ : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TestEnv> m_env;
    // Profile of the signed-in user, replaced by every signInAs; each logged step must carry its
    // id and nick.
    quser::Profile m_me;

    // Renews the test environment before each sign-in, so the new role replaces the previous
    // session instead of adding to it.
    void signInAs(const QString &role)
    {
        renewEnv(m_env, *m_server);
        const QString problem = devSignInAs(*m_env, *m_server, role, &m_me);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // An application in this status (of this flow, delivery mode and merchant when given >= 0).
    static std::optional<qcart::RequInfo> find(qint64 stat, qint64 act = -1, qint64 exp = -1, qint64 sid = -1)
    {
        // Reads at most pages 1 to 9, which is 900 applications, and stops at the first reply that
        // fails or has a non-zero code, which is how a page past the end answers. A negative sid
        // becomes 0, the view over every merchant. Returns the first match in list order.
        for (qint64 page = 1; page < 10; ++page) {
            const auto reply = runAwait(QelRequ::to().getRequByShop(requPage(sid < 0 ? 0 : sid, stat, page)));
            if (!reply || reply->code() != 0)
                break;
            for (const auto &r : reply->data())
                if ((act < 0 || r.act() == act) && (exp < 0 || r.exp() == exp))
                    return r;
        }
        return std::nullopt;
    }

    // Finds the application again by its sn across every status (99). Anything other than exactly
    // one row gives a default-constructed RequInfo.
    static qcart::RequInfo reload(const qcart::RequInfo &r)
    {
        const auto reply = runAwait(QelRequ::to().getRequByShop(requPage(0, 99, 1, r.sn())));
        return reply && reply->data_size() == 1 ? reply->data(0) : qcart::RequInfo();
    }

    // Step log of one application (tp 1); transitions reads back() as the newest step. A failed
    // call yields an empty log.
    static std::vector<qcart::ActInfo> logOf(const qcart::RequInfo &r)
    {
        qcart::GetActLogReq req;
        req.set_tp(1);
        req.set_oid(r.id());
        const auto reply = runAwait(QelOxdo::to().getActLog(req));
        return reply ? std::vector<qcart::ActInfo>(reply->data().begin(), reply->data().end())
                     : std::vector<qcart::ActInfo>();
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<DevServer>(true);
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        // super_admin, so that find and reload see the applications of every merchant.
        signInAs(QStringLiteral("super_admin"));
    }

    void cleanupTestCase()
    {
        // The environment, made against the server, is released before the server.
        m_env.reset();
        m_server.reset();
    }

    // Columns: the status to start from; the flow (act) and delivery mode (exp) to pick by, where
    // -1 means any; the target status; and the expected code, where 0 means moved, 6 means the
    // step does not fit the current status and 1 means an unknown target. Each row uses up one
    // matching demo application, so the two express flow 1 rows need two such applications still
    // in status 1.
    void transitions_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("act");
        QTest::addColumn<qint64>("exp");
        QTest::addColumn<qint64>("next");
        QTest::addColumn<qint64>("code");
        QTest::newRow("flow 2: the platform approves, the merchant follows") << 1LL << 2LL << -1LL << 2LL << 0LL;
        QTest::newRow("flow 3: the merchant approves, the platform follows") << 2LL << 3LL << -1LL << 1LL << 0LL;
        QTest::newRow("flow 2, express: the merchant's approval leads to shipment") << 2LL << 2LL << 0LL << 10LL << 0LL;
        QTest::newRow("flow 1, express: to shipment") << 1LL << 1LL << 0LL << 10LL << 0LL;
        QTest::newRow("flow 3, pickup: the platform's approval leads to receipt") << 1LL << 3LL << 1LL << 20LL << 0LL;
        QTest::newRow("flow 4: the merchant alone approves") << 2LL << 4LL << 0LL << 10LL << 0LL;
        QTest::newRow("reject at platform review") << 1LL << 1LL << -1LL << 0LL << 0LL;
        QTest::newRow("reject at merchant review") << 2LL << 3LL << -1LL << 0LL << 0LL;
        QTest::newRow("ship") << 10LL << -1LL << -1LL << 20LL << 0LL;
        QTest::newRow("express cannot skip shipment") << 1LL << 1LL << 0LL << 20LL << 6LL;
        QTest::newRow("flow 2 cannot skip the merchant's review") << 1LL << 2LL << 0LL << 10LL << 6LL;
        QTest::newRow("flow 3 does not go back to the merchant") << 1LL << 3LL << -1LL << 2LL << 6LL;
        QTest::newRow("a completed application is not shipped again") << 30LL << -1LL << -1LL << 20LL << 6LL;
        QTest::newRow("a rejected application is not approved") << 0LL << -1LL << -1LL << 10LL << 6LL;
        QTest::newRow("unknown target status") << 1LL << -1LL << -1LL << 99LL << 1LL;
    }

    void transitions()
    {
        QFETCH(qint64, from);
        QFETCH(qint64, act);
        QFETCH(qint64, exp);
        QFETCH(qint64, next);
        QFETCH(qint64, code);
        const auto requ = find(from, act, exp);
        QVERIFY2(requ, "the demo holds such an application");
        // The log is read before the step, so its growth shows whether exactly one step was
        // recorded.
        const auto before = logOf(*requ);
        const auto reply = runAwait(QelRequ::to().actRequ(step(*requ, next, "审核", "通过")));
        QVERIFY2(reply.ok(), qPrintable(reply.error().message));
        QCOMPARE(reply->code(), code);
        const auto now = reload(*requ);
        const auto after = logOf(*requ);
        // A refused step must explain itself and leave both the status and the log untouched.
        if (code != 0) {
            QVERIFY(!reply->msg().empty());
            QCOMPARE(now.stat(), from);
            QCOMPARE(after.size(), before.size());
            return;
        }
        QCOMPARE(now.stat(), next);
        QCOMPARE(after.size(), before.size() + 1);
        const auto &last = after.back();
        QCOMPARE(last.prev(), from); // filled by the server
        QCOMPARE(last.next(), next);
        // The server takes aid and actor from the session, so neither 424242 nor the other name
        // sent by step may appear.
        QCOMPARE(last.aid(), m_me.id());
        QCOMPARE(last.actor(), m_me.nick());
        QCOMPARE(last.action(), std::string("审核"));
        QCOMPARE(last.info(), std::string("通过"));
        QCOMPARE(last.shop(), std::string("测试机构"));
        // createat is in seconds since the epoch; 60 seconds of slack covers the round trip.
        QVERIFY(qAbs(last.createat() - QDateTime::currentSecsSinceEpoch()) < 60);
    }

    // Eight identical steps from status 1 to 10, all on one flow 1 express application, are in
    // flight at once. Whichever lands first moves it. The other seven then find status 10, where a
    // step from 1 to 10 no longer fits, and must get 6.
    void simultaneousStepsMoveOnce()
    {
        const auto requ = find(1, 1, 0);
        QVERIFY(requ);
        const auto before = logOf(*requ);
        std::array<std::optional<Reply<qcart::BaseResp>>, 8> replies;
        // The tasks are kept so their coroutines stay alive until every reply is in. replies is a
        // fixed array, so the references handed to send stay valid.
        std::vector<QCoro::Task<>> tasks;
        for (auto &out : replies)
            tasks.push_back(send(step(*requ, 10, "审核", "通过"), out));
        // QTRY_VERIFY_WITH_TIMEOUT keeps the event loop running while it polls, which lets the
        // replies arrive, for up to 30 s.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(replies.begin(), replies.end(), [](const auto &r) { return r.has_value(); }), 30000);
        // Codes other than 0 and 6 count as neither, so any such code breaks the totals of 1 and
        // 7.
        int moved = 0, refused = 0;
        for (const auto &r : replies) {
            QVERIFY(r->ok());
            if ((*r)->code() == 0)
                ++moved;
            else if ((*r)->code() == 6)
                ++refused;
        }
        QCOMPARE(moved, 1);
        QCOMPARE(refused, 7);
        QCOMPARE(reload(*requ).stat(), qint64(10));
        QCOMPARE(logOf(*requ).size(), before.size() + 1);
    }

    void approvalAndRejectionTogether()
    {
        // The merchant's staff approve and reject the same application at once. Either the rejection
        // lands first (the approval then finds a draft), or the approval does (the application then
        // awaits the platform, whose review the merchant may not reject): one step, never both.
        const auto requ = find(2, 3, -1, 1);
        QVERIFY(requ);
        const size_t steps = logOf(*requ).size();
        // The application was looked up as super_admin; both steps are taken as the merchant's
        // staff.
        signInAs(QStringLiteral("merchant_staff"));
        std::optional<Reply<qcart::BaseResp>> approve, reject;
        auto a = send(step(*requ, 1, "审核", "通过"), approve);
        auto b = send(step(*requ, 0, "审核拒绝", "材料不全"), reject);
        QTRY_VERIFY_WITH_TIMEOUT(approve.has_value() && reject.has_value(), 30000);
        QVERIFY(approve->ok() && reject->ok());
        // Adding the two bools counts the accepted steps, which must be exactly one.
        QCOMPARE(((*approve)->code() == 0) + ((*reject)->code() == 0), 1);
        // Back to super_admin for the checks here and for the slots after this one, which expect
        // the platform's view.
        signInAs(QStringLiteral("super_admin"));
        // An accepted approval leaves status 1, awaiting the platform; otherwise the rejection
        // left status 0.
        QCOMPARE(reload(*requ).stat(), (*approve)->code() == 0 ? qint64(1) : qint64(0));
        QCOMPARE(logOf(*requ).size(), steps + 1);
    }

    void approvalIssuesTheProject()
    {
        // Flow 2, express, at the merchant's review. Approving it to status 10 must book
        // requ->num() on the project.
        const auto requ = find(2, 2, 0);
        QVERIFY(requ);
        qshop::IDReq id;
        id.set_id(requ->gid());
        const auto before = runAwait(QelGoods::to().getGoods(id));
        QVERIFY(before && before->code() == 0);
        const auto reply = runAwait(QelRequ::to().actRequ(step(*requ, 10, "审核", "通过")));
        QVERIFY(reply && reply->code() == 0);
        const auto after = runAwait(QelGoods::to().getGoods(id));
        QCOMPARE(after->data().sale(), before->data().sale() + requ->num());
        // Stock falls by the quantity but never below zero: with stock 3 and num 5, stock becomes
        // 0 while sale still grows by 5.
        QCOMPARE(after->data().stock(), std::max<qint64>(0, before->data().stock() - requ->num()));
    }

    void archiveWrittenWhenTheFlowEnds()
    {
        const auto requ = find(1, 1);
        QVERIFY(requ);
        // Rejecting ends the flow, after which the server serves the archive at /file/<sn>.pdf.
        const QByteArray path = "/file/" + QByteArray::fromStdString(requ->sn()) + ".pdf";
        const auto reply = runAwait(QelRequ::to().actRequ(step(*requ, 0, "审核拒绝", "不符合申请条件")));
        QVERIFY(reply && reply->code() == 0);
        const HttpResult pdf = devHttp(*m_server, "GET", path);
        QCOMPARE(pdf.status, 200);
        QCOMPARE(pdf.contentType, QByteArray("application/pdf"));
        // A PDF body starts with %PDF, and the Content-Length header must match the bytes
        // received.
        QVERIFY(pdf.body.startsWith("%PDF"));
        QCOMPARE(pdf.contentLength, qint64(pdf.body.size()));
        // A completed demo application has its document too.
        const auto done = find(30);
        QVERIFY(done);
        QCOMPARE(devHttp(*m_server, "GET", "/file/" + QByteArray::fromStdString(done->sn()) + ".pdf").status, 200);
    }

    // prev, when sent, names the status the step leaves. A step whose prev differs from the
    // current status is refused with 6; a step without prev is judged by the current status alone.
    // For example, at status 10, prev 2 gives 6, while prev 10 moves the application to 31.
    void stepsNameTheStatusTheyLeave_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("exp");
        QTest::addColumn<qint64>("prev"); // -1: not sent, as the console sends its steps
        QTest::addColumn<qint64>("next");
        QTest::addColumn<qint64>("code");
        QTest::newRow("a close meant for status 2 reaching status 10") << 10LL << 0LL << 2LL << 31LL << 6LL;
        QTest::newRow("a close naming the status it leaves") << 10LL << 0LL << 10LL << 31LL << 0LL;
        QTest::newRow("a rejection naming the draft status") << 1LL << -1LL << 0LL << 0LL << 6LL;
        QTest::newRow("a rejection naming nothing") << 1LL << -1LL << -1LL << 0LL << 0LL;
    }

    void stepsNameTheStatusTheyLeave()
    {
        QFETCH(qint64, from);
        QFETCH(qint64, exp);
        QFETCH(qint64, prev);
        QFETCH(qint64, next);
        QFETCH(qint64, code);
        const auto requ = find(from, -1, exp);
        QVERIFY(requ);
        auto act = step(*requ, next, "关闭", "测试");
        // Leaving prev unset is the row that names nothing.
        if (prev >= 0)
            act.set_prev(prev);
        const auto reply = runAwait(QelRequ::to().actRequ(act));
        QVERIFY(reply.ok());
        QCOMPARE(reply->code(), code);
        // The status must be next on success and unchanged otherwise.
        QCOMPARE(reload(*requ).stat(), code == 0 ? next : from);
    }

    void numbersCannotBeGuessed()
    {
        // The date, a dash and 60 random bits; the document of each finished application is there.
        const QRegularExpression form(QStringLiteral("^R\\d{8}-[0-9A-HJKMNP-TV-Z]{12}$"));
        // The 12 symbols come from a 32-letter alphabet that leaves out I, L, O and U. At 5 bits
        // each they make the 60 bits. seen collects every sn read across the pages.
        std::set<std::string> seen;
        int documents = 0;
        for (qint64 page = 1; page < 10; ++page) {
            const auto reply = runAwait(QelRequ::to().getRequByShop(requPage(0, 99, page)));
            if (!reply || reply->code() != 0)
                break;
            for (const auto &r : reply->data()) {
                QVERIFY2(form.match(QString::fromStdString(r.sn())).hasMatch(), r.sn().c_str());
                // insert returns false on a repeat, so every sn must be unique across the pages
                // read.
                QVERIFY(seen.insert(r.sn()).second);
                // Status 0 and every status from 30 up count as finished here, and each such
                // application must have its document.
                if (r.stat() == 0 || r.stat() >= 30) {
                    QCOMPARE(devHttp(*m_server, "GET", "/file/" + QByteArray::fromStdString(r.sn()) + ".pdf").status,
                             200);
                    ++documents;
                }
            }
        }
        // More than 100 applications and more than 20 documents must appear in the nine pages
        // read.
        QVERIFY(seen.size() > 100);
        QVERIFY(documents > 20);
    }

    void whoMayStep_data()
    {
        // role is the user who signs in; from and sid pick the application; code is the expected
        // answer, 0 for accepted and 3 for refused for lack of rights.
        QTest::addColumn<QString>("role");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("sid");
        QTest::addColumn<qint64>("code");
        // The merchant's staff member holds the application rights of merchant 1 only.
        QTest::newRow("merchant staff on its own merchant's review") << "merchant_staff" << 2LL << 1LL << 0LL;
        QTest::newRow("merchant staff on the platform's review") << "merchant_staff" << 1LL << 1LL << 3LL;
        QTest::newRow("merchant staff on another merchant's review") << "merchant_staff" << 2LL << 2LL << 3LL;
        QTest::newRow("merchant staff ships for its merchant") << "merchant_staff" << 10LL << 1LL << 0LL;
        // Platform rights cover every merchant.
        QTest::newRow("platform staff on a merchant's review") << "platform_staff" << 2LL << 3LL << 0LL;
        QTest::newRow("platform staff on the platform's review") << "platform_staff" << 1LL << 4LL << 0LL;
    }

    void whoMayStep()
    {
        QFETCH(QString, role);
        QFETCH(qint64, from);
        QFETCH(qint64, sid);
        QFETCH(qint64, code);
        // find runs as super_admin because the role under test may not see the application, as
        // with another merchant's review.
        signInAs(QStringLiteral("super_admin"));
        const auto requ = find(from, -1, -1, sid);
        QVERIFY2(requ, "the demo holds such an application");
        signInAs(role);
        // Shipping from 10; rejecting a review otherwise.
        const bool ship = from == 10;
        const auto reply = runAwait(
            QelRequ::to().actRequ(ship ? step(*requ, 20, "发货", "顺丰SF1") : step(*requ, 0, "审核拒绝", "测试")));
        QVERIFY(reply.ok());
        QCOMPARE(reply->code(), code);
        // A code 3 refusal must carry that literal text in its message.
        if (code == 3)
            QVERIFY(QString::fromStdString(reply->msg()).contains(QStringLiteral("申请审批")));
    }
};

QEL_TEST_GUILESS_MAIN(TestDevserverRequ)
#include "tst_devserver_requ.moc"
