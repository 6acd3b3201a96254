// qel-devserver: the main path of every service over the demo data, and the codes the screens read
// (4 for nothing found, 5 for no applications), through the console's own accessors.
#include "api/hashes.h"
#include "api/qel_cart.h"
#include "api/qel_cata.h"
#include "api/qel_shop.h"
#include "api/qel_user.h"
#include "support/devserver_fixture.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <functional>
#include <map>
#include <set>

// Runs expr to completion and declares var in the current scope. A transport failure stops the
// slot with the error message, so later lines see only replies that arrived. The reply's own code
// is left for the caller.
#define CALL(var, expr)                                                                                                \
    const auto var = runAwait(expr);                                                                                   \
    QVERIFY2(var.ok(), qPrintable(var.error().message))

// As CALL, but also requires code 0, reporting the server's msg otherwise.
#define CALL_OK(var, expr)                                                                                             \
    CALL(var, expr);                                                                                                   \
    QVERIFY2(var->code() == 0, var->msg().c_str())

namespace {

// The demo's merchants are 1 to 24.
constexpr qint64 kMerchants = 24;

// Reply code for the notFound table: -100 when the reply converts to false, a value no row
// expects.
qint64 code(const auto &reply)
{
    return reply ? reply->code() : -100;
}

// Request shared by several services. What id and tp select depends on the call: the merchant for
// goodsShop and getStars, or a filter for getMyShop.
qshop::KeyPageReq shopPage(qint64 id, const std::string &keyword = {}, qint64 page = 1, qint64 size = 20, qint64 tp = 0)
{
    qshop::KeyPageReq r;
    r.set_id(id);
    r.set_keyword(keyword);
    r.set_page(page);
    r.set_pagesize(size);
    r.set_tp(tp);
    return r;
}

// tp 99 lists every status. getRequRange reads a time range, in seconds, from page and size
// instead of paging.
qcart::KeyPageReq requPage(qint64 sid, const std::string &keyword = {}, qint64 tp = 99, qint64 page = 1,
                           qint64 size = 100)
{
    qcart::KeyPageReq r;
    r.set_id(sid);
    r.set_keyword(keyword);
    r.set_tp(tp);
    r.set_page(page);
    r.set_pagesize(size);
    return r;
}

// False both for text that is not valid JSON and for a JSON object.
bool isJsonArray(const std::string &text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).isArray();
}

} // namespace

