// qcata.Cata and qcata.Mio: the category tree, placements of projects, and the object store.
#include "routes.h"
#include "schema.h"

#include "qcata.pb.h"

namespace devserver {
namespace {

using namespace qcata;

// Categories are capped at three levels; addCata measures the parent with depthOf and refuses it
// once the parent already sits at this depth, so a new child lands at depth 3 at most.
constexpr int kMaxDepth = 3;

// Depth of a category (1 for a root), or 0 when it does not exist; a broken chain counts as too deep.
int depthOf(Db::Lock &db, int64_t id)
{
    int depth = 0;
    // Each pass reads one parent link and moves up. For example, a root 5 (parent_id 0) gives
    // depth 1, and its child 7 gives depth 2. A parent_id of 0 ends the walk.
    while (id != 0) {
        const int64_t parent = db.scalar("SELECT parent_id FROM catas WHERE id=?1", -1, id);
        // -1 is the default the scalar returns when no row matches. On the first pass it means the
        // id itself is absent; on a later pass it means a parent link points at nothing.
        if (parent < 0)
            return depth == 0 ? 0 : kMaxDepth + 1;
        // The bound also ends a walk whose parent links form a cycle, returning 4 after four steps
        // instead of looping forever.
        if (++depth > kMaxDepth)
            return depth;
        id = parent;
    }
    return depth;
}

// Every category comes back as one flat list in id order, with no rights check; the tree exists
// only through each row's parent id.
GetCataResp getCata(const CataReq &, Call &call)
{
    auto db = call.be.db.lock();
    auto st = db.prepare("SELECT id, parent_id, alias, hat, stat FROM catas ORDER BY id");
    ListAnswer<GetCataResp> list(call);
    list.addAll(st, [](const Db::Stmt &row, CataInfo &c) {
        c.set_id(row.i64(0));
        c.set_parentid(row.i64(1));
        c.set_alias(row.text(2));
        c.set_hat(row.i64(3));
        c.set_stat(row.i64(4));
    });
    return list.take();
}

// addCata and setCata share this check. It returns the first problem found, or an empty string
// when the input is acceptable. The alias is trimmed first, so an all-space name counts as empty.
// Its length is counted in UTF-8 characters rather than bytes, so twenty three-byte characters (60
// bytes) still pass. Stat must be -1, 0 or 1, and hat may be any non-negative value.
std::string cataProblem(const CataInfo &c)
{
    const std::string alias = trimmed(c.alias());
    if (alias.empty())
        return "分类名称不能为空";
    if (utf8Length(alias) > 20)
        return "分类名称最多20个字";
    if (c.stat() < -1 || c.stat() > 1)
        return "分类状态取值无效";
    if (c.hat() < 0)
        return "首页快捷取值无效";
    return {};
}

// Checks run in order: input, then platform rights, then the parent. Parent 0 makes a root and
// skips the depth check. depthOf gives 0 for a missing parent (notFound) and 3 or more for a
// parent that is too deep, including a broken chain, which it reports as 4. A parent at depth 2 is
// accepted, and its child sits at depth 3. The new id is returned as text.
BaseResp addCata(const CataInfo &req, Call &call)
{
    if (const std::string problem = cataProblem(req); !problem.empty())
        return reply<BaseResp>(code::badInput, problem);
    auto db = call.be.db.lock();
    if (!Rights(db, call).mayOnPlatform(Mod::hall))
        return reply<BaseResp>(code::denied, deniedMessage(Mod::hall));
    if (req.parentid() != 0) {
        const int depth = depthOf(db, req.parentid());
        if (depth == 0)
            return reply<BaseResp>(code::notFound, "上级分类不存在");
        if (depth >= kMaxDepth)
            return reply<BaseResp>(code::badInput, "最多三级分类");
    }
    Transaction tx(db);
    const int64_t id = insertCata(db, req.parentid(), trimmed(req.alias()), req.hat(), req.stat(), call.now);
    tx.commit();
    auto r = okReply<BaseResp>();
    r.set_data(std::to_string(id));
    return r;
}

// Only alias, hat and stat change; the parent cannot be moved here, so the depth limit enforced by
// addCata still holds. The existence check comes before the rights check, so an unknown id answers
// notFound to any caller.
BaseResp setCata(const CataInfo &req, Call &call)
{
    if (const std::string problem = cataProblem(req); !problem.empty())
        return reply<BaseResp>(code::badInput, problem);
    auto db = call.be.db.lock();
    if (db.scalar("SELECT count(*) FROM catas WHERE id=?1", 0, req.id()) == 0)
        return reply<BaseResp>(code::notFound, "分类不存在");
    if (!Rights(db, call).mayOnPlatform(Mod::hall))
        return reply<BaseResp>(code::denied, deniedMessage(Mod::hall));
    db.run("UPDATE catas SET alias=?1, hat=?2, stat=?3 WHERE id=?4", trimmed(req.alias()), req.hat(), req.stat(),
           req.id());
    return okReply<BaseResp>();
}

// A category is deleted only when it has no children, so a tree is removed leaf first. The ids of
// its placements are collected before the rows go, because their pictures are named by those ids.
BaseResp delCata(const IDReq &req, Call &call)
{
    std::vector<int64_t> tagIds;
    {
        auto db = call.be.db.lock();
        if (db.scalar("SELECT count(*) FROM catas WHERE id=?1", 0, req.id()) == 0)
            return reply<BaseResp>(code::notFound, "分类不存在");
        if (!Rights(db, call).mayOnPlatform(Mod::hall))
            return reply<BaseResp>(code::denied, deniedMessage(Mod::hall));
        if (db.scalar("SELECT count(*) FROM catas WHERE parent_id=?1", 0, req.id()) > 0)
            return reply<BaseResp>(code::conflict, "请先删除下级分类");
        auto tags = db.prepare("SELECT id FROM tags WHERE cid=?1");
        tags.args(req.id());
        while (tags.step())
            tagIds.push_back(tags.i64(0));
        // The placements and the category are deleted in one transaction, so the category never
        // disappears while its placements remain.
        Transaction tx(db);
        db.run("DELETE FROM tags WHERE cid=?1", req.id());
        db.run("DELETE FROM catas WHERE id=?1", req.id());
        tx.commit();
    }
    // Pictures are named "<id>.jpg" and are removed only after the commit and after the database
    // lock is released. The results of these removals are ignored, so a picture that fails to
    // delete does not undo the deletion.
    call.be.store.remove("qelcata", std::to_string(req.id()) + ".jpg");
    for (int64_t id : tagIds)
        call.be.store.remove("qeltag", std::to_string(id) + ".jpg");
    return okReply<BaseResp>();
}

// TP 2: the home-page slot group CID; TP 1: every placement in category CID (listings and its
// advertisements), which the category screen orders; Pub 0 keeps only what end users see
// (online placements of online projects). Ordered by the stored rank (Hat), highest first.
// Gate tells an advertisement slot (2) from a plain listing (0).
GetAdResp getAd(const GetAdReq &req, Call &call)
{
    auto db = call.be.db.lock();
    // ?2 = 0 accepts every object kind. TP 1 widens the match to plain listings (0) and
    // advertisements (2) together. Any nonzero Pub drops the online filter. Goods are joined only
    // for kind 4, so other objects get empty alias and tags, and COALESCE(g.stat, 1) lets them
    // through the online filter.
    auto st = db.prepare(
        "SELECT t.id, t.tp, t.cid, t.oid, t.otp, COALESCE(g.alias, ''), COALESCE(g.tags, ''), t.tp, t.stat "
        "FROM tags t LEFT JOIN goods g ON t.otp = 4 AND g.id = t.oid "
        "WHERE t.cid = ?1 AND (?2 = 0 OR t.otp = ?2) AND (CASE WHEN ?3 = 1 THEN t.tp IN (0, 2) ELSE t.tp = ?3 END) "
        "AND (?4 <> 0 OR (t.stat = 1 AND COALESCE(g.stat, 1) = 1)) ORDER BY t.hat DESC, t.id");
    st.args(req.cid(), req.otp(), req.tp(), req.pub());
    ListAnswer<GetAdResp> list(call);
    list.addAll(st, [](const Db::Stmt &row, AdItem &a) {
        a.set_id(row.i64(0));
        a.set_tp(row.i64(1));
        a.set_cid(row.i64(2));
        a.set_oid(row.i64(3));
        a.set_otp(row.i64(4));
        a.set_alias(row.text(5));
        a.set_tags(row.text(6));
        a.set_gate(row.i64(7));
        a.set_stat(row.i64(8));
    });
    return list.take();
}

// Every placement of one object (TP 0: of every kind).
GetTagsResp getTags(const TagReq &req, Call &call)
{
    auto db = call.be.db.lock();
    // Home-page slots (TP 2 with one of the fixed cids) get a fixed label. Every other placement
    // takes its category's alias, or an empty string when the category is gone.
    auto st = db.prepare("SELECT t.id, t.tp, t.cid, CASE WHEN t.tp = 2 AND t.cid = 10 THEN '头条区' "
                         "WHEN t.tp = 2 AND t.cid = 20 THEN '金刚区' WHEN t.tp = 2 AND t.cid = 80 THEN '瓷片区' "
                         "ELSE COALESCE(c.alias, '') END, t.hat, t.stat "
                         "FROM tags t LEFT JOIN catas c ON c.id = t.cid "
                         "WHERE t.oid = ?1 AND t.otp = ?2 AND (?3 = 0 OR t.tp = ?3) ORDER BY t.id");
    st.args(req.oid(), req.otp(), req.tp());
    auto r = okReply<GetTagsResp>();
    while (st.step()) {
        TagItem *t = r.add_data();
        t->set_id(st.i64(0));
        t->set_tp(st.i64(1));
        t->set_cid(st.i64(2));
        t->set_cata(st.text(3));
        t->set_hat(st.i64(4));
        t->set_stat(st.i64(5));
    }
    // An object with no placements is answered as notFound rather than as an empty list.
    if (r.data_size() == 0)
        return reply<GetTagsResp>(code::notFound, "未设置推广");
    return r;
}

// Only projects can be placed, as plain listings (0) or advertisements/slots (2). A missing
// project is detected through the -1 default of the sid lookup. A TP 2 placement whose cid is a
// home slot is not a category, so the category existence check is skipped for it. The project's
// merchant with goodsAd rights, or the platform hall, may place it.
BaseResp addTag(const TagInfo &req, Call &call)
{
    if (req.otp() != kProjectKind)
        return reply<BaseResp>(code::badInput, "只能推广项目");
    if (req.tp() != 0 && req.tp() != 2)
        return reply<BaseResp>(code::badInput, "未知的推广类型");
    auto db = call.be.db.lock();
    const int64_t sid = db.scalar("SELECT sid FROM goods WHERE id=?1", -1, req.oid());
    if (sid < 0)
        return reply<BaseResp>(code::notFound, "项目不存在");
    const bool homeSlot = req.tp() == 2 && isHomeSlot(req.cid());
    if (!homeSlot && db.scalar("SELECT count(*) FROM catas WHERE id=?1", 0, req.cid()) == 0)
        return reply<BaseResp>(code::notFound, "分类不存在");
    Rights rights(db, call);
    if (!rights.may(Mod::goodsAd, sid) && !rights.mayOnPlatform(Mod::hall))
        return reply<BaseResp>(code::denied, deniedMessage(Mod::goodsAd));
    // One placement per project and place (a category holds a project once, listed or advertised).
    const int64_t existing =
        homeSlot ? db.scalar("SELECT count(*) FROM tags WHERE tp=2 AND cid=?1 AND otp=?2 AND oid=?3", 0, req.cid(),
                             req.otp(), req.oid())
                 : db.scalar("SELECT count(*) FROM tags WHERE tp IN (0, 2) AND cid=?1 AND otp=?2 AND oid=?3", 0,
                             req.cid(), req.otp(), req.oid());
    if (existing > 0)
        return reply<BaseResp>(code::conflict, "该项目已在此处");
    // New placements start at rank 0 and offline (stat 0), so getAd with Pub 0 hides them until
    // SetTagInt sets Stat to 1.
    db.run("INSERT INTO tags(tp, cid, oid, otp, hat, stat, create_at) VALUES(?1, ?2, ?3, ?4, 0, 0, ?5)", req.tp(),
           req.cid(), req.oid(), req.otp(), call.now);
    auto r = okReply<BaseResp>();
    r.set_data(std::to_string(db.lastInsertId()));
    return r;
}

// "Hat" (rank) and "Stat" (online) are the home-page management's; "TP" (a category listing made
// an advertisement or plain again) is also the project promoter's.
BaseResp setTagInt(const SetIntReq &req, Call &call)
{
    // Exactly three keys are accepted. Hat takes any value, Stat only 0 or 1, and TP only 0 or 2.
    // For example, key "TP" with value 1 is refused before the database is read.
    const bool rank = req.key() == "Hat";
    const bool online = req.key() == "Stat";
    const bool kind = req.key() == "TP";
    if (!rank && !online && !kind)
        return reply<BaseResp>(code::badInput, "不支持的字段: " + req.key());
    if ((online && req.value() != 0 && req.value() != 1) || (kind && req.value() != 0 && req.value() != 2))
        return reply<BaseResp>(code::badInput, "取值无效: " + std::to_string(req.value()));
    auto db = call.be.db.lock();
    auto row = db.prepare("SELECT tp, cid FROM tags WHERE id=?1");
    row.args(req.id());
    if (!row.step())
        return reply<BaseResp>(code::notFound, "推广记录不存在");
    const bool homeSlot = row.i64(0) == 2 && isHomeSlot(row.i64(1));
    // A home-page slot has no category behind its cid, so switching it between listing and
    // advertisement is refused.
    if (kind && homeSlot)
        return reply<BaseResp>(code::badInput, "首页位置不能改为分类");
    Rights rights(db, call);
    // The platform hall may change any key, while the placed project's merchant with goodsAd
    // rights may change only TP.
    const bool allowed =
        rights.mayOnPlatform(Mod::hall) || (kind && rights.may(Mod::goodsAd, placedMerchant(db, req.id())));
    if (!allowed)
        return reply<BaseResp>(code::denied, deniedMessage(kind ? Mod::goodsAd : Mod::hall));
    // Each key maps to a fixed statement with the value bound as a parameter; the key text never
    // enters the SQL.
    const char *sql = rank ? "UPDATE tags SET hat=?1 WHERE id=?2"
                           : (online ? "UPDATE tags SET stat=?1 WHERE id=?2" : "UPDATE tags SET tp=?1 WHERE id=?2");
    db.run(sql, req.value(), req.id());
    return okReply<BaseResp>();
}

// Either the platform hall or the placed project's merchant with goodsAd rights may delete a
// placement. Its picture is removed after the lock is released, and the result of that removal is
// ignored.
BaseResp delTag(const IDReq &req, Call &call)
{
    {
        auto db = call.be.db.lock();
        if (db.scalar("SELECT count(*) FROM tags WHERE id=?1", 0, req.id()) == 0)
            return reply<BaseResp>(code::notFound, "推广记录不存在");
        Rights rights(db, call);
        if (!rights.mayOnPlatform(Mod::hall) && !rights.may(Mod::goodsAd, placedMerchant(db, req.id())))
            return reply<BaseResp>(code::denied, deniedMessage(Mod::goodsAd));
        db.run("DELETE FROM tags WHERE id=?1", req.id());
    }
    call.be.store.remove("qeltag", std::to_string(req.id()) + ".jpg");
    return okReply<BaseResp>();
}

// ---------------------------------------------------------------- object store

BaseResp presign(const MioReq &req, Call &call)
{
    // Names are validated before any lock is taken. claimObject runs while the lock is held, right
    // after the write right is confirmed, and the presigned upload link is built only after the
    // lock is released, with call.now as its time base.
    if (!ObjectStore::isUploadBucket(req.bucketname()) || !ObjectStore::isValidName(req.objectname()))
        return reply<BaseResp>(code::badInput, "存储桶或对象名无效");
    {
        auto db = call.be.db.lock();
        if (!Rights(db, call).mayWriteObject(req.bucketname(), req.objectname()))
            return reply<BaseResp>(code::denied, "没有权限上传此文件");
        claimObject(db, call, req.bucketname(), req.objectname());
    }
    auto r = okReply<BaseResp>();
    r.set_data(call.be.store.presignPut(req.bucketname(), req.objectname(), call.now));
    return r;
}

BaseResp mioRemove(const MioReq &req, Call &call)
{
    if (!ObjectStore::isUploadBucket(req.bucketname()) || !ObjectStore::isValidName(req.objectname()))
        return reply<BaseResp>(code::badInput, "存储桶或对象名无效");
    {
        auto db = call.be.db.lock();
        if (!Rights(db, call).mayWriteObject(req.bucketname(), req.objectname()))
            return reply<BaseResp>(code::denied, "没有权限删除此文件");
    }
    // A false return from the store is reported as notFound.
    if (!call.be.store.remove(req.bucketname(), req.objectname()))
        return reply<BaseResp>(code::notFound, "文件不存在");
    return okReply<BaseResp>();
}

// Names by prefix, for the buckets of pictures in lists. Health-record and document pictures and the
// archived documents are public by link only, so their names are never listed.
GetPrefixResp getPrefix(const GetPrefixReq &req, Call &call)
{
    // qelcard passes isUploadBucket but is excluded here by name, so its contents can never be
    // listed. Names go into the reply in the order the store returns them.
    if (!ObjectStore::isUploadBucket(req.bucket()) || req.bucket() == "qelcard" ||
        !ObjectStore::isValidPrefix(req.prefix()))
        return reply<GetPrefixResp>(code::badInput, "存储桶或前缀无效");
    auto r = okReply<GetPrefixResp>();
    for (auto &name : call.be.store.list(req.bucket(), req.prefix()))
        r.add_data(std::move(name));
    return r;
}

} // namespace

// All twelve routes require Access::Token. The handlers sit in an anonymous namespace, so these
// registrations are the only way to reach them.
void addCataRoutes(Router &router)
{
    router.add("/qcata.Cata/GetCata", Access::Token, &getCata);
    router.add("/qcata.Cata/AddCata", Access::Token, &addCata);
    router.add("/qcata.Cata/SetCata", Access::Token, &setCata);
    router.add("/qcata.Cata/DelCata", Access::Token, &delCata);
    router.add("/qcata.Cata/GetAd", Access::Token, &getAd);
    router.add("/qcata.Cata/GetTags", Access::Token, &getTags);
    router.add("/qcata.Cata/AddTag", Access::Token, &addTag);
    router.add("/qcata.Cata/SetTagInt", Access::Token, &setTagInt);
    router.add("/qcata.Cata/DelTag", Access::Token, &delTag);
    router.add("/qcata.Mio/Presign", Access::Token, &presign);
    router.add("/qcata.Mio/MioRemove", Access::Token, &mioRemove);
    router.add("/qcata.Mio/GetPrefix", Access::Token, &getPrefix);
}

} // namespace devserver
