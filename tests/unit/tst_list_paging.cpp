// The paging rules as one table run against every list that loads page by page, over the fake
// backend: a short page, an empty page with Code 0, Code 4, Code 5 and a failure as the second page,
// and a reload after the end; the count of requests shows that no list asks past its end. Loads the
// user did not ask for say nothing; a reload overtakes a load under way.
#include "controllers/list_paging_controller.h"
#include "pages/actor/actor_index_controller.h"
#include "pages/goods/prod_index_controller.h"
#include "pages/goods/prod_star_controller.h"
#include "pages/requ/requ_index_controller.h"
#include "pages/shop/shop_index_controller.h"
#include "pages/user/user_index_controller.h"
#include "pages/user/user_info_controller.h"
#include "support/fake_fixtures.h"
#include "support/test_env.h"

#include "qcart.pb.h"
#include "qshop.pb.h"
#include "quser.pb.h"

#include <QtTest>

#include <functional>

namespace {

// A list under test: its call, how long its pages are, how it answers, and its controller.
struct ListUnderTest {
    std::string path;
    int fullPage = 20;         // rows of a full page
    bool backendsSize = false; // no page size is sent: a short page does not end the list
    bool whole = false;        // the backend sends the whole list at once
    QList<qint64> nothing;     // codes read as nothing found
    qint64 sid = 0;            // the merchant worked for
    std::function<std::unique_ptr<Controller>()> make;
    std::function<ListPagingController *(Controller *)> paging;
    std::function<int(Controller *)> rows;
    // Queues an answer of n rows (ids from first) / with a Code.
    std::function<void(FakeBackend &, int n, int first)> replyRows;
    std::function<void(FakeBackend &, qint64 code)> replyCode;
    // The page a recorded request asked for (1 for calls without paging).
    std::function<qint64(const FakeBackend::Recorded &)> pageOf;
};

template <class Resp>
std::function<void(FakeBackend &, int, int)> rowsReply(const std::string &path)
{
    return [path](FakeBackend &backend, int n, int first) {
        Resp resp;
        for (int i = 0; i < n; ++i)
            resp.add_data()->set_id(first + i);
        backend.reply(path, resp);
    };
}

template <class Resp>
std::function<void(FakeBackend &, qint64)> codeReply(const std::string &path)
{
    return [path](FakeBackend &backend, qint64 code) { backend.reply(path, withCode<Resp>(code, "无数据")); };
}

template <class Req>
qint64 pageOfRequest(const FakeBackend::Recorded &r)
{
    return static_cast<const Req &>(*r.request).page();
}

template <class C>
ListPagingController *pagingOf(Controller *c)
{
    return static_cast<C *>(c)->paging();
}

QMap<QString, ListUnderTest> lists()
{
    QMap<QString, ListUnderTest> all;
    {
        ListUnderTest l;
        l.path = "/qcart.Requ/GetRequByShop";
        l.fullPage = RequIndexController::kPageSize;
        l.nothing = {5};
        l.make = [] { return std::make_unique<RequIndexController>(); };
        l.paging = pagingOf<RequIndexController>;
        l.rows = [](Controller *c) {
            return int(static_cast<RequIndexController *>(c)->lists[RequCodes::kAllTab].size());
        };
        l.replyRows = rowsReply<qcart::GetRequsResp>(l.path);
        l.replyCode = codeReply<qcart::GetRequsResp>(l.path);
        l.pageOf = pageOfRequest<qcart::KeyPageReq>;
        all.insert(QStringLiteral("applications"), l);
    }
    {
        ListUnderTest l;
        l.path = "/qshop.Goods/GoodsShop";
        l.fullPage = ProdIndexController::kPageSize;
        l.make = [] { return std::make_unique<ProdIndexController>(); };
        l.paging = pagingOf<ProdIndexController>;
        l.rows = [](Controller *c) { return int(static_cast<ProdIndexController *>(c)->items.size()); };
        l.replyRows = rowsReply<qshop::GetGoodssResp>(l.path);
        l.replyCode = codeReply<qshop::GetGoodssResp>(l.path);
        l.pageOf = pageOfRequest<qshop::KeyPageReq>;
        all.insert(QStringLiteral("projects"), l);
    }
    {
        ListUnderTest l;
        l.path = "/qshop.Shop/GetMyShop";
        l.fullPage = ShopIndexController::kPageSize;
        l.nothing = {4};
        l.make = [] { return std::make_unique<ShopIndexController>(); };
        l.paging = pagingOf<ShopIndexController>;
        l.rows = [](Controller *c) { return int(static_cast<ShopIndexController *>(c)->shops.size()); };
        l.replyRows = rowsReply<qshop::GetShopsResp>(l.path);
        l.replyCode = codeReply<qshop::GetShopsResp>(l.path);
        l.pageOf = pageOfRequest<qshop::KeyPageReq>;
        all.insert(QStringLiteral("merchants"), l);
    }
    {
        // A merchant's staff: their own merchant is the whole list.
        ListUnderTest l;
        l.path = "/qshop.Shop/GetShop";
        l.fullPage = 1;
        l.whole = true;
        l.sid = 7;
        l.make = [] { return std::make_unique<ShopIndexController>(); };
        l.paging = pagingOf<ShopIndexController>;
        l.rows = [](Controller *c) { return int(static_cast<ShopIndexController *>(c)->shops.size()); };
        l.replyRows = [path = l.path](FakeBackend &backend, int, int first) {
            qshop::GetShopResp resp;
            resp.mutable_data()->set_id(first);
            backend.reply(path, resp);
        };
        l.replyCode = codeReply<qshop::GetShopResp>(l.path);
        l.pageOf = [](const FakeBackend::Recorded &) { return qint64(1); };
        all.insert(QStringLiteral("own merchant"), l);
    }
    {
        ListUnderTest l;
        l.path = "/quser.User/GetUsers";
        l.fullPage = UserIndexController::kPageSize;
        l.nothing = {4};
        l.make = [] { return std::make_unique<UserIndexController>(); };
        l.paging = pagingOf<UserIndexController>;
        l.rows = [](Controller *c) { return int(static_cast<UserIndexController *>(c)->users.size()); };
        l.replyRows = rowsReply<quser::GetUsersResp>(l.path);
        l.replyCode = codeReply<quser::GetUsersResp>(l.path);
        l.pageOf = pageOfRequest<quser::KeyPageReq>;
        all.insert(QStringLiteral("users"), l);
    }
    {
        ListUnderTest l;
        l.path = "/quser.Card/GetCards";
        l.fullPage = UserInfoController::kPageSize;
        l.nothing = {4};
        l.make = [] { return std::make_unique<UserInfoController>(QVariantMap{{QStringLiteral("id"), 5}}); };
        l.paging = pagingOf<UserInfoController>;
        l.rows = [](Controller *c) { return int(static_cast<UserInfoController *>(c)->cards.size()); };
        l.replyRows = rowsReply<quser::GetCardsResp>(l.path);
        l.replyCode = codeReply<quser::GetCardsResp>(l.path);
        l.pageOf = pageOfRequest<quser::KeyPageReq>;
        all.insert(QStringLiteral("health cards"), l);
    }
    {
        ListUnderTest l;
        l.path = "/qshop.Star/GetStars";
        l.fullPage = 20;
        l.backendsSize = true;
        l.nothing = {4};
        l.make = [] { return std::make_unique<ProdStarController>(QStringLiteral("9")); };
        l.paging = pagingOf<ProdStarController>;
        l.rows = [](Controller *c) { return int(static_cast<ProdStarController *>(c)->stars.size()); };
        l.replyRows = rowsReply<qshop::GetStarsResp>(l.path);
        l.replyCode = codeReply<qshop::GetStarsResp>(l.path);
        l.pageOf = pageOfRequest<qshop::KeyPageReq>;
        all.insert(QStringLiteral("reviews"), l);
    }
    {
        ListUnderTest l;
        l.path = "/qshop.Shop/GetActors";
        l.fullPage = 3;
        l.whole = true;
        l.make = [] { return std::make_unique<ActorIndexController>(); };
        l.paging = pagingOf<ActorIndexController>;
        l.rows = [](Controller *c) { return int(static_cast<ActorIndexController *>(c)->actors.size()); };
        l.replyRows = rowsReply<qshop::GetActorsResp>(l.path);
        l.replyCode = codeReply<qshop::GetActorsResp>(l.path);
        l.pageOf = [](const FakeBackend::Recorded &) { return qint64(1); };
        all.insert(QStringLiteral("staff"), l);
    }
    return all;
}

// Asks for more as the list's view does when its end is in view, and waits for the load.
void askForMore(ListPagingController *paging, RefreshController::Asked asked = RefreshController::Asked::user)
{
    paging->view()->requestLoad(asked);
    QTRY_VERIFY(!paging->loading());
}

} // namespace