// Walks each service's main path as super_admin, signed in once for the whole class. Slots delete
// what they create where they can, but some changes stay in the demo data: a deleted review, a
// changed certification, a registered user and a home-page nomination. A slot may therefore see
// what an earlier one left.
class TestDevserverRpcs : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TestEnv> m_env;
    quser::Profile m_me;

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<DevServer>(true);
        QVERIFY2(m_server->start(), qPrintable(m_server->lastError()));
        // One session serves every slot. m_me is the super-administrator's profile, whose id the
        // server must put on new merchants, cards and registrations.
        renewEnv(m_env, *m_server);
        const QString problem = devSignInAs(*m_env, *m_server, QStringLiteral("super_admin"), &m_me);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void cleanupTestCase()
    {
        m_env.reset();
        m_server.reset();
    }

    // Shop service: the lists and search, then a full round of add, read, edit, refusal and delete
    // on a merchant created here.
    void merchants()
    {
        // The organisations the super-administrator may work for: the platform first, then all.
        CALL_OK(mine, QelShop::to().getMyShop(shopPage(m_me.id(), {}, 0, 0, 1)));
        // Page 0 with size 0 returns the whole list: the platform (id 0) first, then the 24
        // merchants, 25 rows in all.
        QCOMPARE(mine->data(0).id(), qint64(0));
        QCOMPARE(mine->data_size(), int(kMerchants + 1));
        // The merchant list: every merchant but the platform; TP 2 only members; searchable.
        CALL_OK(all, QelShop::to().getMyShop(shopPage(0, {}, 1, 20, 1)));
        // With id 0 the list holds 20 merchants per page, so page 2 holds the remaining 24 - 20 =
        // 4.
        QCOMPARE(all->data_size(), 20);
        CALL_OK(rest, QelShop::to().getMyShop(shopPage(0, {}, 2, 20, 1)));
        QCOMPARE(rest->data_size(), int(kMerchants - 20));
        CALL_OK(members, QelShop::to().getMyShop(shopPage(0, {}, 1, 20, 2)));
        // tp 2 must narrow the list to merchants with stat 2, fewer than a full page.
        QVERIFY(members->data_size() > 0 && members->data_size() < all->data_size());
        for (const auto &s : members->data())
            QCOMPARE(s.stat(), qint64(2));
        // The keyword must match exactly one demo merchant's alias.
        CALL_OK(found, QelShop::to().getMyShop(shopPage(0, "药房")));
        QCOMPARE(found->data_size(), 1);
        QCOMPARE(QString::fromStdString(found->data(0).alias()), QStringLiteral("仁心大药房"));
        // Every merchant's details decode as the editor's six text keys.
        for (const auto &s : all->data()) {
            // info is JSON text. Text that is not an object parses to an empty object and fails
            // the key count.
            const auto info = QJsonDocument::fromJson(QByteArray::fromStdString(s.info())).object();
            QCOMPARE(info.keys().size(), 6);
            for (const char *key : {"name", "owner", "addr", "idno", "idpic", "phone"})
                QVERIFY(info.value(QLatin1String(key)).isString());
        }

        qshop::ShopInfo shop;
        // id -1 asks for a new merchant. The alias is sent padded with spaces and the owner set to
        // 999; the server trims the one and replaces the other.
        shop.set_id(-1);
        shop.set_alias("  测试商家  ");
        shop.set_info(R"({"name":"测试有限公司","owner":"张三","addr":"上海","idno":"123","idpic":"","phone":"1"})");
        shop.set_owner(999);
        CALL_OK(added, QelShop::to().addShop(shop));
        // addShop returns the new id as text, which must lie past the demo's 24.
        const qint64 id = QString::fromStdString(added->data()).toLongLong();
        QVERIFY(id > kMerchants);
        qshop::IDReq req;
        req.set_id(id);
        CALL_OK(got, QelShop::to().getShop(req));
        QCOMPARE(QString::fromStdString(got->data().alias()), QStringLiteral("测试商家"));
        QCOMPARE(got->data().owner(), m_me.id()); // the creator, whatever the request said
        // ... and its first administrator.
        qshop::GetACLReq creator;
        creator.set_uid(m_me.id());
        creator.set_sid(id);
        CALL_OK(creatorAcl, QelShop::to().getACL(creator));
        // The creator's rights string on the new merchant must begin with a set first flag.
        QVERIFY(QString::fromStdString(creatorAcl->data()).startsWith(QStringLiteral("1:")));
        // Edits start from the stored record, so only the alias changes.
        shop = got->data();
        shop.set_alias("测试商家二");
        CALL_OK(set, QelShop::to().setShop(shop));
        CALL_OK(again, QelShop::to().getShop(req));
        QCOMPARE(QString::fromStdString(again->data().alias()), QStringLiteral("测试商家二"));
        // Details that are not JSON are refused with 1.
        shop.set_info("not json");
        CALL(bad, QelShop::to().setShop(shop));
        QCOMPARE(bad->code(), qint64(1));
        CALL_OK(deleted, QelShop::to().delShop(req));
        CALL(gone, QelShop::to().getShop(req));
        // A deleted merchant answers 4, and the platform itself (id 0) cannot be deleted: 1.
        QCOMPARE(gone->code(), qint64(4));
        req.set_id(0);
        CALL(platform, QelShop::to().delShop(req));
        QCOMPARE(platform->code(), qint64(1));
    }

    // Staff of merchant 2: adding an end user, setting and reading rights, refusals, and removal.
    void staff()
    {
        // Merchant 2 must have at least one staff member, listed with an account.
        CALL_OK(before, QelShop::to().getActors([] {
            qshop::GetActorsReq r;
            r.set_sid(2);
            return r;
        }()));
        QVERIFY(before->data_size() >= 1);
        QVERIFY(!before->data(0).acct().empty());
        // Add an end user to merchant 2, give rights, read them back, remove.
        CALL_OK(users, QelUser::to().getUsers([] {
            quser::KeyPageReq r;
            r.set_id(-1);
            r.set_tp(99);
            r.set_page(1);
            r.set_pagesize(20);
            return r;
        }()));
        // The first end user must not yet be staff of merchant 2, as the 4 from getACL confirms
        // before the add.
        const qint64 uid = users->data(0).id();
        qshop::GetACLReq acl;
        acl.set_uid(uid);
        acl.set_sid(2);
        CALL(none, QelShop::to().getACL(acl));
        QCOMPARE(none->code(), qint64(4));
        qshop::AddActorReq add;
        add.set_sid(2);
        add.set_uid(uid);
        // addActor returns the new staff record's id as text. setACL and delActor address that
        // record rather than the uid and sid pair.
        CALL_OK(added, QelShop::to().addActor(add));
        // Adding the same user twice gives 6, and a fresh member starts with an empty rights
        // string.
        CALL(dup, QelShop::to().addActor(add));
        QCOMPARE(dup->code(), qint64(6));
        CALL_OK(empty, QelShop::to().getACL(acl));
        QCOMPARE(empty->data(), std::string());
        qshop::SetStrReq set;
        set.set_id(QString::fromStdString(added->data()).toLongLong());
        set.set_key("ACL");
        // Rights are sixteen colon-separated 0/1 flags, read back verbatim. A non-numeric flag, or
        // a key other than ACL, is refused with 1.
        set.set_value("0:0:1:0:0:0:0:0:0:0:0:0:0:0:0:1");
        CALL_OK(stored, QelShop::to().setACL(set));
        CALL_OK(read, QelShop::to().getACL(acl));
        QCOMPARE(read->data(), set.value());
        set.set_value("0:0:true");
        CALL(bad, QelShop::to().setACL(set));
        QCOMPARE(bad->code(), qint64(1));
        set.set_key("Nick");
        CALL(badKey, QelShop::to().setACL(set));
        QCOMPARE(badKey->code(), qint64(1));
        qshop::IDReq del;
        del.set_id(set.id());
        // Once the staff record is removed, the user's rights lookup answers 4 again.
        CALL_OK(removed, QelShop::to().delActor(del));
        CALL(after, QelShop::to().getACL(acl));
        QCOMPARE(after->code(), qint64(4));
    }

    // Projects: listing by merchant and by page, search and top sellers, then the lifecycle of a
    // project made here, and finally the decoding of seeded records.
    void projects()
    {
        // A merchant's projects only; the platform (0) sees every merchant's.
        CALL_OK(one, QelGoods::to().goodsShop(shopPage(1)));
        // Merchant 1 has at least three projects, each labelled with its merchant's alias.
        QVERIFY(one->data_size() >= 3);
        for (const auto &g : one->data())
            QCOMPARE(QString::fromStdString(g.shop()), QStringLiteral("仁心大药房"));
        CALL_OK(all, QelGoods::to().goodsShop(shopPage(0)));
        QCOMPARE(all->data_size(), 20);
        CALL_OK(second, QelGoods::to().goodsShop(shopPage(0, {}, 2)));
        QVERIFY(second->data_size() > 0);
        // The first id on page 2 is below the last on page 1, so ids descend across pages.
        QVERIFY(second->data(0).id() < all->data(19).id());
        // A page past the end comes back empty, not as a failure.
        CALL_OK(past, QelGoods::to().goodsShop(shopPage(0, {}, 9)));
        QCOMPARE(past->data_size(), 0);
        CALL_OK(searched, QelGoods::to().goodsShop(shopPage(0, "体检")));
        // Search looks at alias, tags and intro together; at least two projects must match.
        QVERIFY(searched->data_size() >= 2);
        for (const auto &g : searched->data())
            QVERIFY(QString::fromStdString(g.alias() + g.tags() + g.intro()).contains(QStringLiteral("体检")));

        qshop::TopGoodsReq top;
        top.set_topn(10);
        CALL_OK(leading, QelGoods::to().goodsTop(top));
        // Ten leading projects in non-increasing sale order, and the first must have sales.
        QCOMPARE(leading->data_size(), 10);
        for (int i = 1; i < leading->data_size(); ++i)
            QVERIFY(leading->data(i - 1).sale() >= leading->data(i).sale());
        QVERIFY(leading->data(0).sale() > 0);

        qshop::GoodsInfo g;
        // A new project of merchant 2. As the reads below show, the server resets its stat and
        // sale to 0.
        g.set_tp(3);
        g.set_sid(2);
        g.set_alias("测试项目");
        g.set_act(1);
        g.set_banner("[]");
        g.set_stat(1);   // not taken: a new project starts new
        g.set_sale(500); // nor the backend's counters
        CALL_OK(added, QelGoods::to().addGoods(g));
        qshop::IDReq id;
        id.set_id(QString::fromStdString(added->data()).toLongLong());
        CALL_OK(got, QelGoods::to().getGoods(id));
        QCOMPARE(got->data().stat(), qint64(0));
        QCOMPARE(got->data().sale(), qint64(0));
        // The merchant's alias is filled in by the server from sid.
        QCOMPARE(QString::fromStdString(got->data().shop()), QStringLiteral("康宁社区卫生服务中心"));
        qshop::GoodsInfo edited = got->data();
        edited.set_alias("测试项目二");
        edited.set_stock(42);
        edited.set_stat(9);
        CALL_OK(set, QelGoods::to().setGoods(edited));
        // setGoodsInt writes a single field by key. Stat 1 is taken; a Stat of 5, or the key Sale,
        // is refused with 1.
        qshop::SetIntReq online;
        online.set_id(id.id());
        online.set_key("Stat");
        online.set_value(1);
        CALL_OK(published, QelGoods::to().setGoodsInt(online));
        CALL_OK(after, QelGoods::to().getGoods(id));
        QCOMPARE(QString::fromStdString(after->data().alias()), QStringLiteral("测试项目二"));
        QCOMPARE(after->data().stock(), qint64(42));
        QCOMPARE(after->data().stat(), qint64(1));
        online.set_value(5);
        CALL(badState, QelGoods::to().setGoodsInt(online));
        QCOMPARE(badState->code(), qint64(1));
        online.set_key("Sale");
        CALL(badKey, QelGoods::to().setGoodsInt(online));
        QCOMPARE(badKey->code(), qint64(1));
        // Spec must be a JSON array. An object is refused with 1, while an array is stored and
        // returned byte for byte.
        qshop::SetStrReq spec;
        spec.set_id(id.id());
        spec.set_key("Spec");
        spec.set_value("{\"not\":\"a list\"}");
        CALL(badSpec, QelGoods::to().setGoodsStr(spec));
        QCOMPARE(badSpec->code(), qint64(1));
        spec.set_value(R"([{"id":"1","tp":0,"title":"基本情况","awes":[],"filter":{}}])");
        CALL_OK(goodSpec, QelGoods::to().setGoodsStr(spec));
        CALL_OK(withSpec, QelGoods::to().getGoods(id));
        QCOMPARE(withSpec->data().spec(), spec.value());
        CALL_OK(deleted, QelGoods::to().delGoods(id));
        CALL(gone, QelGoods::to().getGoods(id));
        // A deleted project answers 4.
        QCOMPARE(gone->code(), qint64(4));

        // Every seeded record decodes as the screens expect.
        for (const auto &item : all->data()) {
            // Each project on the platform's first page is read in full: its banner must be a JSON
            // array, and its spec empty or a JSON array.
            qshop::IDReq r;
            r.set_id(item.id());
            CALL_OK(full, QelGoods::to().getGoods(r));
            QVERIFY(isJsonArray(full->data().banner()));
            QVERIFY(full->data().spec().empty() || isJsonArray(full->data().spec()));
        }
    }

    // Reviews: one merchant's list, a page past the end, and the deletion of one review, which
    // stays deleted.
    void reviews()
    {
        // Merchant 1's reviews with page size 0 and tp 4. Each must have oid 1, a hat between 1
        // and 5 and a JSON-array banner.
        qshop::KeyPageReq req = shopPage(1, {}, 1, 0, 4);
        CALL_OK(page, QelStar::to().getStars(req));
        QVERIFY(page->data_size() > 0);
        for (const auto &s : page->data()) {
            QCOMPARE(s.oid(), qint64(1));
            QVERIFY(s.hat() >= 1 && s.hat() <= 5);
            QVERIFY(isJsonArray(s.banner()));
        }
        req.set_page(50);
        CALL(past, QelStar::to().getStars(req));
        // A page past the end answers 4 here, whereas goodsShop answered an empty page with 0.
        QCOMPARE(past->code(), qint64(4));
        qshop::IDReq del;
        del.set_id(page->data(0).id());
        CALL_OK(removed, QelStar::to().delStar(del));
        req.set_page(1);
        CALL(after, QelStar::to().getStars(req));
        // Deleting one review must shorten the list, read again, by exactly one.
        QCOMPARE(after->data_size(), page->data_size() - 1);
    }

    // Users: listing and filters, a profile, certification and ban rules, and registration on a
    // person's behalf.
    void users()
    {
        quser::KeyPageReq req;
        // id -1 with tp 99 lists every user, 20 per page.
        req.set_id(-1);
        req.set_tp(99);
        req.set_page(1);
        req.set_pagesize(20);
        CALL_OK(all, QelUser::to().getUsers(req));
        QCOMPARE(all->data_size(), 20);
        std::set<qint64> certs, states;
        // At 200 per page the whole demo is read: seven certification values and stat -1, 0 and 1
        // must all occur.
        req.set_pagesize(200);
        CALL_OK(everyone, QelUser::to().getUsers(req));
        for (const auto &u : everyone->data())
            certs.insert(u.cert()), states.insert(u.stat());
        QCOMPARE(certs.size(), size_t(7)); // every certification state occurs
        QCOMPARE(states, (std::set<qint64>{-1, 0, 1}));
        // id 0 lists the users awaiting certification, whose cert must be 1, 3 or 5.
        req.set_id(0);
        CALL_OK(pending, QelUser::to().getUsers(req));
        QVERIFY(pending->data_size() > 0);
        for (const auto &u : pending->data())
            QVERIFY(u.cert() == 1 || u.cert() == 3 || u.cert() == 5);
        req.set_id(-1);
        req.set_keyword("zz-no-such-user");
        CALL(none, QelUser::to().getUsers(req));
        // A keyword that matches nobody answers 4.
        QCOMPARE(none->code(), qint64(4));

        // A user's profile and personal details.
        const qint64 uid = pending->data(0).id();
        quser::IDReq id;
        id.set_id(uid);
        CALL_OK(profile, QelUser::to().getUser(id));
        // info is JSON holding name and ida as strings and birth as a number.
        const auto info = QJsonDocument::fromJson(QByteArray::fromStdString(profile->data().info())).object();
        QVERIFY(info.value("name").isString());
        QVERIFY(info.value("birth").isDouble());
        QVERIFY(info.value("ida").isString());

        quser::SetIntReq cert;
        cert.set_id(uid);
        cert.set_key("Cert");
        // Cert moves one step, for example from 1 to 2; the value 9 is refused with 1.
        cert.set_value(pending->data(0).cert() + 1);
        CALL_OK(certified, QelUser::to().setUserInt(cert));
        CALL_OK(changed, QelUser::to().getUser(id));
        QCOMPARE(changed->data().cert(), cert.value());
        cert.set_value(9);
        CALL(badCert, QelUser::to().setUserInt(cert));
        QCOMPARE(badCert->code(), qint64(1));
        // The super-administrator may not ban their own account (Stat -1): 1.
        quser::SetIntReq banSelf;
        banSelf.set_id(m_me.id());
        banSelf.set_key("Stat");
        banSelf.set_value(-1);
        CALL(self, QelUser::to().setUserInt(banSelf));
        QCOMPARE(self->code(), qint64(1));

        // Registration on a person's behalf; the account then exists, once.
        quser::RegistReq reg;
        reg.set_inviter(m_me.id());
        reg.set_ship(2);
        // The account is sent padded with spaces and found afterwards without them. The password
        // is sent as qelMd5 of the plain text.
        reg.set_acct(" 13700001111 ");
        reg.set_passwd(qelMd5(QStringLiteral("secret1")).toStdString());
        reg.set_nick("新用户");
        reg.set_gender(1);
        CALL_OK(registered, QelUser::to().regist(reg));
        quser::AcctReq acct;
        acct.set_acct("13700001111");
        CALL_OK(found, QelUser::to().hasAcct(acct));
        QCOMPARE(QString::fromStdString(found->nick()), QStringLiteral("新用户"));
        // Registering the same account again gives 6, and the account 12345678 is refused with 1.
        CALL(again, QelUser::to().regist(reg));
        QCOMPARE(again->code(), qint64(6));
        reg.set_acct("12345678");
        CALL(badAcct, QelUser::to().regist(reg));
        QCOMPARE(badAcct->code(), qint64(1));
        id.set_id(found->id());
        CALL_OK(fresh, QelUser::to().getUser(id));
        // The new user records the registering super-administrator as inviter and starts with stat
        // 0.
        QCOMPARE(fresh->data().inviter(), m_me.id());
        QCOMPARE(fresh->data().stat(), qint64(0));
    }

    // Health cards: users' records, the symptom library, the checkup templates, and a template's
    // add, edit, refusal and delete.
    void cards()
    {
        // Users' records: newest first; a user without any answers 4.
        quser::KeyPageReq req;
        req.set_tp(0);
        req.set_page(1);
        req.set_pagesize(20);
        qint64 withCards = 0, without = 0;
        // Walks uids 11 to 59 until it finds one that has records (code 0) and one that has none
        // (code 4). The first user with records is checked for newest-first order, ownership and
        // JSON-array bodies.
        for (qint64 uid = 11; uid < 60 && (!withCards || !without); ++uid) {
            req.set_id(uid);
            CALL(r, QelCard::to().getCards(req));
            if (r->code() == 0 && !withCards) {
                withCards = uid;
                for (int i = 1; i < r->data_size(); ++i)
                    QVERIFY(r->data(i - 1).createat() >= r->data(i).createat());
                for (const auto &c : r->data()) {
                    QCOMPARE(c.owner(), uid);
                    QVERIFY(isJsonArray(c.body()));
                }
            } else if (r->code() == 4 && !without) {
                without = uid;
            }
        }
        QVERIFY(withCards && without);
        // The symptom library (one card per body part) and the checkup templates.
        req.set_id(0);
        // id 0 with tp 1 is the symptom library: at least ten cards, whose btp values must all
        // differ.
        req.set_tp(1);
        req.set_pagesize(100);
        CALL_OK(library, QelCard::to().getCards(req));
        QVERIFY(library->data_size() >= 10);
        std::set<qint64> parts;
        for (const auto &c : library->data())
            parts.insert(c.btp());
        QCOMPARE(parts.size(), size_t(library->data_size()));
        // tp 2 with page size 0 returns all five checkup templates.
        req.set_tp(2);
        req.set_pagesize(0);
        CALL_OK(templates, QelCard::to().getCards(req));
        QCOMPARE(templates->data_size(), 5);

        quser::CardInfo card;
        card.set_tp(2);
        card.set_title("新增模版");
        CALL_OK(added, QelCard::to().addCard(card));
        quser::IDReq id;
        id.set_id(QString::fromStdString(added->data()).toLongLong());
        CALL_OK(got, QelCard::to().getCard(id));
        // The new template's aid is its creator.
        QCOMPARE(got->data().aid(), m_me.id());
        card = got->data();
        card.set_body(R"([{"id":"1","tp":1,"title":"血压","unit":"mmHg","opts":[]}])");
        CALL_OK(set, QelCard::to().setCard(card));
        // A body must be a JSON array, so {} is refused with 1.
        card.set_body("{}");
        CALL(bad, QelCard::to().setCard(card));
        QCOMPARE(bad->code(), qint64(1));
        CALL_OK(deleted, QelCard::to().delCard(id));
        CALL(gone, QelCard::to().getCard(id));
        QCOMPARE(gone->code(), qint64(4));
    }

    // Categories: the seeded tree's shape, the depth limit, the ids kept free for home-page slots,
    // deletion rules and edits.
    void categories()
    {
        CALL_OK(tree, QelCata::to().getCata(qcata::CataReq()));
        // The whole tree, more than 30 nodes, mapped from id to parent id, with 0 as the parent of
        // a top-level node.
        QVERIFY(tree->data_size() > 30);
        std::map<qint64, qint64> parent;
        for (const auto &c : tree->data())
            parent[c.id()] = c.parentid();
        // Three levels, every parent present; no category holds a home-page slot's id.
        for (const auto &[id, p] : parent) {
            QVERIFY(id != 10 && id != 20 && id != 80);
            // Depth counts the node and each ancestor up to parent 0: a top-level node is 1 and
            // its grandchild 3. parent.at throws for a parent id absent from the tree, which fails
            // the slot.
            int depth = 1;
            for (qint64 up = p; up; up = parent.at(up))
                ++depth;
            QVERIFY(depth <= 3);
        }
        // The first category whose parent itself has a parent, which puts it on the third level; 0
        // if there is none.
        const qint64 leaf = [&] {
            for (const auto &[id, p] : parent)
                if (p && parent.at(p))
                    return id;
            return qint64(0);
        }();
        qcata::CataInfo sub;
        sub.set_parentid(leaf);
        sub.set_alias("新增节点");
        // A child there would sit on a fourth level, so it is refused with 1.
        CALL(tooDeep, QelCata::to().addCata(sub));
        QCOMPARE(tooDeep->code(), qint64(1));
        qcata::CataInfo root;
        root.set_alias("新增节点");
        // New categories skip the ids of the home-page slots.
        std::vector<qint64> made;
        // 45 new top-level categories, none of which may receive id 80.
        for (int i = 0; i < 45; ++i) {
            CALL_OK(added, QelCata::to().addCata(root));
            made.push_back(QString::fromStdString(added->data()).toLongLong());
            QVERIFY(made.back() != 80);
        }
        qcata::CataInfo child;
        child.set_parentid(made[0]);
        child.set_alias("子分类");
        CALL_OK(childAdded, QelCata::to().addCata(child));
        qcata::IDReq del;
        del.set_id(made[0]);
        // A category that still has a child cannot be deleted: 6.
        CALL(withChild, QelCata::to().delCata(del));
        QCOMPARE(withChild->code(), qint64(6));
        qcata::CataInfo renamed;
        renamed.set_id(made[1]);
        renamed.set_alias("改名分类");
        renamed.set_stat(1);
        renamed.set_hat(1700000000);
        // stat 1 and a hat value are accepted; stat 5 is refused with 1.
        CALL_OK(set, QelCata::to().setCata(renamed));
        renamed.set_stat(5);
        CALL(badStat, QelCata::to().setCata(renamed));
        QCOMPARE(badStat->code(), qint64(1));
        for (qint64 id : made) {
            // In the pass for made[0], the child is deleted instead, so the parent can be deleted
            // afterwards without a 6.
            del.set_id(id == made[0] ? QString::fromStdString(childAdded->data()).toLongLong() : id);
            CALL_OK(removed, QelCata::to().delCata(del));
        }
        del.set_id(made[0]);
        CALL_OK(removedParent, QelCata::to().delCata(del));
    }

    // Placements: home-page banners and their order, a project's slots, nominations, and a
    // category listing switched between kinds.
    void placements()
    {
        // Home-page banners, ranked highest first; Pub 0 keeps only what users see.
        qcata::GetAdReq ad;
        // tp 2, cid 10 and otp 4 select the projects placed in home-page slot 10. With pub 1 all
        // six come back, offline ones included.
        ad.set_tp(2);
        ad.set_cid(10);
        ad.set_otp(4);
        ad.set_pub(1);
        CALL_OK(banners, QelCata::to().getAd(ad));
        QCOMPARE(banners->data_size(), 6);
        bool someOffline = false;
        for (const auto &a : banners->data()) {
            QVERIFY(!a.alias().empty());
            someOffline = someOffline || a.stat() != 1;
        }
        QVERIFY(someOffline);
        ad.set_pub(0);
        CALL_OK(visible, QelCata::to().getAd(ad));
        QVERIFY(visible->data_size() < banners->data_size());

        // Reorder: the entry stored with the highest rank comes first.
        const qint64 last = banners->data(banners->data_size() - 1).id();
        // Setting Hat to 5000 on the last banner must bring it to the front.
        qcata::SetIntReq hat;
        hat.set_id(last);
        hat.set_key("Hat");
        hat.set_value(5000);
        CALL_OK(ranked, QelCata::to().setTagInt(hat));
        ad.set_pub(1);
        CALL_OK(reordered, QelCata::to().getAd(ad));
        QCOMPARE(reordered->data(0).id(), last);

        // A project's placements, the slots named; nominate it for the two-slot area, once.
        const qint64 gid = banners->data(0).oid();
        // The first banner's project. Among its placements, slot 10 must appear with its slot name
        // in cata.
        qcata::TagReq tags;
        tags.set_oid(gid);
        tags.set_otp(4);
        CALL_OK(mine, QelCata::to().getTags(tags));
        bool named = false;
        for (const auto &t : mine->data())
            named = named || (t.tp() == 2 && t.cid() == 10 && t.cata() == "头条区");
        QVERIFY(named);
        qcata::TagInfo add;
        add.set_tp(2);
        add.set_cid(20);
        add.set_oid(gid);
        add.set_otp(4);
        CALL(first, QelCata::to().addTag(add));
        // The project may already sit in slot 20, so the first add may give 0 or 6; the second
        // must give 6.
        const bool wasThere = first->code() == 6;
        QVERIFY(first->code() == 0 || wasThere);
        CALL(dup, QelCata::to().addTag(add));
        QCOMPARE(dup->code(), qint64(6));
        // tp 0 with a category id that does not exist answers 4.
        add.set_cid(999999);
        add.set_tp(0);
        CALL(noCategory, QelCata::to().addTag(add));
        QCOMPARE(noCategory->code(), qint64(4));

        // A category listing made an advertisement, then plain again.
        qcata::TagItem listing;
        // Keeps the last placement outside the home-page slots, which is a category listing. An id
        // of 0 means none was found.
        for (const auto &t : mine->data())
            if (!(t.tp() == 2 && (t.cid() == 10 || t.cid() == 20 || t.cid() == 80)))
                listing = t;
        QVERIFY(listing.id() > 0);
        qcata::SetIntReq kind;
        kind.set_id(listing.id());
        kind.set_key("TP");
        // Flips TP between 0 and 2; the value 7 is refused with 1.
        kind.set_value(listing.tp() == 2 ? 0 : 2);
        CALL_OK(flipped, QelCata::to().setTagInt(kind));
        kind.set_value(7);
        CALL(badKind, QelCata::to().setTagInt(kind));
        QCOMPARE(badKind->code(), qint64(1));
        qcata::GetAdReq inCategory;
        inCategory.set_tp(1);
        inCategory.set_cid(listing.cid());
        inCategory.set_otp(4);
        inCategory.set_pub(1);
        // The listing must show up among its category's ads, with gate equal to the TP just set.
        CALL_OK(catAds, QelCata::to().getAd(inCategory));
        bool seen = false;
        for (const auto &a : catAds->data())
            if (a.id() == listing.id()) {
                seen = true;
                QCOMPARE(a.gate(), listing.tp() == 2 ? qint64(0) : qint64(2));
            }
        QVERIFY(seen);
        qcata::IDReq del;
        del.set_id(listing.id());
        CALL_OK(removed, QelCata::to().delTag(del));
        CALL(again, QelCata::to().delTag(del));
        // A second delete of the same placement answers 4.
        QCOMPARE(again->code(), qint64(4));
    }

    // Daily indicators for a year.
    void indicators()
    {
        CALL_OK(kpi, QelCart::to().getKPI(qcart::GetKPIReq()));
        // One row per day for 365 days, newest first. Today's row begins at local midnight, and
        // the last row is 364 days back.
        QCOMPARE(kpi->data_size(), 365);
        // Newest first; the counters only grow from one day to the next.
        for (int i = 1; i < kpi->data_size(); ++i) {
            QVERIFY(kpi->data(i - 1).day() > kpi->data(i).day());
            QVERIFY(kpi->data(i - 1).users() >= kpi->data(i).users());
            QVERIFY(kpi->data(i - 1).requs() >= kpi->data(i).requs());
        }
        // Users grew over the past week: today's count must exceed the count in the row six days
        // earlier.
        QVERIFY(kpi->data(0).users() > kpi->data(6).users());
        QVERIFY(kpi->data(0).goods() > 0 && kpi->data(0).stars() > 0 && kpi->data(0).shops() >= kMerchants);
        const QDateTime day0 = QDateTime::fromSecsSinceEpoch(kpi->data(0).day());
        QCOMPARE(day0.date(), QDate::currentDate());
        QCOMPARE(day0.time(), QTime(0, 0));
        QCOMPARE(QDateTime::fromSecsSinceEpoch(kpi->data(364).day()).date(), QDate::currentDate().addDays(-364));
    }

    // Applications: listing, filters, search, the empty-result code, time ranges for the export,
    // and one step log.
    void applications()
    {
        // The platform sees everyone's, a page of 100, newest first; a merchant only its own.
        CALL_OK(all, QelRequ::to().getRequByShop(requPage(0)));
        // The platform's first page holds exactly 100 rows, in non-increasing createat order.
        QCOMPARE(all->data_size(), 100);
        for (int i = 1; i < all->data_size(); ++i)
            QVERIFY(all->data(i - 1).createat() >= all->data(i).createat());
        std::set<qint64> stats, flows;
        CALL_OK(second, QelRequ::to().getRequByShop(requPage(0, {}, 99, 2)));
        // Across the first two pages, every application's due is JSON with a user object and a lib
        // array, and express ones (exp 0) carry a JSON-object address.
        for (const auto *page : {&all, &second})
            for (const auto &r : (*page)->data()) {
                stats.insert(r.stat());
                flows.insert(r.act());
                const auto due = QJsonDocument::fromJson(QByteArray::fromStdString(r.due())).object();
                QVERIFY(due.value("user").isObject());
                QVERIFY(due.value("lib").isArray());
                if (r.exp() == 0)
                    QVERIFY(QJsonDocument::fromJson(QByteArray::fromStdString(r.addr())).isObject());
            }
        // The two pages together must cover these eight statuses and the flows 0 to 4.
        QCOMPARE(stats, (std::set<qint64>{0, 1, 2, 10, 20, 30, 31, 32}));
        QCOMPARE(flows, (std::set<qint64>{0, 1, 2, 3, 4}));
        CALL_OK(one, QelRequ::to().getRequByShop(requPage(1)));
        for (const auto &r : one->data())
            QCOMPARE(r.sid(), qint64(1));
        CALL_OK(awaiting, QelRequ::to().getRequByShop(requPage(0, {}, 10)));
        for (const auto &r : awaiting->data())
            QCOMPARE(r.stat(), qint64(10));
        const std::string sn = one->data(0).sn();
        // The sn used as keyword finds exactly one application.
        CALL_OK(bySn, QelRequ::to().getRequByShop(requPage(0, sn)));
        QCOMPARE(bySn->data_size(), 1);
        CALL_OK(byShop, QelRequ::to().getRequByShop(requPage(0, "仁心大药房")));
        // Merchant 1's alias used as keyword finds its applications, up to the page size of 100.
        QCOMPARE(byShop->data_size(), one->data_size() < 100 ? one->data_size() : 100);
        // No applications: 5.
        CALL(none, QelRequ::to().getRequByShop(requPage(0, "no-such-application")));
        QCOMPARE(none->code(), qint64(5));
        // Merchant 1's page 9 is past its end and also answers 5.
        CALL(past, QelRequ::to().getRequByShop(requPage(1, {}, 99, 9)));
        QCOMPARE(past->code(), qint64(5));

        // The export's range rides in the paging fields; an empty range is an empty list.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The range runs from 61 days ago up to now. Its count must equal pages 1 to 3 of the full
        // list, so every demo application falls within that window.
        CALL_OK(range, QelRequ::to().getRequRange(requPage(0, {}, 99, now - 61 * 86400, now)));
        // CALL, not CALL_OK, because page 3 may lie past the end and answer 5 with no rows.
        CALL(rest, QelRequ::to().getRequByShop(requPage(0, {}, 99, 3)));
        const qint64 total = all->data_size() + second->data_size() + rest->data_size();
        QCOMPARE(qint64(range->data_size()), total);
        const qint64 t = all->data(10).createat();
        // A range of one second: both ends count, and only applications created in that second
        // come back.
        CALL_OK(exact, QelRequ::to().getRequRange(requPage(0, {}, 99, t, t)));
        QVERIFY(exact->data_size() >= 1);
        for (const auto &r : exact->data())
            QCOMPARE(r.createat(), t);
        // A range with no applications gives code 0 and no rows, unlike the 5 from getRequByShop.
        CALL_OK(empty, QelRequ::to().getRequRange(requPage(0, {}, 99, 100, 200)));
        QCOMPARE(empty->data_size(), 0);

        // The step log of one application starts with its submission and chains its statuses.
        qcart::GetActLogReq log;
        // tp 1 and the newest application's id. The first step must start from 0, each step's prev
        // must equal the previous step's next, and the chain must end at the current status.
        log.set_tp(1);
        log.set_oid(all->data(0).id());
        CALL_OK(steps, QelOxdo::to().getActLog(log));
        QVERIFY(steps->data_size() >= 1);
        QCOMPARE(steps->data(0).prev(), qint64(0));
        for (int i = 1; i < steps->data_size(); ++i)
            QCOMPARE(steps->data(i).prev(), steps->data(i - 1).next());
        QCOMPARE(steps->data(steps->data_size() - 1).next(), all->data(0).stat());
    }

    // Object listing in storage buckets: prefix matching, a path escape, and buckets that are
    // never listed.
    void objectNames()
    {
        qcata::GetPrefixReq prefix;
        // Bucket qelban must hold exactly one object named with the prefix 1- and none with 9999-.
        // A prefix containing ../ is refused with 1.
        prefix.set_bucket("qelban");
        prefix.set_prefix("1-");
        CALL_OK(body, QelMio::to().getPrefix(prefix));
        QCOMPARE(body->data_size(), 1);
        QVERIFY(QString::fromStdString(body->data(0)).startsWith(QStringLiteral("1-")));
        prefix.set_prefix("9999-");
        CALL_OK(none, QelMio::to().getPrefix(prefix));
        QCOMPARE(none->data_size(), 0);
        prefix.set_prefix("../");
        CALL(escape, QelMio::to().getPrefix(prefix));
        QCOMPARE(escape->code(), qint64(1));
        // Document and health-record pictures and the archives are reachable by link only, never listed.
        for (const char *bucket : {"qelcard", "file", "secrets"}) {
            // Listing any of these buckets is refused with 1, even with an empty prefix.
            prefix.set_bucket(bucket);
            prefix.set_prefix("");
            CALL(hidden, QelMio::to().getPrefix(prefix));
            QCOMPARE(hidden->code(), qint64(1));
        }
    }

    // write names the call, field the field made too long, length its size and code the expected
    // answer (0 stored, 1 refused). Each pair of rows at and over a limit fixes that limit: Tags
    // is stored at 100 and refused at 101.
    void textLimits_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("length"); // characters, Chinese ones where the limit counts characters
        QTest::addColumn<qint64>("code");
        QTest::newRow("project tags at the limit") << "SetGoods"
                                                   << "Tags" << 100 << 0LL;
        QTest::newRow("project tags over it") << "SetGoods"
                                              << "Tags" << 101 << 1LL;
        QTest::newRow("project introduction") << "SetGoods"
                                              << "Intro" << 201 << 1LL;
        QTest::newRow("project address") << "SetGoods"
                                         << "Addr" << 201 << 1LL;
        QTest::newRow("project description (bytes)") << "SetGoods"
                                                     << "Body" << 16385 << 1LL;
        QTest::newRow("project questionnaire (bytes)") << "SetGoods"
                                                       << "Spec" << 32769 << 1LL;
        QTest::newRow("one project field, over") << "SetGoodsStr"
                                                 << "Tags" << 101 << 1LL;
        QTest::newRow("one project field, at the limit") << "SetGoodsStr"
                                                         << "Intro" << 200 << 0LL;
        QTest::newRow("merchant details (bytes)") << "AddShop"
                                                  << "Info" << 8193 << 1LL;
        QTest::newRow("health card (bytes)") << "AddCard"
                                             << "Body" << 65537 << 1LL;
        QTest::newRow("new user's nickname") << "Regist"
                                             << "Nick" << 21 << 1LL;
        QTest::newRow("step remark") << "ActRequ"
                                     << "Info" << 501 << 1LL;
    }

    // Sends one over-long or limit-length field through the named call and compares the code; a
    // refusal must name the field in parentheses.
    void textLimits()
    {
        QFETCH(QString, write);
        QFETCH(QString, field);
        QFETCH(int, length);
        QFETCH(qint64, code);
        // UTF-8 takes three bytes for each such character, so 100 characters are 300 bytes; a
        // limit met at 100 therefore counts characters.
        const std::string chinese = QString(length, QChar(0x5b57)).toStdString(); // "字" each
        // Wraps x's in [" and "], 4 bytes, so the result is exactly bytes long: jsonOf(32769) is
        // 32765 x's plus 4.
        const auto jsonOf = [](int bytes) { return "[\"" + std::string(size_t(std::max(0, bytes - 4)), 'x') + "\"]"; };
        // -200 remains only if no branch matched, which fails the comparison.
        std::pair<qint64, std::string> got{-200, {}};
        if (write == "SetGoods" || write == "SetGoodsStr") {
            // Works on merchant 1's first project, starting from its stored record so that only
            // the field under test changes. Rows that expect 0 leave the new value stored.
            CALL_OK(list, QelGoods::to().goodsShop(shopPage(1)));
            qshop::IDReq id;
            id.set_id(list->data(0).id());
            CALL_OK(goods, QelGoods::to().getGoods(id));
            if (write == "SetGoodsStr") {
                qshop::SetStrReq req;
                req.set_id(id.id());
                req.set_key(field.toStdString());
                req.set_value(chinese);
                CALL(r, QelGoods::to().setGoodsStr(req));
                got = {r->code(), r->msg()};
            } else {
                qshop::GoodsInfo g = goods->data();
                if (field == "Tags")
                    g.set_tags(chinese);
                else if (field == "Intro")
                    g.set_intro(chinese);
                else if (field == "Addr")
                    g.set_addr(chinese);
                else if (field == "Body")
                    g.set_body(std::string(size_t(length), 'x'));
                else
                    g.set_spec(jsonOf(length));
                CALL(r, QelGoods::to().setGoods(g));
                got = {r->code(), r->msg()};
            }
        } else if (write == "AddShop") {
            qshop::ShopInfo shop;
            shop.set_id(-1);
            shop.set_alias("长资料商家");
            // The wrapper {"name":" and "} takes 11 bytes, so the details are length bytes in all:
            // 8193 gives 8182 x's.
            shop.set_info("{\"name\":\"" + std::string(size_t(length - 11), 'x') + "\"}");
            CALL(r, QelShop::to().addShop(shop));
            got = {r->code(), r->msg()};
        } else if (write == "AddCard") {
            quser::CardInfo card;
            card.set_tp(2);
            card.set_title("很长的模版");
            card.set_body(jsonOf(length));
            CALL(r, QelCard::to().addCard(card));
            got = {r->code(), r->msg()};
        } else if (write == "Regist") {
            quser::RegistReq reg;
            reg.set_acct("13700003333");
            reg.set_passwd(qelMd5(QStringLiteral("secret1")).toStdString());
            reg.set_nick(chinese);
            CALL(r, QelUser::to().regist(reg));
            got = {r->code(), r->msg()};
        } else if (write == "ActRequ") {
            // The first application in status 1 receives a rejection whose remark has the given
            // length.
            CALL_OK(list, QelRequ::to().getRequByShop(requPage(0, {}, 1)));
            qcart::ActInfo act;
            act.set_tp(1);
            act.set_oid(list->data(0).id());
            act.set_next(0);
            act.set_action("审核拒绝");
            act.set_info(chinese);
            CALL(r, QelRequ::to().actRequ(act));
            got = {r->code(), r->msg()};
        }
        QVERIFY2(got.first == code, got.second.c_str());
        // A refusal names the field.
        if (code == 1)
            QVERIFY2(QString::fromStdString(got.second).contains(QLatin1Char('(') + field + QLatin1Char(')')),
                     got.second.c_str());
    }

    // One row per call that must answer 4 when its target does not exist.
    void notFound_data()
    {
        QTest::addColumn<QString>("rpc");
        for (const char *rpc : {"GetShop",     "SetShop",  "DelShop",    "GetGoods",  "SetGoods", "SetGoodsInt",
                                "SetGoodsStr", "DelGoods", "DelStar",    "GetACL",    "SetACL",   "DelActor",
                                "AddActor",    "GetUser",  "SetUserInt", "SetPasswd", "HasAcct",  "AuthCode",
                                "GetCard",     "SetCard",  "DelCard",    "SetCata",   "DelCata",  "AddCataUnderMissing",
                                "SetTagInt",   "DelTag",   "AddTag",     "ActRequ",   "MioRemove"})
            QTest::newRow(rpc) << QString::fromLatin1(rpc);
    }

    // Each call names something that does not exist (id 987654, an unknown account, an object
    // name, or a card without an id) and must answer 4. missing is constexpr, so the capture-less
    // lambdas can read it. A row name without a map entry makes at() throw.
    void notFound()
    {
        QFETCH(QString, rpc);
        constexpr qint64 missing = 987654;
        const std::map<QString, std::function<qint64()>> calls{
            {"GetShop",
             [] {
                 qshop::IDReq r;
                 r.set_id(missing);
                 return code(runAwait(QelShop::to().getShop(r)));
             }},
            {"SetShop",
             [] {
                 qshop::ShopInfo r;
                 r.set_id(missing);
                 r.set_alias("某商家");
                 return code(runAwait(QelShop::to().setShop(r)));
             }},
            {"DelShop",
             [] {
                 qshop::IDReq r;
                 r.set_id(missing);
                 return code(runAwait(QelShop::to().delShop(r)));
             }},
            {"GetGoods",
             [] {
                 qshop::IDReq r;
                 r.set_id(missing);
                 return code(runAwait(QelGoods::to().getGoods(r)));
             }},
            {"SetGoods",
             [] {
                 qshop::GoodsInfo r;
                 r.set_id(missing);
                 r.set_alias("某项目");
                 return code(runAwait(QelGoods::to().setGoods(r)));
             }},
            {"SetGoodsInt",
             [] {
                 qshop::SetIntReq r;
                 r.set_id(missing);
                 r.set_key("Stat");
                 r.set_value(1);
                 return code(runAwait(QelGoods::to().setGoodsInt(r)));
             }},
            {"SetGoodsStr",
             [] {
                 qshop::SetStrReq r;
                 r.set_id(missing);
                 r.set_key("Spec");
                 r.set_value("[]");
                 return code(runAwait(QelGoods::to().setGoodsStr(r)));
             }},
            {"DelGoods",
             [] {
                 qshop::IDReq r;
                 r.set_id(missing);
                 return code(runAwait(QelGoods::to().delGoods(r)));
             }},
            {"DelStar",
             [] {
                 qshop::IDReq r;
                 r.set_id(missing);
                 return code(runAwait(QelStar::to().delStar(r)));
             }},
            {"GetACL",
             [] {
                 qshop::GetACLReq r;
                 r.set_uid(missing);
                 r.set_sid(1);
                 return code(runAwait(QelShop::to().getACL(r)));
             }},
            {"SetACL",
             [] {
                 qshop::SetStrReq r;
                 r.set_id(missing);
                 r.set_key("ACL");
                 r.set_value("1");
                 return code(runAwait(QelShop::to().setACL(r)));
             }},
            {"DelActor",
             [] {
                 qshop::IDReq r;
                 r.set_id(missing);
                 return code(runAwait(QelShop::to().delActor(r)));
             }},
            {"AddActor",
             [] {
                 qshop::AddActorReq r;
                 r.set_sid(1);
                 r.set_uid(missing);
                 return code(runAwait(QelShop::to().addActor(r)));
             }},
            {"GetUser",
             [] {
                 quser::IDReq r;
                 r.set_id(missing);
                 return code(runAwait(QelUser::to().getUser(r)));
             }},
            {"SetUserInt",
             [] {
                 quser::SetIntReq r;
                 r.set_id(missing);
                 r.set_key("Cert");
                 r.set_value(2);
                 return code(runAwait(QelUser::to().setUserInt(r)));
             }},
            {"SetPasswd",
             [] {
                 quser::SetPasswdReq r;
                 r.set_id(missing);
                 r.set_passwd(qelMd5(QStringLiteral("abcdef")).toStdString());
                 return code(runAwait(QelUser::to().setPasswd(r)));
             }},
            {"HasAcct",
             [] {
                 quser::AcctReq r;
                 r.set_acct("nobody@qel.demo");
                 return code(runAwait(QelUser::to().hasAcct(r)));
             }},
            {"AuthCode",
             [] {
                 quser::AuthCodeReq r;
                 r.set_acct("nobody@qel.demo");
                 return code(runAwait(QelUser::to().authCode(r)));
             }},
            {"GetCard",
             [] {
                 quser::IDReq r;
                 r.set_id(missing);
                 return code(runAwait(QelCard::to().getCard(r)));
             }},
            {"SetCard",
             [] {
                 quser::CardInfo r; // a template stored before it has an id
                 r.set_tp(2);
                 r.set_body("[]");
                 return code(runAwait(QelCard::to().setCard(r)));
             }},
            {"DelCard",
             [] {
                 quser::IDReq r;
                 r.set_id(missing);
                 return code(runAwait(QelCard::to().delCard(r)));
             }},
            {"SetCata",
             [] {
                 qcata::CataInfo r;
                 r.set_id(missing);
                 r.set_alias("某分类");
                 return code(runAwait(QelCata::to().setCata(r)));
             }},
            {"DelCata",
             [] {
                 qcata::IDReq r;
                 r.set_id(missing);
                 return code(runAwait(QelCata::to().delCata(r)));
             }},
            {"AddCataUnderMissing",
             [] {
                 qcata::CataInfo r;
                 r.set_parentid(missing);
                 r.set_alias("新增节点");
                 return code(runAwait(QelCata::to().addCata(r)));
             }},
            {"SetTagInt",
             [] {
                 qcata::SetIntReq r;
                 r.set_id(missing);
                 r.set_key("Stat");
                 r.set_value(1);
                 return code(runAwait(QelCata::to().setTagInt(r)));
             }},
            {"DelTag",
             [] {
                 qcata::IDReq r;
                 r.set_id(missing);
                 return code(runAwait(QelCata::to().delTag(r)));
             }},
            {"AddTag",
             [] {
                 qcata::TagInfo r;
                 r.set_tp(2);
                 r.set_cid(10);
                 r.set_oid(missing);
                 r.set_otp(4);
                 return code(runAwait(QelCata::to().addTag(r)));
             }},
            {"ActRequ",
             [] {
                 qcart::ActInfo r;
                 r.set_tp(1);
                 r.set_oid(missing);
                 r.set_next(2);
                 return code(runAwait(QelRequ::to().actRequ(r)));
             }},
            {"MioRemove",
             [] {
                 qcata::MioReq r;
                 r.set_bucketname("qelgoods");
                 r.set_objectname("987654.jpg");
                 return code(runAwait(QelMio::to().mioRemove(r)));
             }},
        };
        QCOMPARE(calls.at(rpc)(), qint64(4));
    }
};

QEL_TEST_GUILESS_MAIN(TestDevserverRpcs)
#include "tst_devserver_rpcs.moc"
