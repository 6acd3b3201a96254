// qshop.Shop: merchants, the merchants a user works for, staff and their rights strings.
#include "routes.h"
#include "schema.h"

#include "qshop.pb.h"

namespace devserver {
namespace {

using namespace qshop;

// Limits for the merchant text fields, checked by shopProblem through overLimit; the alias is
// measured after trimming, and info, waiter and bank are measured as sent.
constexpr TextLimit kShopAliasLimit{"Alias", "商家名称", 20};
constexpr TextLimit kShopInfoLimit{"Info", "商家资料", 8192, true};
constexpr TextLimit kShopWaiterLimit{"Waiter", "客服", 2000, true};
constexpr TextLimit kShopBankLimit{"Bank", "银行信息", 2000, true};

// readShop reads by position in this list (0 = id to 9 = create_at), so a column added or moved
// here must change there too.
constexpr const char *kShopColumns = "id, alias, info, waiter, bank, city, term, owner, stat, create_at";

void readShop(const Db::Stmt &st, ShopInfo &s)
{
    s.set_id(st.i64(0));
    s.set_alias(st.text(1));
    s.set_info(st.text(2));
    s.set_waiter(st.text(3));
    s.set_bank(st.text(4));
    s.set_city(st.i64(5));
    s.set_term(st.i64(6));
    s.set_owner(st.i64(7));
    s.set_stat(st.i64(8));
    s.set_createat(st.i64(9));
}

// Name and details of a merchant as the editor writes them; empty text when acceptable.
std::string shopProblem(const ShopInfo &s)
{
    // Trimming comes before the empty check, so an alias of only spaces is refused; addShop and
    // setShop store the trimmed form as well.
    const std::string alias = trimmed(s.alias());
    if (alias.empty())
        return "商家名称不能为空";
    // The first field over its limit decides the answer, in the order alias, info, waiter, bank;
    // the JSON check on info runs only when all four fit.
    for (const auto &[limit, text] : {std::pair{kShopAliasLimit, alias}, std::pair{kShopInfoLimit, s.info()},
                                      std::pair{kShopWaiterLimit, s.waiter()}, std::pair{kShopBankLimit, s.bank()}})
        if (std::string problem = overLimit(limit, text); !problem.empty())
            return problem;
    if (!isJsonObjectOrEmpty(s.info()))
        return "商家资料不是JSON对象";
    return {};
}

// Answers the acl text of the actor row for (sid, uid) in data; rights are checked before the
// lookup, so a caller without them is denied even when no row exists.
BaseResp getAcl(const GetACLReq &req, Call &call)
{
    auto db = call.be.db.lock();
    if (!Rights(db, call).mayReadAcl(req.uid(), req.sid()))
        return reply<BaseResp>(code::denied, deniedMessage(Mod::actor));
    auto st = db.prepare("SELECT acl FROM actors WHERE sid=?1 AND uid=?2");
    st.args(req.sid(), req.uid());
    if (!st.step())
        return reply<BaseResp>(code::notFound, "该用户在此机构没有权限记录");
    auto r = okReply<BaseResp>();
    r.set_data(st.text(0));
    return r;
}

BaseResp setAcl(const SetStrReq &req, Call &call)
{
    // Only the key "ACL" can be set, and its form is checked before the database is locked.
    if (req.key() != "ACL")
        return reply<BaseResp>(code::badInput, "不支持的字段: " + req.key());
    if (!isWellFormedAcl(req.value()))
        return reply<BaseResp>(code::badInput, "权限串格式错误");
    auto db = call.be.db.lock();
    // The default -1 tells a missing actor row apart from a row of merchant 0, the platform, whose
    // sid is a valid 0.
    const int64_t sid = db.scalar("SELECT sid FROM actors WHERE id=?1", -1, req.id());
    if (sid < 0)
        return reply<BaseResp>(code::notFound, "员工记录不存在");
    // Rights are checked against the merchant that the staff record belongs to, not against
    // anything the request names.
    if (!Rights(db, call).mayManageStaff(sid))
        return reply<BaseResp>(code::denied, deniedMessage(Mod::actor));
    db.run("UPDATE actors SET acl=?1 WHERE id=?2", req.value(), req.id());
    return okReply<BaseResp>();
}

GetActorsResp getActors(const GetActorsReq &req, Call &call)
{
    auto db = call.be.db.lock();
    if (!Rights(db, call).mayManageStaff(req.sid()))
        return reply<GetActorsResp>(code::denied, deniedMessage(Mod::actor));
    // The LEFT JOIN keeps staff rows whose user row is gone; COALESCE gives them an empty qel id,
    // account and nick. There is no paging here, so the list holds every staff row of the merchant
    // in id order.
    auto st =
        db.prepare("SELECT a.id, a.uid, a.acl, COALESCE(u.qel_id, ''), COALESCE(u.acct, ''), COALESCE(u.nick, '') "
                   "FROM actors a LEFT JOIN users u ON u.id = a.uid WHERE a.sid=?1 ORDER BY a.id");
    st.args(req.sid());
    ListAnswer<GetActorsResp> list(call);
    list.addAll(st, [](const Db::Stmt &row, ActorItem &a) {
        a.set_id(row.i64(0));
        a.set_uid(row.i64(1));
        a.set_acl(row.text(2));
        a.set_qelid(row.text(3));
        a.set_acct(row.text(4));
        a.set_nick(row.text(5));
    });
    return list.take();
}

BaseResp addActor(const AddActorReq &req, Call &call)
{
    // Checks run in this order: acl form, merchant, user, rights, duplicate; so a missing merchant
    // or user answers notFound before rights are looked at.
    if (!isWellFormedAcl(req.acl()))
        return reply<BaseResp>(code::badInput, "权限串格式错误");
    auto db = call.be.db.lock();
    if (db.scalar("SELECT count(*) FROM shops WHERE id=?1", 0, req.sid()) == 0)
        return reply<BaseResp>(code::notFound, "机构不存在");
    if (db.scalar("SELECT count(*) FROM users WHERE id=?1", 0, req.uid()) == 0)
        return reply<BaseResp>(code::notFound, "用户不存在");
    if (!Rights(db, call).mayManageStaff(req.sid()))
        return reply<BaseResp>(code::denied, deniedMessage(Mod::actor));
    // Checked here so that a repeat answers conflict instead of the UNIQUE(sid, uid) constraint
    // failing the insert.
    if (db.scalar("SELECT count(*) FROM actors WHERE sid=?1 AND uid=?2", 0, req.sid(), req.uid()) > 0)
        return reply<BaseResp>(code::conflict, "该用户已是此机构的员工");
    db.run("INSERT INTO actors(sid, uid, tp, acl, create_at) VALUES(?1, ?2, ?3, ?4, ?5)", req.sid(), req.uid(),
           req.tp(), req.acl(), call.now);
    auto r = okReply<BaseResp>();
    // data carries the new actor id as decimal text.
    r.set_data(std::to_string(db.lastInsertId()));
    return r;
}

BaseResp delActor(const IDReq &req, Call &call)
{
    auto db = call.be.db.lock();
    const int64_t sid = db.scalar("SELECT sid FROM actors WHERE id=?1", -1, req.id());
    if (sid < 0)
        return reply<BaseResp>(code::notFound, "员工记录不存在");
    if (!Rights(db, call).mayManageStaff(sid))
        return reply<BaseResp>(code::denied, deniedMessage(Mod::actor));
    db.run("DELETE FROM actors WHERE id=?1", req.id());
    return okReply<BaseResp>();
}

// ID 0: every merchant (TP 2: members only), searchable and paged, for the merchant list.
// ID = a user: the organisations that user works for, the platform first.
GetShopsResp getMyShop(const KeyPageReq &req, Call &call)
{
    auto db = call.be.db.lock();
    Rights rights(db, call);
    if (req.id() == 0) {
        // Every merchant with its registration details: for the platform's staff only.
        if (!rights.isPlatformStaff())
            return reply<GetShopsResp>(code::denied, deniedMessage(Mod::shop));
        const ListQuery q = listQuery(req, 20);
        if (!q.problem.empty())
            return reply<GetShopsResp>(code::badInput, q.problem);
        // With TP 2 (?1) only merchants whose stat is 2 are listed, and any other TP lists all of
        // them; an empty keyword matches every row, otherwise a substring of alias or info must
        // match. id <> 0 leaves the platform out.
        auto st = db.prepare(std::string("SELECT ") + kShopColumns +
                             " FROM shops WHERE id <> 0 AND (?1 <> 2 OR stat = 2) AND (?2 = '' OR instr(alias, ?2) > 0 "
                             "OR instr(info, ?2) > 0) ORDER BY id LIMIT ?3 OFFSET ?4");
        st.args(req.tp(), q.keyword, q.page.limit, q.page.offset);
        ListAnswer<GetShopsResp> list(call, kPageRules);
        list.addAll(st, readShop);
        // An empty page, including a page past the end, answers notFound rather than an empty
        // list.
        if (list.empty())
            return reply<GetShopsResp>(code::notFound, "无数据");
        return list.take();
    }
    // Platform staff may list the organisations of another user; any other caller may list only
    // their own.
    if (req.id() != call.uid() && !rights.isPlatformStaff())
        return reply<GetShopsResp>(code::denied, "只能查看自己所属的机构");
    // The super-administrator works for all.
    const bool everything = req.id() == call.uid() && rights.isSuperAdmin();
    const ListScope scope = wholeOrPage(req.page(), req.pagesize(), 10000, "机构");
    auto st = db.prepare(std::string("SELECT ") + kShopColumns +
                         " FROM shops WHERE ?1 = 1 OR id IN (SELECT sid FROM actors WHERE uid = ?2) "
                         "ORDER BY id LIMIT ?3 OFFSET ?4");
    // everything is true only when a super-administrator lists their own organisations, and then
    // ?1 = 1 matches every merchant, the platform included. A staff member asking about another
    // user gets only that user's actor rows. ORDER BY id puts the platform, id 0, first.
    st.args(everything ? 1 : 0, req.id(), scope.page.limit, scope.page.offset);
    ListAnswer<GetShopsResp> list(call, scope.rules);
    list.addAll(st, readShop);
    if (list.empty())
        return reply<GetShopsResp>(code::notFound, "没有可管理的机构");
    return list.take();
}

GetShopResp getShop(const IDReq &req, Call &call)
{
    auto db = call.be.db.lock();
    auto st = db.prepare(std::string("SELECT ") + kShopColumns + " FROM shops WHERE id=?1");
    st.args(req.id());
    if (!st.step())
        return reply<GetShopResp>(code::notFound, "商家不存在");
    auto r = okReply<GetShopResp>();
    readShop(st, *r.mutable_data());
    return r;
}

BaseResp addShop(const ShopInfo &req, Call &call)
{
    // The fields are checked before the lock is taken. The new merchant gets stat 1 and the caller
    // as owner.
    if (const std::string problem = shopProblem(req); !problem.empty())
        return reply<BaseResp>(code::badInput, problem);
    auto db = call.be.db.lock();
    if (!Rights(db, call).mayOnPlatform(Mod::shop))
        return reply<BaseResp>(code::denied, deniedMessage(Mod::shop));
    // The merchant and its first staff row are written in one transaction, so a merchant never
    // exists without that row.
    Transaction tx(db);
    db.run("INSERT INTO shops(alias, info, waiter, bank, city, term, owner, stat, create_at) "
           "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, 1, ?8)",
           trimmed(req.alias()), req.info(), req.waiter(), req.bank(), req.city(), req.term(), call.uid(), call.now);
    const int64_t id = db.lastInsertId();
    // The creator is the new merchant's first administrator, so it is offered among his organisations
    // and he can add its staff.
    db.run("INSERT INTO actors(sid, uid, tp, acl, create_at) VALUES(?1, ?2, 0, ?3, ?4)", id, call.uid(),
           "1:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0", call.now);
    tx.commit();
    auto r = okReply<BaseResp>();
    // data carries the new merchant id as decimal text.
    r.set_data(std::to_string(id));
    return r;
}

BaseResp setShop(const ShopInfo &req, Call &call)
{
    if (const std::string problem = shopProblem(req); !problem.empty())
        return reply<BaseResp>(code::badInput, problem);
    auto db = call.be.db.lock();
    // Existence is checked before rights. Only alias, info, waiter, bank, city and term change;
    // owner, stat and create_at keep their values.
    if (db.scalar("SELECT count(*) FROM shops WHERE id=?1", 0, req.id()) == 0)
        return reply<BaseResp>(code::notFound, "商家不存在");
    // This is the merchant-scoped right, where addShop and delShop need the platform-wide one.
    if (!Rights(db, call).may(Mod::shop, req.id()))
        return reply<BaseResp>(code::denied, deniedMessage(Mod::shop));
    db.run("UPDATE shops SET alias=?1, info=?2, waiter=?3, bank=?4, city=?5, term=?6 WHERE id=?7", trimmed(req.alias()),
           req.info(), req.waiter(), req.bank(), req.city(), req.term(), req.id());
    return okReply<BaseResp>();
}

BaseResp delShop(const IDReq &req, Call &call)
{
    // Merchant 0 is the platform row that ensureSchema creates; it is refused before any lookup.
    if (req.id() == 0)
        return reply<BaseResp>(code::badInput, "平台本身不能删除");
    {
        // The inner braces end the lock before the object store call below, so the store is never
        // reached while the database is held.
        auto db = call.be.db.lock();
        if (db.scalar("SELECT count(*) FROM shops WHERE id=?1", 0, req.id()) == 0)
            return reply<BaseResp>(code::notFound, "商家不存在");
        if (!Rights(db, call).mayOnPlatform(Mod::shop))
            return reply<BaseResp>(code::denied, deniedMessage(Mod::shop));
        Transaction tx(db);
        // Staff rows go first in the same transaction, so no actor row is left pointing at a
        // removed merchant.
        db.run("DELETE FROM actors WHERE sid=?1", req.id());
        db.run("DELETE FROM shops WHERE id=?1", req.id());
        tx.commit();
    }
    // After the commit, the picture named <id>.jpg in bucket qelshop is removed; the answer is ok
    // whatever remove reports.
    call.be.store.remove("qelshop", std::to_string(req.id()) + ".jpg");
    return okReply<BaseResp>();
}

} // namespace

void addShopRoutes(Router &router)
{
    // Every Shop method needs a session token and runs on the general lane, which is the default
    // of Router::add.
    router.add("/qshop.Shop/GetACL", Access::Token, &getAcl);
    router.add("/qshop.Shop/SetACL", Access::Token, &setAcl);
    router.add("/qshop.Shop/GetActors", Access::Token, &getActors);
    router.add("/qshop.Shop/AddActor", Access::Token, &addActor);
    router.add("/qshop.Shop/DelActor", Access::Token, &delActor);
    router.add("/qshop.Shop/GetMyShop", Access::Token, &getMyShop);
    router.add("/qshop.Shop/GetShop", Access::Token, &getShop);
    router.add("/qshop.Shop/AddShop", Access::Token, &addShop);
    router.add("/qshop.Shop/SetShop", Access::Token, &setShop);
    router.add("/qshop.Shop/DelShop", Access::Token, &delShop);
}

} // namespace devserver
