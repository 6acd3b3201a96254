// qcart.Cart, qcart.Requ and qcart.Oxdo: daily indicators, applications and their step log.
#include "queries.h"
#include "requ_flow.h"
#include "routes.h"

#include "qcart.pb.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace devserver {
namespace {

using namespace qcart;

constexpr int kKpiDays = 365;

// The local midnight that starts the day `days` days after the day of t.
int64_t localMidnight(int64_t t, int days = 0)
{
    std::time_t tt = std::time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    tm.tm_mday += days;
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return int64_t(std::mktime(&tm));
}

// The creation times a query answers, in order.
std::vector<int64_t> creationTimes(Db::Lock &db, const char *sql)
{
    std::vector<int64_t> times;
    auto st = db.prepare(sql);
    while (st.step())
        times.push_back(st.i64(0));
    return times;
}

// How many of the ordered times fall before end.
int64_t countBefore(const std::vector<int64_t> &times, int64_t end)
{
    return int64_t(std::lower_bound(times.begin(), times.end(), end) - times.begin());
}

// One record per day for a year, today first, counted from what the database holds at the end of
// that day: users, merchants, projects, applications, logged steps, issued and completed
// applications, reviews. Each table is read once and counted day by day.
GetKPIResp getKpi(const GetKPIReq &, Call &call)
{
    auto db = call.be.db.lock();
    const auto users = creationTimes(db, "SELECT create_at FROM users ORDER BY create_at");
    const auto shops = creationTimes(db, "SELECT create_at FROM shops WHERE id <> 0 ORDER BY create_at");
    const auto goods = creationTimes(db, "SELECT create_at FROM goods ORDER BY create_at");
    const auto requs = creationTimes(db, "SELECT create_at FROM requs ORDER BY create_at");
    const auto steps = creationTimes(db, "SELECT create_at FROM actlogs ORDER BY create_at");
    const auto issued = creationTimes(
        db, "SELECT create_at FROM actlogs WHERE next IN (10, 20) AND prev IN (1, 2) ORDER BY create_at");
    const auto completed = creationTimes(db, "SELECT create_at FROM actlogs WHERE next = 30 ORDER BY create_at");
    const auto stars = creationTimes(db, "SELECT create_at FROM stars ORDER BY create_at");
    auto r = okReply<GetKPIResp>();
    const int64_t today = localMidnight(call.now);
    for (int back = 0; back < kKpiDays; ++back) {
        const int64_t day = localMidnight(today, -back);
        const int64_t end = localMidnight(day, 1);
        KPIInfo *k = r.add_data();
        std::time_t tt = std::time_t(day);
        std::tm tm{};
        localtime_r(&tt, &tm);
        k->set_id((tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday);
        k->set_day(day);
        k->set_users(countBefore(users, end));
        k->set_shops(countBefore(shops, end));
        k->set_goods(countBefore(goods, end));
        k->set_requs(countBefore(requs, end));
        k->set_oxdos(countBefore(steps, end));
        k->set_trans(countBefore(issued, end));
        k->set_trads(countBefore(completed, end));
        k->set_stars(countBefore(stars, end));
    }
    return r;
}

constexpr const char *kRequColumns =
    "r.id, r.tp, r.act, r.sn, r.bid, r.buyer, r.sid, COALESCE(s.alias, r.shop), r.exp, r.addr, r.remark, r.uid, "
    "r.due, r.gid, r.alias, r.tags, r.intro, r.num, r.stat, r.create_at";

void readRequ(const Db::Stmt &st, RequInfo &q)
{
    q.set_id(st.i64(0));
    q.set_tp(st.i64(1));
    q.set_act(st.i64(2));
    q.set_sn(st.text(3));
    q.set_bid(st.i64(4));
    q.set_buyer(st.text(5));
    q.set_sid(st.i64(6));
    q.set_shop(st.text(7));
    q.set_exp(st.i64(8));
    q.set_addr(st.text(9));
    q.set_remark(st.text(10));
    q.set_uid(st.i64(11));
    q.set_due(st.text(12));
    q.set_gid(st.i64(13));
    q.set_alias(st.text(14));
    q.set_tags(st.text(15));
    q.set_intro(st.text(16));
    q.set_num(st.i64(17));
    q.set_stat(st.i64(18));
    q.set_createat(st.i64(19));
}

constexpr int64_t kRangeRows = 200000;

} // namespace

// The applications a request selects, newest first: of one merchant (merchant 0, the platform:
// everyone's), of one status (TP 99: every status), matching the keyword in the number, the
// applicant, the project or the merchant. The inner statement chooses the rows, in the index alone
// unless a keyword needs the texts; only the rows chosen are read from the table.
std::string queries::requs(const RequSelect &select)
{
    std::string sql = "SELECT r.id FROM requs r";
    if (select.keyword)
        sql += " LEFT JOIN shops s ON s.id = r.sid";
    sql += " WHERE 1";
    if (select.merchant)
        sql += " AND r.sid = ?1";
    if (select.status)
        sql += " AND r.stat = ?2";
    if (select.range)
        sql += " AND r.create_at >= ?4 AND r.create_at <= ?5";
    if (select.keyword)
        sql += " AND (instr(r.sn, ?3) > 0 OR instr(r.buyer, ?3) > 0 OR instr(r.alias, ?3) > 0 OR "
               "instr(COALESCE(s.alias, r.shop), ?3) > 0)";
    sql += " ORDER BY r.create_at DESC, r.id DESC";
    sql += select.range ? " LIMIT ?6" : " LIMIT ?6 OFFSET ?7";
    return std::string("SELECT ") + kRequColumns + " FROM (" + sql +
           ") AS p CROSS JOIN requs r ON r.id = p.id LEFT JOIN shops s ON s.id = r.sid";
}

namespace {

// The applications a request selects, newest first (page: LIMIT and OFFSET; range: from, to and a
// row count), each read whole.
template <class... Bounds>
GetRequsResp readRequs(Db::Lock &db, const Call &call, const KeyPageReq &req, const std::string &keyword, bool range,
                       const ListRules &rules, const Bounds &...bounds)
{
    auto st = db.prepare(queries::requs({req.id() != 0, req.tp() != 99, !keyword.empty(), range}));
    st.args(req.id(), req.tp(), keyword, bounds...);
    ListAnswer<GetRequsResp> list(call, rules);
    list.addAll(st, readRequ);
    GetRequsResp r = list.take();
    // The rows come in the order their subquery chose them, which SQLite keeps without promising it
    // (an ORDER BY on the whole statement would sort every row again): put right what is not.
    const auto newer = [](const RequInfo *a, const RequInfo *b) {
        return a->createat() != b->createat() ? a->createat() > b->createat() : a->id() > b->id();
    };
    auto *rows = r.mutable_data();
    if (!std::is_sorted(rows->pointer_begin(), rows->pointer_end(), newer))
        std::sort(rows->pointer_begin(), rows->pointer_end(), newer);
    return r;
}

GetRequsResp getRequByShop(const KeyPageReq &req, Call &call)
{
    const ListQuery q = listQuery(req, 100);
    if (!q.problem.empty())
        return reply<GetRequsResp>(code::badInput, q.problem);
    auto db = call.be.db.lock();
    if (!Rights(db, call).mayReadApplications(req.id()))
        return reply<GetRequsResp>(code::denied, deniedMessage(Mod::requView));
    GetRequsResp r =
        readRequs(db, call, req, q.keyword, false, kPageRules, int64_t(0), int64_t(0), q.page.limit, q.page.offset);
    if (r.code() == code::ok && r.data_size() == 0)
        return reply<GetRequsResp>(code::noApplications, "无申请单");
    return r;
}

// The same selection over a time range carried in the paging fields: Page = from, PageSize = to
// (seconds, both included). The whole range in one answer; an empty range is an empty list; a
// range whose applications would not fit one answer is refused, never cut.
GetRequsResp getRequRange(const KeyPageReq &req, Call &call)
{
    if (req.pagesize() < req.page())
        return reply<GetRequsResp>(code::badInput, "时间范围无效");
    const std::string keyword = trimmed(req.keyword());
    if (const std::string problem = overLimit(kKeywordLimit, keyword); !problem.empty())
        return reply<GetRequsResp>(code::badInput, problem);
    auto db = call.be.db.lock();
    if (!Rights(db, call).mayReadApplications(req.id()))
        return reply<GetRequsResp>(code::denied, deniedMessage(Mod::requView));
    return readRequs(db, call, req, keyword, true, {"时间范围内的申请单", ", 请缩短时间范围", kRangeRows}, req.page(),
                     req.pagesize(), kRangeRows + 1);
}

constexpr TextLimit kActInfoLimit{"Info", "操作说明", 500};
constexpr TextLimit kActActionLimit{"Action", "操作", 20};
constexpr TextLimit kActShopLimit{"Shop", "商家名称", 50};

// Moves an application from its current status to Next and logs the step with the status it left.
// The step must start from the current status: a Prev that is sent must be that status (the console
// sends none), and of two identical steps sent together the second finds the application moved on.
// A step into a status with an archived document owes the document in the same transaction, so a
// crash before it is written leaves it owed for the next start.
BaseResp actRequ(const ActInfo &req, Call &call)
{
    if (req.tp() != 1)
        return reply<BaseResp>(code::badInput, "只能操作申请单");
    if (!isStepTarget(req.next()))
        return reply<BaseResp>(code::badInput, "未知的目标状态: " + std::to_string(req.next()));
    for (const auto &[limit, text] : {std::pair{kActInfoLimit, req.info()}, std::pair{kActActionLimit, req.action()},
                                      std::pair{kActShopLimit, req.shop()}})
        if (const std::string problem = overLimit(limit, text); !problem.empty())
            return reply<BaseResp>(code::badInput, problem);
    int64_t logId = 0;
    {
        auto db = call.be.db.lock();
        auto row = db.prepare("SELECT sid, stat, act, exp, gid, num FROM requs WHERE id=?1");
        row.args(req.oid());
        if (!row.step())
            return reply<BaseResp>(code::notFound, "申请单不存在");
        const int64_t sid = row.i64(0), from = row.i64(1), act = row.i64(2), exp = row.i64(3), gid = row.i64(4),
                      num = row.i64(5);
        if (req.has_prev() && req.prev() != from)
            return reply<BaseResp>(code::conflict, "申请单当前状态为[" + statusLabel(from) + "], 不是[" +
                                                       statusLabel(req.prev()) + "]");
        const auto rule = requTransition(from, req.next(), act, exp);
        if (!rule)
            return reply<BaseResp>(code::conflict, "申请单当前状态为[" + statusLabel(from) + "], 不能转为[" +
                                                       statusLabel(req.next()) + "]");
        Rights rights(db, call);
        if (!(rule->platformOnly ? rights.mayOnPlatform(rule->right) : rights.may(rule->right, sid)))
            return reply<BaseResp>(code::denied, deniedMessage(rule->right));
        Transaction tx(db);
        if (db.run("UPDATE requs SET stat=?1, archive_due=?4 WHERE id=?2 AND stat=?3", req.next(), req.oid(), from,
                   hasArchive(req.next()) ? 1 : 0) != 1)
            return reply<BaseResp>(code::conflict, "申请单状态已变更");
        // The acting user is the signed-in one, whatever the request names.
        db.run("INSERT INTO actlogs(tp, oid, prev, next, aid, actor, action, info, shop, create_at) "
               "VALUES(1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
               req.oid(), from, req.next(), call.uid(), call.user().nick, req.action(), req.info(), req.shop(),
               call.now);
        logId = db.lastInsertId();
        // An approval issues the project: its issued count grows and its stock shrinks.
        if ((from == stat::platformReview || from == stat::merchantReview) &&
            (req.next() == stat::awaitShipment || req.next() == stat::awaitReceipt))
            db.run("UPDATE goods SET sale = sale + ?1, stock = max(stock - ?1, 0) WHERE id=?2", num, gid);
        tx.commit();
    }
    if (hasArchive(req.next()) && call.be.writeArchive)
        call.be.writeArchive(req.oid());
    auto r = okReply<BaseResp>();
    r.set_data(std::to_string(logId));
    return r;
}

GetActLogResp getActLog(const GetActLogReq &req, Call &call)
{
    auto db = call.be.db.lock();
    const bool exists = db.scalar("SELECT count(*) FROM requs WHERE id=?1", 0, req.oid()) > 0;
    if (req.tp() == 1 && exists && !Rights(db, call).mayReadApplication(req.oid()))
        return reply<GetActLogResp>(code::denied, deniedMessage(Mod::requView));
    auto st = db.prepare(queries::kActLog);
    st.args(req.tp(), req.oid());
    ListAnswer<GetActLogResp> list(call);
    list.addAll(st, [](const Db::Stmt &row, ActInfo &a) {
        a.set_id(row.i64(0));
        a.set_tp(row.i64(1));
        a.set_oid(row.i64(2));
        a.set_prev(row.i64(3));
        a.set_next(row.i64(4));
        a.set_aid(row.i64(5));
        a.set_actor(row.text(6));
        a.set_action(row.text(7));
        a.set_info(row.text(8));
        a.set_shop(row.text(9));
        a.set_createat(row.i64(10));
    });
    return list.take();
}

} // namespace

const char *const queries::kActLog = "SELECT id, tp, oid, prev, next, aid, actor, action, info, shop, create_at "
                                     "FROM actlogs WHERE tp=?1 AND oid=?2 ORDER BY create_at, id";

void addCartRoutes(Router &router)
{
    router.add("/qcart.Cart/GetKPI", Access::Token, &getKpi);
    router.add("/qcart.Requ/GetRequByShop", Access::Token, &getRequByShop);
    router.add("/qcart.Requ/GetRequRange", Access::Token, &getRequRange);
    router.add("/qcart.Requ/ActRequ", Access::Token, &actRequ);
    router.add("/qcart.Oxdo/GetActLog", Access::Token, &getActLog);
}

} // namespace devserver
