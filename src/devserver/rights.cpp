/*
 * Implements Rights. Each check answers for the one caller of a call and reads the actors table
 * through that call's database lock. The base checks build on one another: isSuperAdmin()
 * overrides everything, mayOnPlatform() reads the rights string for merchant 0, and may() falls
 * back to the rights string for the named merchant. The per-record and object-store checks are
 * built from these. The free functions record and hand over ownership of uploaded list pictures in
 * the objects table, which mayWriteListObject() later reads.
 */
#include "rights.h"

#include "object_store.h"
#include "queries.h"

#include <charconv>

namespace devserver {

bool Rights::isSuperAdmin() const
{
    // An empty configured account disables the override, so a caller whose account name is empty
    // can never match it.
    return m_call.caller && !m_call.be.config.superAdmin.empty() && m_call.caller->acct == m_call.be.config.superAdmin;
}

std::optional<std::string> Rights::aclFor(int64_t sid) const
{
    if (!m_call.caller)
        return std::nullopt;
    auto st = m_db.prepare("SELECT acl FROM actors WHERE sid=?1 AND uid=?2");
    st.args(sid, m_call.caller->uid);
    // Only the first matching row is read. No row means no rights record for that merchant.
    if (!st.step())
        return std::nullopt;
    // A row with an empty string still yields a value, so isPlatformStaff() counts it as staff.
    return st.text(0);
}

bool Rights::mayOnPlatform(Mod mod) const
{
    if (isSuperAdmin())
        return true;
    const auto acl = aclFor(0);
    return acl && aclGrants(*acl, mod);
}

bool Rights::may(Mod mod, int64_t sid) const
{
    if (mayOnPlatform(mod))
        return true;
    // Merchant 0 and negative ids stop here, because the platform's rights were already checked
    // above.
    if (sid <= 0)
        return false;
    const auto acl = aclFor(sid);
    return acl && aclGrants(*acl, mod);
}

bool Rights::mayAnywhere(Mod mod) const
{
    if (isSuperAdmin())
        return true;
    if (!m_call.caller)
        return false;
    // Every rights row of the caller, platform rows included.
    auto st = m_db.prepare("SELECT acl FROM actors WHERE uid=?1");
    st.args(m_call.caller->uid);
    while (st.step())
        if (aclGrants(st.text(0), mod))
            return true;
    return false;
}

bool Rights::isPlatformStaff() const
{
    return isSuperAdmin() || aclFor(0).has_value();
}

// The applicant, or the beneficiary named in the application's details (the generated column
// due_uid), each through its index.
const char *const queries::kAppliedAnywhere =
    "SELECT EXISTS(SELECT 1 FROM requs WHERE uid = ?1) OR EXISTS(SELECT 1 FROM requs WHERE due_uid = ?1)";
const char *const queries::kAppliedAt = "SELECT EXISTS(SELECT 1 FROM requs WHERE uid = ?1 AND sid = ?2) OR "
                                        "EXISTS(SELECT 1 FROM requs WHERE due_uid = ?1 AND sid = ?2)";

bool Rights::mayReadApplication(int64_t requId) const
{
    const int64_t sid = m_db.scalar("SELECT sid FROM requs WHERE id=?1", -1, requId);
    // A missing application gives -1 and therefore false. An application of merchant 0 is checked
    // against the platform's rights.
    return sid >= 0 && mayReadApplications(sid);
}

bool Rights::mayReadUser(int64_t uid) const
{
    if (!m_call.caller)
        return false;
    if (uid == m_call.caller->uid || mayManageUsers())
        return true;
    // The platform's requView covers applications at every merchant, so a single query over all of
    // them answers.
    if (mayOnPlatform(Mod::requView))
        return m_db.scalar(queries::kAppliedAnywhere, 0, uid) > 0;
    // Otherwise only merchants whose rights string grants the caller requView count. Each is then
    // checked with its own query, stopping at the first hit.
    auto st = m_db.prepare("SELECT sid, acl FROM actors WHERE uid=?1 AND sid > 0");
    st.args(m_call.caller->uid);
    std::vector<int64_t> merchants;
    while (st.step())
        if (aclGrants(st.text(1), Mod::requView))
            merchants.push_back(st.i64(0));
    for (int64_t sid : merchants)
        if (m_db.scalar(queries::kAppliedAt, 0, uid, sid) > 0)
            return true;
    return false;
}

bool Rights::mayReadAcl(int64_t uid, int64_t sid) const
{
    return (m_call.caller && uid == m_call.caller->uid) || mayManageStaff(sid);
}

bool Rights::mayReadCard(int64_t owner) const
{
    // Owner 0 is the platform's library, open to any signed-in caller.
    return owner == 0 ? m_call.caller.has_value() : mayReadUser(owner);
}

bool Rights::mayWriteCard(int64_t owner) const
{
    if (owner == 0)
        return isPlatformStaff();
    return m_call.uid() == owner || mayManageUsers();
}

namespace {

// The number that is the whole of name[0, end), or -1.
int64_t leadingId(std::string_view name, size_t end)
{
    if (end == std::string_view::npos)
        return -1;
    int64_t id = -1;
    // The whole prefix must parse: "57x.jpg" and an empty prefix give -1. from_chars accepts a
    // leading minus, so "-3" reads as -3.
    const auto r = std::from_chars(name.data(), name.data() + end, id);
    return r.ec == std::errc() && r.ptr == name.data() + end ? id : -1;
}

// The id in a record picture's name ("57.jpg" -> 57), or -1.
int64_t recordId(std::string_view name)
{
    const size_t dot = name.find('.');
    // The first dot must begin exactly ".jpg": "57.jpg" gives 57, while "57.png" and "5.7.jpg"
    // give -1.
    if (dot == std::string_view::npos || name.substr(dot) != ".jpg")
        return -1;
    return leadingId(name, dot);
}

} // namespace

int64_t placedMerchant(Db::Lock &db, int64_t tagId)
{
    // Only tags with otp 4 point to a project. Any other tag, or a missing project, gives -1.
    return db.scalar("SELECT g.sid FROM tags t JOIN goods g ON t.otp = 4 AND g.id = t.oid WHERE t.id = ?1", -1, tagId);
}

bool Rights::mayWriteObject(std::string_view bucket, std::string_view name) const
{
    if (!m_call.caller)
        return false;
    const int64_t id = recordId(name);
    if (bucket == "qeluser")
        return (id > 0 && id == m_call.caller->uid) || mayManageUsers();
    if (bucket == "qelshop")
        return id >= 0 && may(Mod::shop, id);
    if (bucket == "qelgoods") {
        const int64_t sid = id < 0 ? -1 : m_db.scalar("SELECT sid FROM goods WHERE id=?1", -1, id);
        // An unparseable name or a project that does not exist falls back to the platform's
        // rights.
        return sid >= 0 ? may(Mod::goodsBase, sid) : mayOnPlatform(Mod::goodsBase);
    }
    if (bucket == "qelcata")
        return mayOnPlatform(Mod::hall);
    if (bucket == "qeltag")
        return mayOnPlatform(Mod::hall) || (id >= 0 && may(Mod::goodsAd, placedMerchant(m_db, id)));
    if (bucket == "qelban") {
        // A description picture is named "<project id>-<number>.jpg"; carousel pictures by time.
        const int64_t gid = leadingId(name, name.find('-'));
        if (gid >= 0) {
            const int64_t sid = m_db.scalar("SELECT sid FROM goods WHERE id=?1", -1, gid);
            return sid >= 0 ? may(Mod::goodsBase, sid) : mayOnPlatform(Mod::goodsBase);
        }
    }
    return mayWriteListObject(bucket, name);
}

bool Rights::mayWriteListObject(std::string_view bucket, std::string_view name) const
{
    const bool carousel = bucket == "qelban";
    const bool document = bucket == "qelcard";
    // Only these three buckets record uploaders. Any other bucket not matched above is refused.
    if (!carousel && !document && bucket != "qelstar")
        return false;
    auto st = m_db.prepare("SELECT uid, sid FROM objects WHERE bucket=?1 AND name=?2");
    st.args(bucket, name);
    if (!st.step()) {
        // An object stored before owners were kept: the platform's alone.
        if (m_call.be.store.find(bucket, name))
            return carousel ? mayOnPlatform(Mod::goodsBase) : document && mayManageUsers();
        // A name nobody holds yet: a new upload. Carousel pictures come from project editors.
        return carousel ? mayAnywhere(Mod::goodsBase) : true;
    }
    const int64_t uploader = st.i64(0);
    const int64_t sid = st.i64(1);
    if (carousel)
        return sid >= 0 ? may(Mod::goodsBase, sid) : uploader == m_call.caller->uid || mayOnPlatform(Mod::goodsBase);
    if (uploader == m_call.caller->uid)
        return true;
    // Review pictures belong to their uploader alone; documents may also be changed with the
    // platform's user right.
    return document && mayManageUsers();
}

std::string deniedMessage(Mod mod)
{
    return std::string("没有权限: 需要[") + modLabel(mod) + "]权限";
}

void claimObject(Db::Lock &db, const Call &call, std::string_view bucket, std::string_view name)
{
    // INSERT OR IGNORE keeps an existing owner, so presigning the same name again does not
    // transfer it. sid -1 marks the picture as held by no merchant.
    if (bucket == "qelban" || bucket == "qelcard" || bucket == "qelstar")
        db.run("INSERT OR IGNORE INTO objects(bucket, name, uid, sid) VALUES(?1, ?2, ?3, -1)", bucket, name,
               call.uid());
}

void bindProjectPictures(Db::Lock &db, const Call &call, int64_t sid, std::string_view bannerJson)
{
    for (const auto &file : pictureFiles(bannerJson))
        db.run("UPDATE objects SET sid=?1 WHERE bucket='qelban' AND name=?2 AND sid < 0 AND uid=?3", sid, file,
               call.uid());
}

} // namespace devserver
