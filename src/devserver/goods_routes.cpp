// qshop.Goods and qshop.Star: projects, their publishing fields, the leading projects, reviews.
#include "queries.h"
#include "routes.h"
#include "schema.h"

#include "qshop.pb.h"

#include <nlohmann/json.hpp>

namespace devserver {
namespace {

using namespace qshop;

// Reads columns by position in the order of kGoodsInfoColumns, so the two must change together.
// Column 4 is the merchant's name, not its id.
void readGoodsInfo(const Db::Stmt &st, GoodsInfo &g)
{
    g.set_id(st.i64(0));
    g.set_tp(st.i64(1));
    g.set_act(st.i64(2));
    g.set_sid(st.i64(3));
    g.set_shop(st.text(4));
    g.set_banner(st.text(5));
    g.set_alias(st.text(6));
    g.set_tags(st.text(7));
    g.set_intro(st.text(8));
    g.set_spec(st.text(9));
    g.set_body(st.text(10));
    g.set_exp(st.i64(11));
    g.set_addr(st.text(12));
    g.set_price(st.i64(13));
    g.set_tip(st.i64(14));
    g.set_quota(st.i64(15));
    g.set_term(st.i64(16));
    g.set_stock(st.i64(17));
    g.set_sale(st.i64(18));
    g.set_stat(st.i64(19));
    g.set_star(st.i64(20));
    g.set_cited(st.i64(21));
}

// COALESCE gives the merchant's current alias when its shops row exists. Otherwise it falls back
// to the name copied into goods.shop when the project was added.
constexpr const char *kGoodsInfoColumns =
    "g.id, g.tp, g.act, g.sid, COALESCE(s.alias, g.shop), g.banner, g.alias, g.tags, g.intro, g.spec, g.body, g.exp, "
    "g.addr, g.price, g.tip, g.quota, g.term, g.stock, g.sale, g.stat, g.star, g.cited";

// Unlike the info list, the shop name sits at position 10 here. readGoodsItem depends on this
// exact order.
constexpr const char *kGoodsItemColumns =
    "g.id, g.tp, g.alias, g.tags, g.intro, g.body, g.price, g.tip, g.stock, g.sale, COALESCE(s.alias, g.shop), g.stat, "
    "g.spec, g.exp, g.addr, g.term";

void readGoodsItem(const Db::Stmt &st, GoodsItem &g)
{
    g.set_id(st.i64(0));
    g.set_tp(st.i64(1));
    g.set_alias(st.text(2));
    g.set_tags(st.text(3));
    g.set_intro(st.text(4));
    g.set_body(st.text(5));
    g.set_price(st.i64(6));
    g.set_tip(st.i64(7));
    g.set_stock(st.i64(8));
    g.set_sale(st.i64(9));
    g.set_shop(st.text(10));
    g.set_stat(st.i64(11));
    g.set_spec(st.text(12));
    g.set_exp(st.i64(13));
    g.set_addr(st.text(14));
    g.set_term(st.i64(15));
}

// With these, a page of 20 projects stays near 1 MB.
constexpr TextLimit kGoodsAliasLimit{"Alias", "项目名称", 40};
constexpr TextLimit kGoodsTagsLimit{"Tags", "标签", 100};
constexpr TextLimit kGoodsIntroLimit{"Intro", "介绍", 200};
constexpr TextLimit kGoodsAddrLimit{"Addr", "地址", 200};
constexpr TextLimit kGoodsBannerLimit{"Banner", "轮播图", 4096, true};
constexpr TextLimit kGoodsSpecLimit{"Spec", "申请填报", 32768, true};
constexpr TextLimit kGoodsBodyLimit{"Body", "详情", 16384, true};

// The fields the editor writes, checked; empty text when acceptable.
std::string goodsProblem(const GoodsInfo &g)
{
    // The alias is trimmed before both the emptiness and the length check, so a name of only
    // spaces is rejected. Other texts are measured as sent, and the first limit exceeded is the
    // one reported.
    const std::string alias = trimmed(g.alias());
    if (alias.empty())
        return "项目名称不能为空";
    for (const auto &[limit, text] : {std::pair{kGoodsAliasLimit, alias}, std::pair{kGoodsTagsLimit, g.tags()},
                                      std::pair{kGoodsIntroLimit, g.intro()}, std::pair{kGoodsAddrLimit, g.addr()},
                                      std::pair{kGoodsBannerLimit, g.banner()}, std::pair{kGoodsSpecLimit, g.spec()},
                                      std::pair{kGoodsBodyLimit, g.body()}})
        if (std::string problem = overLimit(limit, text); !problem.empty())
            return problem;
    // Kind and approval flow accept 0 to 4, and delivery mode accepts 0 to 2.
    if (g.tp() < 0 || g.tp() > 4)
        return "未知的项目类型";
    if (g.act() < 0 || g.act() > 4)
        return "未知的审批流程";
    if (g.exp() < 0 || g.exp() > 2)
        return "未知的配送方式";
    // Zero is accepted for every amount; only negatives are refused.
    if (g.price() < 0 || g.tip() < 0 || g.quota() < 0 || g.stock() < 0 || g.term() < 0)
        return "数值不能为负";
    // Banner and spec must each be empty or a JSON array.
    if (!isJsonArrayOrEmpty(g.banner()))
        return "轮播图列表不是JSON数组";
    if (!isJsonArrayOrEmpty(g.spec()))
        return "申请填报不是JSON数组";
    return {};
}

// The merchant a project belongs to; -1 when there is no such project.
int64_t goodsMerchant(Db::Lock &db, int64_t id)
{
    // scalar returns its default of -1 when no row matches. Callers treat a negative result as
    // "not found".
    return db.scalar("SELECT sid FROM goods WHERE id=?1", -1, id);
}

// The entry for `key` in a table of fields a call may set one at a time, or none.
template <class Field, size_t N>
const Field *findField(const Field (&fields)[N], const std::string &key)
{
    // A linear, case-sensitive scan that returns the first entry whose key matches, or null.
    for (const auto &f : fields)
        if (key == f.key)
            return &f;
    return nullptr;
}

// Writes one column of a project once the project exists and the caller holds the right for it.
template <class V>
BaseResp setGoodsColumn(Call &call, int64_t id, const char *column, Mod right, const V &value)
{
    // The column name is pasted into the SQL text, so it must come only from the fixed field
    // tables. The value itself is bound as a parameter.
    auto db = call.be.db.lock();
    const int64_t sid = goodsMerchant(db, id);
    // Existence is checked before rights, so an unknown id gives "not found" whatever the caller
    // may do.
    if (sid < 0)
        return reply<BaseResp>(code::notFound, "项目不存在");
    if (!Rights(db, call).may(right, sid))
        return reply<BaseResp>(code::denied, deniedMessage(right));
    db.run(std::string("UPDATE goods SET ") + column + "=?1 WHERE id=?2", value, id);
    return okReply<BaseResp>();
}

GetGoodssResp goodsShop(const KeyPageReq &req, Call &call)
{
    const ListQuery q = listQuery(req, 20);
    if (!q.problem.empty())
        return reply<GetGoodssResp>(code::badInput, q.problem);
    auto db = call.be.db.lock();
    // The platform (merchant 0) sees every merchant's projects; a page past the end is an empty list.
    auto st = db.prepare(queries::goodsPage(req.id() != 0, !q.keyword.empty()));
    st.args(req.id(), q.keyword, q.page.limit, q.page.offset);
    ListAnswer<GetGoodssResp> list(call, kPageRules);
    list.addAll(st, readGoodsItem);
    return list.take();
}

GetGoodssResp goodsTop(const TopGoodsReq &req, Call &call)
{
    auto db = call.be.db.lock();
    auto st = db.prepare(std::string("SELECT ") + kGoodsItemColumns +
                         " FROM goods g LEFT JOIN shops s ON s.id = g.sid ORDER BY g.sale DESC, g.id LIMIT ?1");
    // The requested count is clamped to 1..100: 0 becomes 1 and 500 becomes 100. Equal sales are
    // ordered by the lower id first.
    st.args(std::clamp<int64_t>(req.topn(), 1, 100));
    ListAnswer<GetGoodssResp> list(call);
    list.addAll(st, readGoodsItem);
    return list.take();
}

GetGoodsResp getGoods(const IDReq &req, Call &call)
{
    auto db = call.be.db.lock();
    auto st = db.prepare(std::string("SELECT ") + kGoodsInfoColumns +
                         " FROM goods g LEFT JOIN shops s ON s.id = g.sid WHERE g.id = ?1");
    st.args(req.id());
    if (!st.step())
        return reply<GetGoodsResp>(code::notFound, "项目不存在");
    auto r = okReply<GetGoodsResp>();
    readGoodsInfo(st, *r.mutable_data());
    return r;
}

BaseResp addGoods(const GoodsInfo &req, Call &call)
{
    // Validation runs before the lock is taken, so a bad record never touches the database.
    if (const std::string problem = goodsProblem(req); !problem.empty())
        return reply<BaseResp>(code::badInput, problem);
    auto db = call.be.db.lock();
    // The merchant must exist. Its alias is copied into goods.shop and serves as the fallback name
    // in listings.
    auto shop = db.prepare("SELECT alias FROM shops WHERE id=?1");
    shop.args(req.sid());
    if (!shop.step())
        return reply<BaseResp>(code::notFound, "商家不存在");
    const std::string shopName = shop.text(0);
    // Rights are checked only after the merchant is found, so an unknown merchant gives "not
    // found" rather than "denied".
    if (!Rights(db, call).may(Mod::goodsBase, req.sid()))
        return reply<BaseResp>(code::denied, deniedMessage(Mod::goodsBase));
    // Publishing state and the counters start afresh; the backend keeps them.
    db.run(
        "INSERT INTO goods(tp, act, sid, shop, banner, alias, tags, intro, spec, body, exp, addr, price, tip, quota, "
        "term, stock, sale, stat, star, cited, create_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
        "?13, ?14, ?15, ?16, ?17, 0, 0, 0, 0, ?18)",
        req.tp(), req.act(), req.sid(), shopName, req.banner(), trimmed(req.alias()), req.tags(), req.intro(),
        req.spec(), req.body(), req.exp(), req.addr(), req.price(), req.tip(), req.quota(), req.term(), req.stock(),
        call.now);
    auto r = okReply<BaseResp>();
    // The new project's id is returned as text in data.
    r.set_data(std::to_string(db.lastInsertId()));
    bindProjectPictures(db, call, req.sid(), req.banner());
    return r;
}

BaseResp setGoods(const GoodsInfo &req, Call &call)
{
    if (const std::string problem = goodsProblem(req); !problem.empty())
        return reply<BaseResp>(code::badInput, problem);
    auto db = call.be.db.lock();
    int64_t sid = -1;
    bool basics = false, spec = false, publishing = false;
    {
        auto row = db.prepare("SELECT sid, act, banner, alias, tags, intro, spec, body, exp, addr, price, tip, quota, "
                              "term, stock FROM goods WHERE id=?1");
        row.args(req.id());
        if (!row.step())
            return reply<BaseResp>(code::notFound, "项目不存在");
        // The stored merchant is used from here on, since the request cannot move a project to
        // another merchant.
        sid = row.i64(0);
        // The stored alias was trimmed on write, so the trimmed request alias is compared. A name
        // differing only in surrounding spaces does not count as changed.
        basics = req.act() != row.i64(1) || req.banner() != row.text(2) || trimmed(req.alias()) != row.text(3) ||
                 req.tags() != row.text(4) || req.intro() != row.text(5) || req.body() != row.text(7) ||
                 req.exp() != row.i64(8) || req.addr() != row.text(9) || req.price() != row.i64(10) ||
                 req.tip() != row.i64(11);
        spec = req.spec() != row.text(6);
        // Quota, term and stock make up the publishing group. Stat is not part of this update at
        // all.
        publishing = req.quota() != row.i64(12) || req.term() != row.i64(13) || req.stock() != row.i64(14);
    }
    Rights rights(db, call);
    // The caller must hold the basic or the publishing right just to touch the record. A holder of
    // only the spec right is refused here even when only the spec changed.
    if (!rights.may(Mod::goodsBase, sid) && !rights.may(Mod::goodsPub, sid))
        return reply<BaseResp>(code::denied, deniedMessage(Mod::goodsBase));
    // The whole record comes back; each field that differs from what is stored needs the right of
    // the part of the editor it belongs to, so that a stale copy sent with one right never puts
    // back what was stored with another.
    for (const auto &[changed, mod] :
         {std::pair{basics, Mod::goodsBase}, std::pair{spec, Mod::goodsSpec}, std::pair{publishing, Mod::goodsPub}})
        if (changed && !rights.may(mod, sid))
            return reply<BaseResp>(code::denied, deniedMessage(mod));
    // Kind, merchant, publishing state and the counters are not changed here.
    db.run("UPDATE goods SET act=?1, banner=?2, alias=?3, tags=?4, intro=?5, spec=?6, body=?7, exp=?8, addr=?9, "
           "price=?10, tip=?11, quota=?12, term=?13, stock=?14 WHERE id=?15",
           req.act(), req.banner(), trimmed(req.alias()), req.tags(), req.intro(), req.spec(), req.body(), req.exp(),
           req.addr(), req.price(), req.tip(), req.quota(), req.term(), req.stock(), req.id());
    // Pictures are bound to the stored merchant, not to the sid in the request.
    bindProjectPictures(db, call, sid, req.banner());
    return okReply<BaseResp>();
}

BaseResp setGoodsInt(const SetIntReq &req, Call &call)
{
    struct Field {
        const char *key;
        const char *column;
        Mod right;
        int64_t min, max;
    };
    // Each entry gives the key accepted, its column, the right it needs, and its inclusive range.
    static const Field fields[] = {
        {"Stat", "stat", Mod::goodsPub, 0, 9},
        {"Stock", "stock", Mod::goodsPub, 0, INT64_MAX},
        {"Quota", "quota", Mod::goodsPub, 0, INT64_MAX},
        {"Term", "term", Mod::goodsPub, 0, INT64_MAX},
        {"Act", "act", Mod::goodsBase, 0, 4},
        {"Exp", "exp", Mod::goodsBase, 0, 2},
        {"Price", "price", Mod::goodsBase, 0, INT64_MAX},
        {"Tip", "tip", Mod::goodsBase, 0, INT64_MAX},
    };
    const Field *field = findField(fields, req.key());
    if (!field)
        return reply<BaseResp>(code::badInput, "不支持的字段: " + req.key());
    // Stat must also be exactly 0, 1 or 9. For example 5 lies within 0..9 and is still refused.
    if (req.value() < field->min || req.value() > field->max ||
        (req.key() == "Stat" && req.value() != 0 && req.value() != 1 && req.value() != 9))
        return reply<BaseResp>(code::badInput, "取值无效: " + std::to_string(req.value()));
    return setGoodsColumn(call, req.id(), field->column, field->right, req.value());
}

BaseResp setGoodsStr(const SetStrReq &req, Call &call)
{
    struct Field {
        const char *key;
        const char *column;
        Mod right;
        bool jsonArray;
        // Refers to the namespace-level limit constants, which live as long as the program.
        const TextLimit &limit;
    };
    static const Field fields[] = {
        {"Spec", "spec", Mod::goodsSpec, true, kGoodsSpecLimit},
        {"Banner", "banner", Mod::goodsBase, true, kGoodsBannerLimit},
        {"Alias", "alias", Mod::goodsBase, false, kGoodsAliasLimit},
        {"Tags", "tags", Mod::goodsBase, false, kGoodsTagsLimit},
        {"Intro", "intro", Mod::goodsBase, false, kGoodsIntroLimit},
        {"Body", "body", Mod::goodsBase, false, kGoodsBodyLimit},
        {"Addr", "addr", Mod::goodsBase, false, kGoodsAddrLimit},
    };
    const Field *field = findField(fields, req.key());
    if (!field)
        return reply<BaseResp>(code::badInput, "不支持的字段: " + req.key());
    const bool alias = req.key() == "Alias";
    // Only the alias is trimmed; other strings are stored exactly as sent.
    const std::string value = alias ? trimmed(req.value()) : req.value();
    // Order of checks: length limit, then JSON shape, then the empty alias. A whitespace-only
    // alias passes the first two and fails the last.
    if (const std::string problem = overLimit(field->limit, value); !problem.empty())
        return reply<BaseResp>(code::badInput, problem);
    if (field->jsonArray && !isJsonArrayOrEmpty(value))
        return reply<BaseResp>(code::badInput, std::string(field->key) + " 不是JSON数组");
    if (alias && value.empty())
        return reply<BaseResp>(code::badInput, "项目名称不能为空");
    BaseResp r = setGoodsColumn(call, req.id(), field->column, field->right, value);
    // Pictures are rebound only after a successful banner write. A fresh lock is taken because
    // setGoodsColumn's lock ended when it returned.
    if (r.code() == code::ok && req.key() == "Banner") {
        auto db = call.be.db.lock();
        bindProjectPictures(db, call, goodsMerchant(db, req.id()), value);
    }
    return r;
}

BaseResp delGoods(const IDReq &req, Call &call)
{
    // Object names are gathered while the lock is held. They are removed from the store only after
    // the rows are deleted and the lock is released.
    std::vector<std::pair<std::string, std::string>> objects;
    {
        auto db = call.be.db.lock();
        auto row = db.prepare("SELECT sid, banner FROM goods WHERE id=?1");
        row.args(req.id());
        if (!row.step())
            return reply<BaseResp>(code::notFound, "项目不存在");
        const int64_t sid = row.i64(0);
        for (const auto &f : pictureFiles(row.text(1)))
            objects.emplace_back("qelban", f);
        if (!Rights(db, call).may(Mod::goodsBase, sid))
            return reply<BaseResp>(code::denied, deniedMessage(Mod::goodsBase));
        // Tag pictures are named by tag id, for example tag 7 becomes "7.jpg".
        auto tags = db.prepare("SELECT id FROM tags WHERE otp=?1 AND oid=?2");
        tags.args(kProjectKind, req.id());
        while (tags.step())
            objects.emplace_back("qeltag", std::to_string(tags.i64(0)) + ".jpg");
        auto stars = db.prepare("SELECT banner FROM stars WHERE otp=?1 AND oid=?2");
        stars.args(kProjectKind, req.id());
        while (stars.step())
            for (const auto &f : pictureFiles(stars.text(0)))
                objects.emplace_back("qelstar", f);
        // Applications keep their own copy of the project's texts and stay.
        Transaction tx(db);
        // Tags, reviews and the project are deleted in one transaction, so the rows go together.
        db.run("DELETE FROM tags WHERE otp=?1 AND oid=?2", kProjectKind, req.id());
        db.run("DELETE FROM stars WHERE otp=?1 AND oid=?2", kProjectKind, req.id());
        db.run("DELETE FROM goods WHERE id=?1", req.id());
        tx.commit();
    }
    auto &store = call.be.store;
    // Besides the listed banner files, every qelban object named with the project id and a hyphen
    // is removed. For project 12 the prefix "12-" matches no name of project 123.
    objects.emplace_back("qelgoods", std::to_string(req.id()) + ".jpg");
    for (const auto &name : store.list("qelban", std::to_string(req.id()) + "-"))
        objects.emplace_back("qelban", name);
    // The store's removal results are not checked, and the reply is ok regardless.
    for (const auto &[bucket, name] : objects)
        store.remove(bucket, name);
    return okReply<BaseResp>();
}

GetStarsResp getStars(const KeyPageReq &req, Call &call)
{
    const ListQuery q = listQuery(req, 20);
    if (!q.problem.empty())
        return reply<GetStarsResp>(code::badInput, q.problem);
    auto db = call.be.db.lock();
    auto st = db.prepare(queries::starsPage(!q.keyword.empty()));
    // A kind of 0 means project reviews.
    st.args(req.tp() == 0 ? kProjectKind : req.tp(), req.id(), q.keyword, q.page.limit, q.page.offset);
    ListAnswer<GetStarsResp> list(call, kPageRules);
    list.addAll(st, [](const Db::Stmt &row, StarInfo &s) {
        s.set_id(row.i64(0));
        s.set_tp(row.i64(1));
        s.set_oid(row.i64(2));
        s.set_hat(row.i64(3));
        s.set_body(row.text(4));
        s.set_banner(row.text(5));
        s.set_aid(row.i64(6));
        s.set_author(row.text(7));
        s.set_stat(row.i64(8));
        s.set_createat(row.i64(9));
    });
    // An empty page is answered "not found" instead of an empty list, unlike the project listing.
    if (list.empty())
        return reply<GetStarsResp>(code::notFound, "没有更多评价");
    return list.take();
}

BaseResp delStar(const IDReq &req, Call &call)
{
    std::vector<std::string> pictures;
    {
        auto db = call.be.db.lock();
        auto row = db.prepare("SELECT otp, oid, banner FROM stars WHERE id=?1");
        row.args(req.id());
        if (!row.step())
            return reply<BaseResp>(code::notFound, "评价不存在");
        const int64_t otp = row.i64(0);
        const int64_t oid = row.i64(1);
        pictures = pictureFiles(row.text(2));
        // A review of anything other than a project is judged against merchant 0. Any one of the
        // four project rights is enough to delete it.
        const int64_t sid = otp == kProjectKind ? goodsMerchant(db, oid) : 0;
        Rights rights(db, call);
        const bool allowed = rights.may(Mod::goodsBase, sid) || rights.may(Mod::goodsSpec, sid) ||
                             rights.may(Mod::goodsPub, sid) || rights.may(Mod::goodsAd, sid);
        if (!allowed)
            return reply<BaseResp>(code::denied, deniedMessage(Mod::goods));
        Transaction tx(db);
        db.run("DELETE FROM stars WHERE id=?1", req.id());
        if (otp == kProjectKind)
            db.run("UPDATE goods SET star = max(star - 1, 0) WHERE id=?1", oid);
        tx.commit();
    }
    // Pictures are removed from the store only after the delete is committed.
    for (const auto &p : pictures)
        call.be.store.remove("qelstar", p);
    return okReply<BaseResp>();
}

} // namespace

// Newest first within a merchant's projects (goods_sid holds each merchant's in id order), or over
// the table itself for the platform.
std::string queries::goodsPage(bool merchant, bool keyword)
{
    std::string sql =
        std::string("SELECT ") + kGoodsItemColumns + " FROM goods g LEFT JOIN shops s ON s.id = g.sid WHERE 1";
    // WHERE 1 lets each optional filter start with AND whatever combination is chosen. The page
    // placeholders stay at ?3 and ?4 in every case.
    if (merchant)
        sql += " AND g.sid = ?1";
    if (keyword)
        sql += " AND (instr(g.alias, ?2) > 0 OR instr(g.tags, ?2) > 0 OR instr(g.intro, ?2) > 0)";
    // Highest id first, so the newest projects lead each page.
    return sql + " ORDER BY g.id DESC LIMIT ?3 OFFSET ?4";
}

std::string queries::starsPage(bool keyword)
{
    std::string sql = "SELECT id, tp, oid, hat, body, banner, aid, author, stat, create_at FROM stars WHERE otp=?1 AND "
                      "oid=?2";
    if (keyword)
        sql += " AND (instr(body, ?3) > 0 OR instr(author, ?3) > 0)";
    // Newest reviews first; reviews with the same creation time are ordered by the higher id
    // first.
    return sql + " ORDER BY create_at DESC, id DESC LIMIT ?4 OFFSET ?5";
}

void addGoodsRoutes(Router &router)
{
    // Every route here requires a token, and the handlers then check merchant rights themselves.
    router.add("/qshop.Goods/GoodsShop", Access::Token, &goodsShop);
    router.add("/qshop.Goods/GoodsTop", Access::Token, &goodsTop);
    router.add("/qshop.Goods/GetGoods", Access::Token, &getGoods);
    router.add("/qshop.Goods/AddGoods", Access::Token, &addGoods);
    router.add("/qshop.Goods/SetGoods", Access::Token, &setGoods);
    router.add("/qshop.Goods/SetGoodsInt", Access::Token, &setGoodsInt);
    router.add("/qshop.Goods/SetGoodsStr", Access::Token, &setGoodsStr);
    router.add("/qshop.Goods/DelGoods", Access::Token, &delGoods);
    router.add("/qshop.Star/GetStars", Access::Token, &getStars);
    router.add("/qshop.Star/DelStar", Access::Token, &delStar);
}

} // namespace devserver
