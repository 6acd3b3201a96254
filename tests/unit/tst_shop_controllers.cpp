// The merchant list and editor controllers against the fake backend and the test object store:
// what they send, what they hold afterwards and what they tell the user.
#include "api/qel_shop.h"
#include "i18n/translation.h"
#include "models/pb_variant.h"
#include "models/shop_info_model.h"
#include "controllers/refresh_controller.h"
#include "pages/shop/shop_index_controller.h"
#include "pages/shop/shop_info_controller.h"
#include "support/fake_fixtures.h"
#include "support/store_test.h"
#include "support/test_pictures.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Backend method paths under which the fake backend is scripted and records its requests.
const std::string kGetMyShop = "/qshop.Shop/GetMyShop";
const std::string kGetShop = "/qshop.Shop/GetShop";
const std::string kAddShop = "/qshop.Shop/AddShop";
const std::string kSetShop = "/qshop.Shop/SetShop";
const std::string kDelShop = "/qshop.Shop/DelShop";

// Details record with all six keys in the order and form the model writes back, so an encoded
// record can be compared to this text exactly.
const char *kSixKeys = R"({"name":"上海康宁药房有限公司","owner":"李四","addr":"上海市","idno":"91310000X","idpic":"",)"
                       R"("phone":"021-1234"})";

} // namespace

class TestShopControllers : public StoreTest {
    Q_OBJECT
private:
    // Signs in through the shared test environment; in the list tests sid 0 is platform staff and
    // a nonzero sid a merchant's own staff.
    void signIn(qint64 uid, qint64 sid) { workAs(*m_env, m_backend, uid, sid); }
    // Uploads to the object store show up as its PUT requests.
    QList<FakeObjectStore::Request> puts() const { return m_store->requestsOf(QStringLiteral("PUT")); }
    // Marks the logo as picked with the given bytes, standing in for the file dialog and crop
    // steps.
    static LogoInfo pickedLogo(const LogoInfo &logo, const QByteArray &bytes)
    {
        LogoInfo l = logo;
        l._rawBytes = bytes;
        l._isPicked = true;
        return l;
    }
    // Route arguments in the shape the list passes when it opens the editor, with the merchant
    // under the key "shop".
    static QVariantMap argsOf(const qshop::ShopInfo &s) { return {{QStringLiteral("shop"), QVariant::fromValue(s)}}; }

private slots:
    void initTestCase() { useScratchPictureCache(); }
    // Every test starts a fresh object store and stops it afterwards, so recorded uploads never
    // carry over between tests.
    void init() { startStore(false); }
    void cleanup() { stopStore(); }

    // ------------------------------------------------------------------ the details record