class TestListPaging : public QObject {
    Q_OBJECT
private:
    FakeBackend m_backend;
    std::unique_ptr<TestEnv> m_env;

    // What the overlay said: toasts and error states.
    QStringList spoken() const
    {
        QStringList out;
        for (const auto &e : m_env->loading.events)
            if (e.kind == QLatin1String("toast") || e.kind == QLatin1String("error"))
                out << e.text;
        return out;
    }

private slots:
    void init() { m_env = std::make_unique<TestEnv>(&m_backend); }
    void cleanup()
    {
        m_env.reset();
        m_backend.clearScripts();
    }

    void rules_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("second"); // the answer to page 2
        for (const QString &list : lists().keys())
            for (const char *second : {"short", "empty", "code 4", "code 5", "failure"})
                QTest::newRow(qPrintable(list + QStringLiteral(", ") + QLatin1String(second)))
                    << list << QString::fromLatin1(second);
    }
    // A full first page, then the second page's answer; the view keeps asking for more.
    void rules()
    {
        QFETCH(QString, list);
        QFETCH(QString, second);
        const ListUnderTest l = lists().value(list);
        workAs(*m_env, m_backend, 42, l.sid, QStringLiteral("1"));
        const int full = l.fullPage;
        l.replyRows(m_backend, full, 1);
        if (second == QLatin1String("short"))
            l.replyRows(m_backend, full - 1, 1000);
        else if (second == QLatin1String("empty"))
            l.replyRows(m_backend, 0, 1000);
        else if (second == QLatin1String("code 4"))
            l.replyCode(m_backend, 4);
        else if (second == QLatin1String("code 5"))
            l.replyCode(m_backend, 5);
        else
            m_backend.fail(l.path, 14, "backend down");
        // Any page asked for after that is full: asking past the end would show.
        l.replyRows(m_backend, full, 2000);

        std::unique_ptr<Controller> c = l.make();
        ListPagingController *paging = l.paging(c.get());
        QVERIFY(runTask(paging->reload()));
        QCOMPARE(l.rows(c.get()), full);
        QCOMPARE(paging->page(), 2);
        QVERIFY(spoken().isEmpty());

        for (int i = 0; i < 4; ++i)
            askForMore(paging);
        QTest::qWait(100); // the overlay's error state appears after a short delay

        const bool code = second.startsWith(QLatin1String("code"));
        const qint64 answered = code ? second.mid(5).toLongLong() : 0;
        const auto requests = m_backend.requests(l.path);
        if (l.whole) {
            // One page is the list: nothing more is ever asked.
            QCOMPARE(requests.size(), size_t(1));
            QCOMPARE(paging->view()->footer(), RefreshController::Footer::noMore);
            QVERIFY(spoken().isEmpty());
        } else if (second == QLatin1String("short") && l.backendsSize) {
            // The backend chose the length: only an empty page or nothing found ends the list.
            QCOMPARE(requests.size(), size_t(5));
            QCOMPARE(l.rows(c.get()), full + full - 1 + 3 * full);
            QCOMPARE(paging->view()->footer(), RefreshController::Footer::idle);
        } else {
            QCOMPARE(requests.size(), size_t(2));
            QCOMPARE(l.pageOf(requests[1]), 2);
            QCOMPARE(paging->view()->footer(), RefreshController::Footer::noMore);
            QVERIFY(paging->atEnd());
            QCOMPARE(l.rows(c.get()), second == QLatin1String("short") ? 2 * full - 1 : full);
            if (second == QLatin1String("short") || second == QLatin1String("empty")) {
                QVERIFY(spoken().isEmpty());
            } else if (code && l.nothing.contains(answered)) {
                // Nothing found: no failure; the application list says "无申请单".
                QCOMPARE(spoken(), answered == 5 ? QStringList{QStringLiteral("无申请单")} : QStringList());
                QCOMPARE(paging->page(), 2);
            } else {
                // A failure, said once.
                QCOMPARE(spoken().size(), 1);
                QVERIFY2(code ? spoken().first().contains(QStringLiteral("(%1)").arg(answered))
                              : spoken().first().contains(QLatin1String("backend down")),
                         qPrintable(spoken().first()));
                QCOMPARE(paging->page(), 2);
            }
        }
    }

    void reloadAfterTheEnd_data()
    {
        QTest::addColumn<QString>("list");
        for (const QString &list : lists().keys())
            QTest::newRow(qPrintable(list)) << list;
    }
    // Every reload asks for page 1 again and loads more from there.
    void reloadAfterTheEnd()
    {
        QFETCH(QString, list);
        const ListUnderTest l = lists().value(list);
        workAs(*m_env, m_backend, 42, l.sid, QStringLiteral("1"));
        const int full = l.fullPage;
        l.replyRows(m_backend, full, 1);
        if (!l.whole)
            l.replyRows(m_backend, 0, 1000); // the end
        l.replyRows(m_backend, full, 1);     // page 1 again
        l.replyRows(m_backend, full, 2000);
        std::unique_ptr<Controller> c = l.make();
        ListPagingController *paging = l.paging(c.get());
        runTask(paging->reload());
        askForMore(paging);
        askForMore(paging);
        QCOMPARE(paging->view()->footer(), RefreshController::Footer::noMore);
        const size_t ended = m_backend.requests(l.path).size();
        QCOMPARE(ended, size_t(l.whole ? 1 : 2));

        QVERIFY(runTask(paging->reload()));
        auto requests = m_backend.requests(l.path);
        QCOMPARE(requests.size(), ended + 1);
        QCOMPARE(l.pageOf(requests.back()), 1);
        QCOMPARE(l.rows(c.get()), full);
        QCOMPARE(paging->page(), 2);
        if (l.whole) {
            QCOMPARE(paging->view()->footer(), RefreshController::Footer::noMore);
            return;
        }
        // Loading more is armed again: page 2 is asked for.
        QCOMPARE(paging->view()->footer(), RefreshController::Footer::idle);
        askForMore(paging);
        requests = m_backend.requests(l.path);
        QCOMPARE(requests.size(), ended + 2);
        QCOMPARE(l.pageOf(requests.back()), 2);
        QCOMPARE(l.rows(c.get()), 2 * full);
    }

    void quietLoadsSayNothing_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("second");
        for (const QString &list : lists().keys()) {
            if (lists().value(list).whole)
                continue;
            QTest::newRow(qPrintable(list + QStringLiteral(", failure"))) << list << "failure";
            QTest::newRow(qPrintable(list + QStringLiteral(", code 5"))) << list << "code 5";
        }
    }
    // The end in view of a list too short to scroll loads quietly: what went wrong goes to the
    // footer, nothing to the overlay.
    void quietLoadsSayNothing()
    {
        QFETCH(QString, list);
        QFETCH(QString, second);
        const ListUnderTest l = lists().value(list);
        workAs(*m_env, m_backend, 42, l.sid, QStringLiteral("1"));
        l.replyRows(m_backend, l.fullPage, 1);
        if (second == QLatin1String("failure"))
            m_backend.fail(l.path, 14, "backend down");
        else
            l.replyCode(m_backend, 5);
        std::unique_ptr<Controller> c = l.make();
        ListPagingController *paging = l.paging(c.get());
        runTask(paging->reload(ListPagingController::Asked::quiet));
        askForMore(paging, RefreshController::Asked::quiet);
        QTest::qWait(100); // the overlay's error state would appear after a short delay
        QCOMPARE(paging->view()->footer(), RefreshController::Footer::noMore);
        QVERIFY2(spoken().isEmpty(), qPrintable(spoken().join(QLatin1Char('|'))));
        const bool nothingFound = second == QLatin1String("code 5") && l.nothing.contains(5);
        if (nothingFound)
            QVERIFY(paging->view()->note().isEmpty());
        else
            QVERIFY2(paging->view()->note().contains(second == QLatin1String("failure") ? "backend down" : "(5)"),
                     qPrintable(paging->view()->note()));
        // The next reload clears the note.
        m_backend.clearScripts();
        l.replyRows(m_backend, l.fullPage, 1);
        runTask(paging->reload());
        QVERIFY(paging->view()->note().isEmpty());
        QCOMPARE(paging->view()->footer(), RefreshController::Footer::idle);
    }

    void laterPagesKeepTheSearchOfPage1_data()
    {
        QTest::addColumn<QString>("list");
        for (const char *list : {"merchants", "projects", "users", "applications"})
            QTest::newRow(list) << QString::fromLatin1(list);
    }
    // A keyword typed after page 1 came (its search still waiting for the pause) does not leak
    // into the next page of the list shown.
    void laterPagesKeepTheSearchOfPage1()
    {
        QFETCH(QString, list);
        const ListUnderTest l = lists().value(list);
        workAs(*m_env, m_backend, 42, 0, QStringLiteral("1"));
        l.replyRows(m_backend, l.fullPage, 1);
        std::unique_ptr<Controller> c = l.make();
        const auto keywordOf = [](const FakeBackend::Recorded &r) {
            const auto *shop = dynamic_cast<const qshop::KeyPageReq *>(r.request.get());
            const auto *user = dynamic_cast<const quser::KeyPageReq *>(r.request.get());
            const auto *cart = dynamic_cast<const qcart::KeyPageReq *>(r.request.get());
            return QString::fromStdString(shop ? shop->keyword() : user ? user->keyword() : cart->keyword());
        };
        const QString first = QStringLiteral("康宁");
        const QString later = QStringLiteral("仁心");
        if (auto *shops = qobject_cast<ShopIndexController *>(c.get())) {
            shops->onReady();
            QTRY_VERIFY(!shops->paging()->loading());
            shops->onSearchSubmitted(first);
            QTRY_VERIFY(!shops->paging()->loading());
            shops->onSearchChanged(later);
        } else if (auto *goods = qobject_cast<ProdIndexController *>(c.get())) {
            runTask(goods->getData(true, first));
            goods->searchDebounce();
            goods->setKeywordBox(later);
            QVERIFY(goods->searchPending());
        } else if (auto *users = qobject_cast<UserIndexController *>(c.get())) {
            users->keyword = first;
            runTask(users->getData(true));
            users->onKeyChanged(later);
        } else if (auto *requs = qobject_cast<RequIndexController *>(c.get())) {
            runTask(requs->onSubmit(first));
            requs->keyword = later; // as a submit in between would leave it
        }
        ListPagingController *paging = l.paging(c.get());
        QCOMPARE(keywordOf(m_backend.requests(l.path).back()), first);
        QCOMPARE(l.pageOf(m_backend.requests(l.path).back()), 1);
        askForMore(paging);
        QCOMPARE(l.pageOf(m_backend.requests(l.path).back()), 2);
        QCOMPARE(keywordOf(m_backend.requests(l.path).back()), first);
    }

    // A reload while the next page is on its way: the late page is dropped, the reload's own page
    // decides, and loading more goes on from it.
    void aReloadOvertakesALoad()
    {
        const ListUnderTest l = lists().value(QStringLiteral("users"));
        workAs(*m_env, m_backend, 42, 0, QStringLiteral("1"));
        l.replyRows(m_backend, l.fullPage, 1);
        std::unique_ptr<Controller> c = l.make();
        ListPagingController *paging = l.paging(c.get());
        runTask(paging->reload());
        m_backend.clearScripts(); // and what was recorded
        quser::GetUsersResp late;
        for (int i = 0; i < l.fullPage; ++i)
            late.add_data()->set_id(500 + i);
        m_backend.reply(l.path, late, 400);
        l.replyRows(m_backend, 3, 900);
        paging->view()->requestLoad();
        QTRY_COMPARE(m_backend.requests(l.path).size(), size_t(1));
        QVERIFY(paging->loading());
        QCOMPARE(paging->view()->footer(), RefreshController::Footer::loading);
        // While a load is under way no other is asked for.
        paging->view()->requestLoad();
        QVERIFY(!runTask(paging->loadMore()));
        QCOMPARE(m_backend.requests(l.path).size(), size_t(1));
        runTask(paging->reload());
        QTest::qWait(600); // the late page came and went
        auto *users = static_cast<UserIndexController *>(c.get());
        QCOMPARE(users->users.size(), 3);
        QCOMPARE(users->users.first().id(), 900);
        QCOMPARE(paging->page(), 2);
        // Three rows of a page of twenty: the end.
        QCOMPARE(paging->view()->footer(), RefreshController::Footer::noMore);
        QCOMPARE(paging->view()->header(), RefreshController::Header::idle);
        QCOMPARE(m_backend.requests(l.path).size(), size_t(2));
    }
};

QEL_TEST_MAIN(TestListPaging)
#include "tst_list_paging.moc"