    void detailsRecord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error"); // empty: decodes
        QTest::newRow("six texts") << kSixKeys << "";
        // Each error starts with a path from the root, $, to the offending key.
        QTest::newRow("a key missing") << R"({"name":"a","owner":"b","addr":"c","idno":"d","idpic":""})"
                                       << "$.phone: missing";
        QTest::newRow("a number") << R"({"name":"a","owner":"b","addr":"c","idno":7,"idpic":"","phone":""})"
                                  << "$.idno: expected a text, found an integer";
        // A null value counts as missing, not as an empty text.
        QTest::newRow("null") << R"({"name":null,"owner":"b","addr":"c","idno":"d","idpic":"","phone":""})"
                              << "$.name: missing";
        QTest::newRow("not JSON") << "{name: 'x'"
                                  << "not valid JSON";
        QTest::newRow("an array") << R"(["name"])"
                                  << "$: expected an object, found an array";
    }
    void detailsRecord()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        const auto decoded = ShopInfoModel::fromInfo(text.toStdString());
        if (error.isEmpty()) {
            QVERIFY2(decoded.ok(), qPrintable(decoded.error()));
            QCOMPARE(decoded->name, QStringLiteral("上海康宁药房有限公司"));
            QCOMPARE(decoded->phone, QStringLiteral("021-1234"));
            // Written back in the same order and form.
            QCOMPARE(QString::fromStdString(decoded->toInfo()), text);
        } else {
            QVERIFY(!decoded.ok());
            // Only the start is compared, leaving room for any detail after the path.
            QVERIFY2(decoded.error().startsWith(error), qPrintable(decoded.error()));
        }
    }

    // ------------------------------------------------------------------ the merchant list

    void tileCountsForPlatformAndMerchantStaff_data()
    {
        QTest::addColumn<qint64>("sid");
        QTest::addColumn<int>("first");
        QTest::addColumn<QList<int>>("afterEachLoad");
        // 45 merchants at 20 per page: the first refresh gives 20, then loads give 40 and 45, the
        // last page holding only 5.
        QTest::newRow("platform: pages of 20") << qint64(0) << 20 << QList<int>{40, 45};
        // Merchant staff get only their own merchant, read by id, so the list is one tile and
        // there is no second page.
        QTest::newRow("a merchant's staff: their own") << qint64(7) << 1 << QList<int>{};
    }
    void tileCountsForPlatformAndMerchantStaff()
    {
        QFETCH(qint64, sid);
        QFETCH(int, first);
        QFETCH(QList<int>, afterEachLoad);
        signIn(42, sid);
        // Both scripts are set in each row; which one gets asked shows how the controller chose by
        // sid.
        m_backend.handle(kGetMyShop, merchantPages(45));
        qshop::GetShopResp own;
        *own.mutable_data() = shopOf(7, "康宁药房");
        m_backend.reply(kGetShop, own);

        ShopIndexController c;
        QSignalSpy redraws(&c, &Controller::updated);
        runTask(c.onRefresh());
        QCOMPARE(c.shops.size(), first);
        QCOMPARE(c.refresher()->header(), RefreshController::Header::idle);
        if (sid != 0) {
            // GetShop is asked with the signed-in sid, and the paged method is never called.
            QCOMPARE(m_backend.lastRequest<qshop::IDReq>(kGetShop).id(), sid);
            QCOMPARE(m_backend.requests(kGetMyShop).size(), size_t(0));
        } else {
            const auto req = m_backend.lastRequest<qshop::KeyPageReq>(kGetMyShop);
            QCOMPARE(req.id(), 0);
            // tp 1 is the plain list; the members check below switches it to 2.
            QCOMPARE(req.tp(), 1);
            QCOMPARE(req.page(), 1);
            QCOMPARE(req.pagesize(), 20);
            QCOMPARE(req.keyword(), std::string());
        }
        // Requests so far, used below to show merchant staff never ask for more.
        const size_t calls = m_backend.requests().size();
        for (int expected : afterEachLoad) {
            // requestLoad starts the load without waiting, so each step polls until the footer
            // leaves loading.
            QVERIFY(c.refresher()->footer() != RefreshController::Footer::noMore);
            c.refresher()->requestLoad();
            QTRY_VERIFY(c.refresher()->footer() != RefreshController::Footer::loading);
            QCOMPARE(c.shops.size(), expected);
        }
        // The end: no more data, and no failure shown for it; nothing is asked past it.
        QCOMPARE(c.refresher()->footer(), RefreshController::Footer::noMore);
        const size_t ended = m_backend.requests().size();
        // A direct load after the end sends nothing.
        runTask(c.onLoading());
        QCOMPARE(m_backend.requests().size(), ended);
        QVERIFY(m_env->loading.texts("toast").isEmpty());
        if (sid != 0)
            QCOMPARE(m_backend.requests().size(), calls); // nothing asked for a second page
        else
            QCOMPARE(m_backend.lastRequest<qshop::KeyPageReq>(kGetMyShop).page(), 3);
        QVERIFY(redraws.count() >= 1);
    }

    void membersCheckReloadsFromPageOne()
    {
        signIn(42, 0);
        m_backend.handle(kGetMyShop, merchantPages(45));
        ShopIndexController c;
        runTask(c.onRefresh());
        c.refresher()->requestLoad();
        QTRY_COMPARE(c.shops.size(), 40);
        // The members check toggles a flag and reloads from page 1 with tp 2, dropping the 40
        // loaded tiles for 20.
        runTask(c.onChange());
        QVERIFY(c.member);
        auto req = m_backend.lastRequest<qshop::KeyPageReq>(kGetMyShop);
        QCOMPARE(req.tp(), 2);
        QCOMPARE(req.page(), 1);
        QCOMPARE(c.shops.size(), 20);
        // page() is the page to ask next, so after one page it is 2.
        QCOMPARE(c.page(), 2);
        // A second toggle goes back to tp 1.
        runTask(c.onChange());
        QVERIFY(!c.member);
        QCOMPARE(m_backend.lastRequest<qshop::KeyPageReq>(kGetMyShop).tp(), 1);
    }

    void searchLoadsOnceAfterTypingStops()
    {
        signIn(42, 0);
        m_backend.handle(kGetMyShop, merchantPages(45));
        ShopIndexController c;
        // onReady starts the first load without being awaited, hence the polling wait.
        c.onReady();
        QTRY_COMPARE(m_backend.requests(kGetMyShop).size(), size_t(1));
        // Three changes in quick succession collapse into a single request for the last text.
        for (const char *typed : {"康", "康宁", "康宁药"})
            c.onSearchChanged(QString::fromUtf8(typed));
        QTRY_COMPARE(m_backend.requests(kGetMyShop).size(), size_t(2));
        QCOMPARE(m_backend.lastRequest<qshop::KeyPageReq>(kGetMyShop).keyword(), std::string("康宁药"));
        QCOMPARE(m_backend.lastRequest<qshop::KeyPageReq>(kGetMyShop).page(), 1);
        // Blanks around the same word change nothing.
        c.onSearchChanged(QStringLiteral("  康宁药 "));
        QTest::qWait(ShopIndexController::kDebounceMs + 300);
        QCOMPARE(m_backend.requests(kGetMyShop).size(), size_t(2));
        // Enter loads at once.
        c.onSearchSubmitted(QStringLiteral(" 仁心 "));
        QTRY_COMPARE(m_backend.requests(kGetMyShop).size(), size_t(3));
        QCOMPARE(m_backend.lastRequest<qshop::KeyPageReq>(kGetMyShop).keyword(), std::string("仁心"));
    }

    void nothingFoundEmptiesTheListWithoutAFailure()
    {
        signIn(42, 0);
        m_backend.handle(kGetMyShop, merchantPages(45));
        ShopIndexController c;
        runTask(c.onRefresh());
        QCOMPARE(c.shops.size(), 20);
        // Clears the paged handler so the scripted reply below is what the refresh receives.
        m_backend.clearScripts();
        // Code 4 is treated as an empty result: the list empties and no toast appears.
        m_backend.reply(kGetMyShop, withCode<qshop::GetShopsResp>(4, "无数据"));
        c.keyword = QStringLiteral("没有这家");
        runTask(c.onRefresh());
        QCOMPARE(c.shops.size(), 0);
        QVERIFY(m_env->loading.texts("toast").isEmpty());
    }

    void failuresKeepTheGrid_data()
    {
        QTest::addColumn<bool>("transport");
        QTest::addColumn<QString>("toast");
        // A refusal shows its code in parentheses with the backend message; a transport failure,
        // code 14 below, shows the failure detail.
        QTest::newRow("refused") << false << "获取数据失败:(3)没有商家管理权限";
        QTest::newRow("no answer") << true << "服务器开小差儿了:服务器暂不可用(backend down)";
    }
    void failuresKeepTheGrid()
    {
        QFETCH(bool, transport);
        QFETCH(QString, toast);
        signIn(42, 0);
        m_backend.handle(kGetMyShop, merchantPages(45));
        ShopIndexController c;
        runTask(c.onRefresh());
        m_backend.clearScripts();
        if (transport)
            m_backend.fail(kGetMyShop, 14, "backend down");
        else
            m_backend.reply(kGetMyShop, withCode<qshop::GetShopsResp>(3, "没有商家管理权限"));
        runTask(c.onRefresh());
        // The failed refresh keeps the earlier 20 tiles and the next page number.
        QCOMPARE(c.shops.size(), 20);
        QCOMPARE(c.page(), 2);
        QCOMPARE(m_env->loading.lastText("toast"), toast);
        // Loading more fails the same way and ends the footer.
        c.refresher()->requestLoad();
        // A failed load ends the footer at noMore instead of leaving it loading.
        QTRY_COMPARE(c.refresher()->footer(), RefreshController::Footer::noMore);
        QCOMPARE(c.shops.size(), 20);
    }

    void aLaterRefreshWins()
    {
        signIn(42, 0);
        qshop::GetShopsResp slow;
        *slow.add_data() = shopOf(1, "旧的");
        qshop::GetShopsResp fast;
        *fast.add_data() = shopOf(2, "新的");
        // The first reply is delayed by 400 ms and the second comes at once, handed out in request
        // order.
        m_backend.reply(kGetMyShop, slow, 400);
        m_backend.reply(kGetMyShop, fast);
        ShopIndexController c;
        // Not awaited, so the two refreshes overlap.
        c.onRefresh();
        QTRY_COMPARE(m_backend.requests(kGetMyShop).size(), size_t(1));
        c.keyword = QStringLiteral("新");
        c.onRefresh();
        QTRY_COMPARE(c.shops.size(), 1);
        QTRY_COMPARE(c.refresher()->header(), RefreshController::Header::idle);
        QCOMPARE(c.shops[0].id(), 2);
        // 600 ms is past the 400 ms delay, so the stale answer has arrived and must not have
        // replaced the list.
        QTest::qWait(600); // the slow answer has come and gone
        QCOMPARE(c.shops.size(), 1);
        QCOMPARE(c.shops[0].id(), 2);
    }

    void openingTheEditorAndComingBackRefreshes()
    {
        signIn(42, 0);
        m_backend.handle(kGetMyShop, merchantPages(45));
        ShopIndexController c;
        runTask(c.onRefresh());
        // The fourth tile is the merchant with id 4; the editor opens on /info with id 5 and that
        // merchant in the arguments.
        runTask(c.onTap(c.shops[3]));
        auto move = m_env->navigation.moves.last();
        QCOMPARE(move.route, QStringLiteral("/info"));
        QCOMPARE(move.id, 5);
        QCOMPARE(move.args.value("shop").value<qshop::ShopInfo>().id(), 4);
        // One more GetMyShop request than before shows the list reloaded once the editor returned.
        QCOMPARE(m_backend.requests(kGetMyShop).size(), size_t(2));
        runTask(c.onAdd());
        move = m_env->navigation.moves.last();
        // Adding opens the same editor on a merchant with id -1.
        QCOMPARE(move.args.value("shop").value<qshop::ShopInfo>().id(), -1);
        QCOMPARE(m_backend.requests(kGetMyShop).size(), size_t(3));
        QVERIFY(ShopIndexController::canAdd());
        // After signing in as merchant staff canAdd turns false, so it reads the current sign-in
        // on each call.
        signIn(42, 7);
        QVERIFY(!ShopIndexController::canAdd());
    }

    // ------------------------------------------------------------------ the merchant editor

    void openingFillsTheInputs_data()
    {
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<bool>("warned");
        // The full name comes from the details record, while the short name comes from the
        // merchant's alias.
        QTest::newRow("details") << kSixKeys << "上海康宁药房有限公司" << false;
        QTest::newRow("no details") << ""
                                    << "" << false;
        // Details present but unreadable leave the inputs empty and set infoError; no details at
        // all are not a warning.
        QTest::newRow("details that are not JSON") << "{\"name\":"
                                                   << "" << true;
        QTest::newRow("a key missing") << R"({"name":"x","owner":"y"})"
                                       << "" << true;
    }
    void openingFillsTheInputs()
    {
        QFETCH(QString, info);
        QFETCH(QString, fullName);
        QFETCH(bool, warned);
        ShopInfoController c(argsOf(shopOf(9, "康宁药房", info.toStdString())), 5);
        QSignalSpy redraws(&c, &Controller::updated);
        c.onReady();
        QVERIFY(!c.isNew);
        QCOMPARE(c.form.name, QStringLiteral("康宁药房"));
        QCOMPARE(c.form.fullName, fullName);
        // owner empties and fills together with the full name, since both come from one record.
        QCOMPARE(c.form.owner.isEmpty(), fullName.isEmpty());
        QCOMPARE(!c.infoError.isEmpty(), warned);
        // The last redraw names only the form block.
        QCOMPARE(redraws.last().first().toStringList(), QStringList{"shop_form"});
        // The logo points at the merchant pictures with the merchant's id.
        QCOMPARE(c.logo.oss, QelOss::shop);
        QCOMPARE(c.logo.id, 9);
    }

    void withoutAMerchantTheEditorStartsANewOne()
    {
        ShopInfoController c({}, 0);
        QVERIFY(c.isNew);
        // No "shop" argument at all gives a new merchant with id -1.
        QCOMPARE(c.shop.id(), -1);
    }

    void nameRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << ""
                               << "必填项";
        // Blanks are trimmed before counting, so they count as empty.
        QTest::newRow("blanks") << "   "
                                << "必填项";
        QTest::newRow("one character") << "康"
                                       << "最少2位";
        QTest::newRow("two") << "康宁"
                             << "";
        // 20 and 21 copies of one character bound the maximum.
        QTest::newRow("twenty") << QString(20, QChar(0x5EB7)) << "";
        QTest::newRow("twenty-one") << QString(21, QChar(0x5EB7)) << "最多20位";
        // Each emoji is two UTF-16 units, 40 QChars in all, yet it passes, so the length counts
        // characters, not QChars.
        QTest::newRow("twenty emoji") << QString::fromUtf8("😀").repeated(20) << "";
    }
    void nameRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        // checkName returns the message text, empty when the name is fine.
        QCOMPARE(ShopInfoController::checkName(name), message);
        if (message.isEmpty())
            return;
        ShopInfoController c(argsOf(shopOf(-1, "")), 5);
        c.onReady();
        c.form.name = name;
        QSignalSpy redraws(&c, &Controller::updated);
        // A bad name stops the save before anything is sent: one redraw of the check block, no
        // request, no busy or other loading event.
        runTask(c.onSave());
        QCOMPARE(redraws.count(), 1);
        QCOMPARE(redraws.first().first().toStringList(), QStringList{"shop_check"});
        QCOMPARE(m_backend.requests().size(), size_t(0));
        QVERIFY(m_env->loading.events.isEmpty());
    }

    void savingANewMerchantSendsMinusOneAndTheSixKeys()
    {
        signIn(42, 0);
        qshop::BaseResp added;
        added.set_data("31");
        m_backend.reply(kAddShop, added);
        ShopInfoController c(argsOf(shopOf(-1, "")), 5);
        c.onReady();
        // The fields in order are name, full name, owner, id number, phone and address; the name
        // and full name carry blanks that must be trimmed before sending.
        c.form = {QStringLiteral(" 康宁药房 "), QStringLiteral("上海康宁药房有限公司 "),
                  QStringLiteral("李四"),       QStringLiteral("91310000X"),
                  QStringLiteral("021-1234"),   QStringLiteral("上海市")};
        // A 60 by 60 JPEG stands for the picked picture.
        const QByteArray picture = test_pictures::jpeg(test_pictures::positional({60, 60}));
        c.logo = pickedLogo(c.logo, picture);
        runTask(c.onSave());

        const auto sent = m_backend.lastRequest<qshop::ShopInfo>(kAddShop);
        QCOMPARE(sent.id(), -1);
        // owner is the signed-in uid, 42, for a new merchant.
        QCOMPARE(sent.owner(), 42);
        QCOMPARE(sent.alias(), std::string("康宁药房"));
        // The trimmed inputs encode to exactly the six-key record, in its key order with idpic
        // empty.
        QCOMPARE(QString::fromStdString(sent.info()), QString::fromUtf8(kSixKeys));
        // The picture went under the new id.
        const auto stored = puts();
        QCOMPARE(stored.size(), 1);
        // The upload follows the add and uses the id from the reply's data, 31, in the path.
        QCOMPARE(stored[0].path, QStringLiteral("/qelshop/31.jpg"));
        QCOMPARE(stored[0].body, picture);
        QCOMPARE(c.shop.id(), 31);
        QVERIFY(!c.isNew);
        // After the upload the logo is no longer pending.
        QVERIFY(!c.logo.isPicked());
        QCOMPARE(m_env->loading.texts("busy"), QStringList{"保存..."});
        QTRY_VERIFY(m_env->loading.has("success", {}));
        QCOMPARE(m_env->navigation.moves.last().op, QStringLiteral("back"));
        // The editor closes with back, carrying the id it was opened with.
        QCOMPARE(m_env->navigation.moves.last().id, 5);
    }

    void savingAMerchantKeepsItsOtherFields()
    {
        // Fields the editor does not show are set here to check they go back unchanged.
        qshop::ShopInfo existing = shopOf(9, "康宁药房", kSixKeys);
        existing.set_waiter("客服小王");
        existing.set_bank("工商银行");
        existing.set_owner(77);
        existing.set_stat(2);
        existing.set_createat(1700000000);
        ShopInfoController c(argsOf(existing), 0);
        c.onReady();
        c.form.phone = QStringLiteral("021-9999");
        runTask(c.onSave());
        const auto sent = m_backend.lastRequest<qshop::ShopInfo>(kSetShop);
        QCOMPARE(sent.id(), 9);
        QCOMPARE(sent.waiter(), std::string("客服小王"));
        QCOMPARE(sent.bank(), std::string("工商银行"));
        QCOMPARE(sent.owner(), 77);
        QCOMPARE(sent.stat(), 2);
        QCOMPARE(sent.createat(), 1700000000);
        QVERIFY(QString::fromStdString(sent.info()).contains(QStringLiteral("\"phone\":\"021-9999\"")));
        QCOMPARE(m_backend.requests(kAddShop).size(), size_t(0));
        // Without a picked picture nothing is uploaded.
        QVERIFY(puts().isEmpty()); // no new picture, nothing uploaded
        QCOMPARE(m_env->navigation.moves.last().op, QStringLiteral("back"));
        // Opened with id 0, so the back move carries 0.
        QCOMPARE(m_env->navigation.moves.last().id, 0);
    }

    void refusedSavesKeepTheEditorOpen_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("error");
        QTest::newRow("new") << true << "新建失败:(1)商家名称(Alias)最多20个字";
        QTest::newRow("existing") << false << "保存失败:(1)商家名称(Alias)最多20个字";
    }
    void refusedSavesKeepTheEditorOpen()
    {
        QFETCH(bool, isNew);
        QFETCH(QString, error);
        // A code 1 refusal for whichever method the save will use.
        m_backend.reply(isNew ? kAddShop : kSetShop, withCode<qshop::BaseResp>(1, "商家名称(Alias)最多20个字"));
        ShopInfoController c(argsOf(shopOf(isNew ? -1 : 9, "康宁药房")), 5);
        c.onReady();
        c.form.owner = QStringLiteral("李四");
        c.logo = pickedLogo(c.logo, test_pictures::jpeg(test_pictures::positional({20, 20})));
        runTask(c.onSave());
        // The prefix of the error differs for a new and an existing merchant.
        QTRY_COMPARE(m_env->loading.lastText("error"), error);
        QVERIFY(m_env->navigation.moves.isEmpty());
        QCOMPARE(c.isNew, isNew);
        QCOMPARE(c.form.owner, QStringLiteral("李四"));
        // Form, picked logo and new state are kept, and the picture is not uploaded for a refused
        // save.
        QVERIFY(c.logo.isPicked());
        QVERIFY(puts().isEmpty());
    }

    // Stored details that cannot be read are never replaced with empty texts: every save is refused
    // with a message until a reload reads them, and then saves what it read.
    void anUnreadableMerchantIsNeverSavedOver_data()
    {
        QTest::addColumn<bool>("byTheGuard"); // the unsaved-changes question's 保存, else "保存"
        QTest::newRow("保存") << false;
        QTest::newRow("the question's 保存") << true;
    }
    void anUnreadableMerchantIsNeverSavedOver()
    {
        QFETCH(bool, byTheGuard);
        ShopInfoController c(argsOf(shopOf(9, "康宁药房", "{\"name\":")), 5);
        c.onReady();
        QVERIFY(!c.infoError.isEmpty());
        c.form.name = QStringLiteral("康宁大药房");
        QVERIFY(c.hasUnsavedChanges());
        // saveChanges returns whether it saved; onSave returns nothing, so that branch runs it and
        // yields false for the shared check.
        const bool saved = byTheGuard ? runTask(c.saveChanges()) : (runTask(c.onSave()), false);
        QVERIFY(!saved);
        QTRY_COMPARE(m_env->loading.lastText("error"),
                     QStringLiteral("保存失败:已存的商家资料未能读取, 请重新加载(F5)后再保存"));
        // No SetShop request goes out, and the edit stays in the form.
        QVERIFY(m_backend.requests(kSetShop).empty());
        QVERIFY(m_env->navigation.moves.isEmpty());
        QCOMPARE(c.form.name, QStringLiteral("康宁大药房"));

        // A reload that still cannot read them keeps refusing; one that can fills the inputs.
        qshop::GetShopResp still;
        *still.mutable_data() = shopOf(9, "康宁药房", "[]");
        // A reload that still reads an array is refused again.
        m_backend.reply(kGetShop, still);
        // An existing merchant reloads on the key; a new one does not, as the fresh editor below
        // shows.
        QVERIFY(c.reloadsOnKey());
        runTask(c.reload());
        QVERIFY(!c.infoError.isEmpty());
        runTask(c.onSave());
        QVERIFY(m_backend.requests(kSetShop).empty());
        qshop::GetShopResp readable;
        *readable.mutable_data() = shopOf(9, "康宁药房", kSixKeys);
        // Clears the scripted array reply so this readable one is what the next GetShop receives.
        m_backend.clearScripts();
        m_backend.reply(kGetShop, readable);
        runTask(c.reload());
        QCOMPARE(m_backend.lastRequest<qshop::IDReq>(kGetShop).id(), 9);
        QVERIFY(c.infoError.isEmpty());
        QCOMPARE(c.form.fullName, QStringLiteral("上海康宁药房有限公司"));
        // A reload resets the baseline, so the earlier name edit is no longer counted.
        QVERIFY(!c.hasUnsavedChanges());
        c.form.phone = QStringLiteral("021-9999");
        runTask(c.onSave());
        QCOMPARE(m_backend.requests(kSetShop).size(), size_t(1));
        const auto sent = ShopInfoModel::fromInfo(m_backend.lastRequest<qshop::ShopInfo>(kSetShop).info());
        QVERIFY(sent);
        // The saved record carries the owner as read from the reloaded details together with the
        // new phone.
        QCOMPARE(sent->owner, QStringLiteral("李四"));
        QCOMPARE(sent->phone, QStringLiteral("021-9999"));
    }

    // "Changed" is what differs from the merchant as read or last saved (trimmed, as it is saved),
    // or a picked picture; a new merchant is changed once anything is typed.
    void unsavedChangesAreWhatDiffersFromTheStoredMerchant()
    {
        ShopInfoController c(argsOf(shopOf(9, "康宁药房", kSixKeys)), 5);
        c.onReady();
        QVERIFY(!c.hasUnsavedChanges());
        // A trailing blank is trimmed as the save would trim it, so it is no change.
        c.form.owner = QStringLiteral("李四 ");
        QVERIFY(!c.hasUnsavedChanges());
        c.form.owner = QStringLiteral("王五");
        QVERIFY(c.hasUnsavedChanges());
        // saveChanges sends SetShop but does not navigate.
        runTask(c.saveChanges());
        QCOMPARE(m_backend.requests(kSetShop).size(), size_t(1));
        // The saved values become the new baseline.
        QVERIFY(!c.hasUnsavedChanges());
        QVERIFY(m_env->navigation.moves.isEmpty()); // the question's save leaves the leaving to the road
        c.logo = pickedLogo(c.logo, test_pictures::jpeg(test_pictures::positional({20, 20})));
        QVERIFY(c.hasUnsavedChanges());
        // Discarding drops the pending picture but keeps the form text, which now matches what was
        // saved.
        c.discardChanges();
        QVERIFY(!c.hasUnsavedChanges());
        QVERIFY(!c.logo.isPicked());
        QCOMPARE(c.form.owner, QStringLiteral("王五"));

        ShopInfoController fresh({}, 5);
        fresh.onReady();
        // A new merchant with nothing typed counts as unchanged and has nothing to reload.
        QVERIFY(!fresh.hasUnsavedChanges());
        QVERIFY(!fresh.reloadsOnKey());
        fresh.form.addr = QStringLiteral("上海");
        QVERIFY(fresh.hasUnsavedChanges());
    }

    void aPictureThatFailsIsSentByTheNextSave()
    {
        signIn(42, 0);
        qshop::BaseResp added;
        added.set_data("31");
        m_backend.reply(kAddShop, added);
        // The first upload answers 500.
        m_store->putStatuses = {500};
        ShopInfoController c(argsOf(shopOf(-1, "")), 5);
        c.onReady();
        c.form.name = QStringLiteral("康宁药房");
        c.logo = pickedLogo(c.logo, test_pictures::jpeg(test_pictures::positional({20, 20})));
        runTask(c.onSave());
        // The merchant exists now; the editor stays open on it with the picture still pending.
        QTRY_COMPARE(m_env->loading.lastText("error"), QStringLiteral("封面上传失败，请再次保存"));
        QVERIFY(m_env->navigation.moves.isEmpty());
        QVERIFY(!c.isNew);
        QCOMPARE(c.shop.id(), 31);
        QVERIFY(c.logo.isPicked());
        // The second save updates 31 with SetShop instead of adding again, and repeats the upload
        // to the same path.
        runTask(c.onSave());
        QCOMPARE(m_backend.requests(kAddShop).size(), size_t(1));
        QCOMPARE(m_backend.lastRequest<qshop::ShopInfo>(kSetShop).id(), 31);
        QCOMPARE(puts().size(), 2);
        QCOMPARE(puts().last().path, QStringLiteral("/qelshop/31.jpg"));
        QCOMPARE(m_env->navigation.moves.last().op, QStringLiteral("back"));
    }

    void deleting_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<bool>("closed");
        // Code 0 deletes and closes the editor; code 3 is refused.
        QTest::newRow("deleted") << qint64(0) << true;
        QTest::newRow("refused") << qint64(3) << false;
    }
    void deleting()
    {
        QFETCH(qint64, code);
        QFETCH(bool, closed);
        m_backend.reply(kDelShop, withCode<qshop::BaseResp>(code, code ? "没有商家管理权限" : ""));
        ShopInfoController c(argsOf(shopOf(9, "康宁药房")), 5);
        c.onReady();
        // onDel returns whether the editor closed.
        QCOMPARE(runTask(c.onDel()), closed);
        QCOMPARE(m_backend.lastRequest<qshop::IDReq>(kDelShop).id(), 9);
        QCOMPARE(m_env->loading.texts("busy"), QStringList{"删除商家..."});
        if (closed) {
            QTRY_VERIFY(m_env->loading.has("success", {}));
            QCOMPARE(m_env->navigation.moves.last().op, QStringLiteral("back"));
            QCOMPARE(m_env->navigation.moves.last().id, 5);
        } else {
            QTRY_COMPARE(m_env->loading.lastText("error"), QStringLiteral("删除商家失败:没有商家管理权限"));
            QVERIFY(m_env->navigation.moves.isEmpty());
        }
        // A new merchant cannot be deleted.
        ShopInfoController fresh(argsOf(shopOf(-1, "")), 5);
        // A new merchant is never sent for deletion: the count stays at the one request made
        // above.
        QVERIFY(!runTask(fresh.onDel()));
        QCOMPARE(m_backend.requests(kDelShop).size(), size_t(1));
    }

    void changingThePictureCropsItSquare()
    {
        const QByteArray original = test_pictures::jpeg(test_pictures::positional({80, 40}));
        const QByteArray cropped = test_pictures::jpeg(test_pictures::positional({40, 40}));
        // The fake file dialog hands out this 80 by 40 picture once.
        m_dialogs->pictures.push_back(writeFile(QStringLiteral("logo.jpg"), original));
        // What the crop page returns when it closes.
        m_env->navigation.nextResult = cropped;
        ShopInfoController c(argsOf(shopOf(9, "康宁药房")), 5);
        QSignalSpy redraws(&c, &Controller::updated);
        runTask(c.onChangLogo());
        const auto &crop = m_env->navigation.moves.last();
        QCOMPARE(crop.route, QStringLiteral("/avatar_edit"));
        // The crop page gets ratio 1.0, a square, and the original bytes.
        QCOMPARE(crop.args.value("ratio").toDouble(), 1.0);
        QCOMPARE(crop.args.value("bytes").toByteArray(), original);
        QVERIFY(c.logo.isPicked());
        // The logo keeps the cropped bytes, not the original.
        QCOMPARE(c.logo._rawBytes, cropped);
        QCOMPARE(redraws.last().first().toStringList(), QStringList{"shop_logo"});
        // Cancelling the file dialog changes nothing.
        runTask(c.onChangLogo());
        QCOMPARE(c.logo._rawBytes, cropped);
    }
};

QEL_TEST_MAIN(TestShopControllers)
#include "tst_shop_controllers.moc"
