// quser.User and quser.Card: sign-in, password reset, accounts, and the health cards.
#include "routes.h"

#include "crypto.h"
#include "log.h"
#include "queries.h"

#include "quser.pb.h"

#include <cstdio>
#include <regex>

namespace devserver {
namespace {

using namespace quser;

// setPasswd refuses a latest code whose issued_at is below now minus this, so a code issued at
// t=1000 still works at t=1600 and is refused from t=1601.
constexpr int64_t kCodeSeconds = 10 * 60; // an issued code allows one password change this long
// authCode refuses while any code of the account has issued_at strictly after now minus 60: a code
// from t=1000 blocks requests up to t=1059, and a new one is allowed at t=1060.
constexpr int64_t kCodeInterval = 60;     // at most one code a minute per account
// Counted over the codes issued in the last 3600 seconds, so a sixth request within the hour is
// refused even when each request was a minute apart.
constexpr int64_t kCodesPerHour = 5;      // and five an hour
// setPasswd reads the attempts counter before adding one, so the code is voided when the stored
// count reaches this value.
constexpr int64_t kCodeAttempts = 5;      // wrong codes that void the account's latest code

// login prunes failures with at <= now minus this window, so a failure exactly 900 seconds old no
// longer counts toward the lock.
constexpr int64_t kLockWindow = 15 * 60; // this many wrong passwords within this time
constexpr int64_t kLockFailures = 5;
constexpr int64_t kLockSeconds = 15 * 60; // lock the account's sign-in this long

// Limits applied through overLimit by regist and cardProblem; cardProblem tells the body limit
// apart from the others by comparing the field member.
constexpr TextLimit kNickLimit{"Nick", "昵称", 20};
constexpr TextLimit kRemarkLimit{"Remark", "备注", 500};
constexpr TextLimit kUserInfoLimit{"Info", "用户资料", 4096, true};
constexpr TextLimit kCardTitleLimit{"Title", "标题", 50};
constexpr TextLimit kCardBodyLimit{"Body", "卡片内容", 65536, true};
constexpr TextLimit kCardMetaLimit{"Meta", "附加数据", 4096, true};

// The column order is the contract with readProfile's positional reads; a column added here must
// be read there at the matching index.
constexpr const char *kProfileColumns =
    "id, qel_id, acct, nick, gender, info, address, cert, coin, inviter, last, stat";

// Reads by position: index i is the i-th name in kProfileColumns, so the statement must select
// exactly those columns in that order.
void readProfile(const Db::Stmt &st, Profile &p)
{
    p.set_id(st.i64(0));
    p.set_qelid(st.text(1));
    p.set_acct(st.text(2));
    p.set_nick(st.text(3));
    p.set_gender(st.i64(4));
    p.set_info(st.text(5));
    p.set_address(st.text(6));
    p.set_cert(st.i64(7));
    p.set_coin(st.i64(8));
    p.set_inviter(st.i64(9));
    p.set_last(st.i64(10));
    p.set_stat(st.i64(11));
}

// Returns false and leaves p untouched when no user has this id; callers turn that into notFound
// or the wrong-login answer.
bool loadProfile(Db::Lock &db, int64_t id, Profile &p)
{
    auto st = db.prepare(std::string("SELECT ") + kProfileColumns + " FROM users WHERE id=?1");
    st.args(id);
    if (!st.step())
        return false;
    readProfile(st, p);
    return true;
}

// The account rules of the sign-in screen: an e-mail address, or a phone number of 9 to 16 characters.
bool isAccount(const std::string &acct)
{
    // Static, so each regex is built once; regex_match must cover the whole text, not just a part
    // of it.
    static const std::regex email(R"(^\w+([-+.]\w+)*@\w+([-.]\w+)*.\w+([-.]\w+)*$)");
    static const std::regex phone(R"(^[+]*[(]{0,1}[0-9]{1,4}[)]{0,1}[-\s./0-9]*$)");
    // No address is longer; the matcher's work and stack grow with the text.
    if (acct.size() > 254)
        return false;
    if (std::regex_match(acct, email))
        return true;
    // Only text that fails the e-mail pattern gets here, and it must be 9 to 16 characters long
    // and match the phone pattern.
    return acct.size() >= 9 && acct.size() <= 16 && std::regex_match(acct, phone);
}

// Five wrong passwords within 15 minutes lock the account's sign-in for 15 minutes. While locked,
// even the right password answers as a wrong one, after the same hashing work.
LoginResp login(const LoginReq &req, Call &call)
{
    // Lookups use the trimmed account, the same form regist stores, so surrounding spaces do not
    // turn a known account into an unknown one.
    const std::string acct = trimmed(req.acct());
    int64_t uid = 0;
    // The decoy hash stays in place when no row matches or the row's password is empty, so
    // verifyPassword still has something to check while uid stays 0.
    std::string stored = call.be.decoyHash;
    int64_t state = 0;
    int64_t generation = 0;
    bool locked = false;
    {
        auto db = call.be.db.lock();
        auto st = db.prepare("SELECT id, passwd, stat, session_gen, locked_until FROM users WHERE acct=?1");
        st.args(acct);
        // A row with an empty password is treated as no account at all.
        if (st.step() && !st.text(1).empty()) {
            uid = st.i64(0);
            stored = st.text(1);
            state = st.i64(2);
            generation = st.i64(3);
            // Strict comparison: a lock whose locked_until equals now is already over.
            locked = st.i64(4) > call.now;
        }
    }
    // The slow hash runs outside the database lock, and runs for unknown and locked accounts too.
    const bool match = crypto::isMd5Form(req.passwd()) && crypto::verifyPassword(req.passwd(), stored);
    // A locked account records no new failure here, so wrong passwords during a lock neither
    // extend it nor count toward the next one.
    if (uid == 0 || locked)
        return reply<LoginResp>(code::wrongLogin, "帐号或密码错误");
    if (!match) {
        auto db = call.be.db.lock();
        // Pruning, inserting, counting and locking commit together, so the count always includes
        // the failure just inserted.
        Transaction tx(db);
        db.run("DELETE FROM login_failures WHERE uid=?1 AND at <= ?2", uid, call.now - kLockWindow);
        db.run("INSERT INTO login_failures(uid, at) VALUES(?1, ?2)", uid, call.now);
        // Example: failures at t=0, 100, 200 and 300, then a fifth at 400, give a count of 5, so
        // the account is locked until 1300. The failures are then cleared, so a fresh five are
        // needed after the lock ends.
        if (db.scalar("SELECT count(*) FROM login_failures WHERE uid=?1", 0, uid) >= kLockFailures) {
            db.run("UPDATE users SET locked_until=?1 WHERE id=?2", call.now + kLockSeconds, uid);
            db.run("DELETE FROM login_failures WHERE uid=?1", uid);
            Log::line("sign-in of uid=" + std::to_string(uid) + " locked for " + std::to_string(kLockSeconds / 60) +
                      " minutes after " + std::to_string(kLockFailures) + " wrong passwords");
        }
        tx.commit();
        return reply<LoginResp>(code::wrongLogin, "帐号或密码错误");
    }
    // Checked only after the password matched, so only someone who knows the password learns that
    // the account is disabled.
    if (state == -1)
        return reply<LoginResp>(code::wrongLogin, "帐号已被禁用");
    auto r = okReply<LoginResp>();
    {
        auto db = call.be.db.lock();
        // A successful sign-in clears the failure history, so earlier wrong passwords no longer
        // count toward a lock.
        db.run("DELETE FROM login_failures WHERE uid=?1", uid);
        // A stat of 0 becomes 1 on a successful sign-in; any other stat value is written back
        // unchanged.
        db.run("UPDATE users SET last=?1, stat=CASE stat WHEN 0 THEN 1 ELSE stat END WHERE id=?2", call.now, uid);
        // Covers a row that vanished between the two locks; no token is issued then.
        if (!loadProfile(db, uid, *r.mutable_data()))
            return reply<LoginResp>(code::wrongLogin, "帐号或密码错误");
    }
    // The token carries the uid, the issue time, an expiry of now plus tokenTtl, and the
    // session_gen read at lookup. setPasswd raises session_gen, so tokens issued before a password
    // change carry a smaller generation than the row.
    r.set_token(crypto::issueToken(call.be.config.tokenSecret,
                                   {uid, call.now, call.now + call.be.config.tokenTtl, generation}));
    return r;
}

// Registration of a user by platform staff, on the user's behalf.
LoginResp regist(const RegistReq &req, Call &call)
{
    // All input checks run before any database work, and each returns badInput with its own
    // message.
    const std::string acct = trimmed(req.acct());
    if (!isAccount(acct))
        return reply<LoginResp>(code::badInput, "帐户格式不合格");
    if (!crypto::isMd5Form(req.passwd()))
        return reply<LoginResp>(code::badInput, "密码格式错误");
    // The pairs are checked in order and the first problem is answered; nick and remark are
    // checked trimmed, info as sent.
    for (const auto &[limit, text] :
         {std::pair{kNickLimit, trimmed(req.nick())}, std::pair{kRemarkLimit, trimmed(req.remark())},
          std::pair{kUserInfoLimit, req.info()}})
        if (const std::string problem = overLimit(limit, text); !problem.empty())
            return reply<LoginResp>(code::badInput, problem);
    // Gender must be 0 to 2 and ship 0 to 3; anything outside either range is refused.
    if (req.gender() < 0 || req.gender() > 2 || req.ship() < 0 || req.ship() > 3)
        return reply<LoginResp>(code::badInput, "性别或关系取值无效");
    if (!isJsonObjectOrEmpty(req.info()))
        return reply<LoginResp>(code::badInput, "用户资料格式错误");
    {
        auto db = call.be.db.lock();
        // Rights are checked under the same lock as the duplicate check, before the slow hash
        // runs.
        if (!Rights(db, call).mayManageUsers())
            return reply<LoginResp>(code::denied, deniedMessage(Mod::user));
        // This early check spares the slow hash for an account that is already taken.
        if (db.scalar("SELECT count(*) FROM users WHERE acct=?1", 0, acct) > 0)
            return reply<LoginResp>(code::conflict, "帐号已注册");
    }
    // Hashed with no lock held, so other requests can use the database meanwhile.
    const std::string hash = crypto::hashPassword(req.passwd());
    auto r = okReply<LoginResp>();
    auto db = call.be.db.lock();
    // Checked again because another registration may have inserted the same account while the hash
    // ran unlocked.
    if (db.scalar("SELECT count(*) FROM users WHERE acct=?1", 0, acct) > 0)
        return reply<LoginResp>(code::conflict, "帐号已注册");
    std::string qelId;
    // Draws "Q" plus 8 random digits until no user has that qel_id; the loop ends only on an
    // unused one.
    do {
        qelId = "Q" + crypto::randomDigits(8);
    } while (db.scalar("SELECT count(*) FROM users WHERE qel_id=?1", 0, qelId) > 0);
    // New users start with stat 0; ?10 (now) fills both passwd_at and create_at, and the inviter
    // is the staff member making the call.
    db.run("INSERT INTO users(qel_id, acct, nick, gender, info, inviter, ship, remark, stat, passwd, passwd_at, "
           "create_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0, ?9, ?10, ?10)",
           qelId, acct, trimmed(req.nick()), req.gender(), req.info(), call.uid(), req.ship(), trimmed(req.remark()),
           hash, call.now);
    // The profile is read back from the row just inserted; its return value is not checked.
    loadProfile(db, db.lastInsertId(), *r.mutable_data());
    return r;
}

// An open route: answers the id and nick of a registered account, or notFound.
FindUserResp hasAcct(const AcctReq &req, Call &call)
{
    auto db = call.be.db.lock();
    auto st = db.prepare("SELECT id, nick FROM users WHERE acct=?1");
    st.args(trimmed(req.acct()));
    if (!st.step())
        return reply<FindUserResp>(code::notFound, "帐号未注册");
    auto r = okReply<FindUserResp>();
    r.set_id(st.i64(0));
    r.set_nick(st.text(1));
    return r;
}

// Issues a code for a password reset. It is "sent" by printing it on the server's own console
// (standard error), never into the log, and never answered: whoever asks for a code does not learn
// it, and SetPasswd checks what the user typed.
BaseResp authCode(const AuthCodeReq &req, Call &call)
{
    const std::string acct = trimmed(req.acct());
    auto db = call.be.db.lock();
    // scalar returns its default 0 when no row matches, so 0 means unregistered.
    const int64_t uid = db.scalar("SELECT id FROM users WHERE acct=?1", 0, acct);
    if (uid == 0)
        return reply<BaseResp>(code::notFound, "帐号未注册");
    if (db.scalar("SELECT count(*) FROM auth_codes WHERE uid=?1 AND issued_at > ?2", 0, uid, call.now - kCodeInterval) >
        0)
        return reply<BaseResp>(code::tooMany, "验证码发送过于频繁, 请一分钟后再试");
    // Example: with codes issued at t=0, 60, 120, 180 and 240, a request at t=300 counts 5 within
    // the hour and is refused; it is allowed again from t=3600, when the first code drops out.
    if (db.scalar("SELECT count(*) FROM auth_codes WHERE uid=?1 AND issued_at > ?2", 0, uid, call.now - 3600) >=
        kCodesPerHour)
        return reply<BaseResp>(code::tooMany, "验证码发送次数过多, 请一小时后再试");
    const std::string codeText = crypto::randomDigits(6);
    // Only the SHA-256 hex of the code is stored; setPasswd hashes what the user typed and
    // compares the two hashes.
    db.run("INSERT INTO auth_codes(uid, code_hash, issued_at) VALUES(?1, ?2, ?3)", uid, crypto::sha256Hex(codeText),
           call.now);
    std::fprintf(stderr, "[outbox] to %s: 您的验证码是 %s, 10分钟内有效\n", acct.c_str(), codeText.c_str());
    // Flushed so the line appears on the console at once.
    std::fflush(stderr);
    return okReply<BaseResp>();
}

// With a code (the password reset): for the account of the latest code issued to it, within ten
// minutes, once; five wrong codes void it. A session token that comes along does not matter.
// Without a code: with a session, the caller's own password only.
BaseResp setPasswd(const SetPasswdReq &req, Call &call)
{
    // The password format is checked first, on both paths, before any lookup.
    if (!crypto::isMd5Form(req.passwd()))
        return reply<BaseResp>(code::badInput, "密码格式错误");
    // Any non-empty code selects the reset path, whether or not a session token came with the
    // request.
    const bool byCode = !req.code().empty();
    int64_t codeId = 0;
    {
        auto db = call.be.db.lock();
        // Both paths need the target user to exist.
        if (db.scalar("SELECT count(*) FROM users WHERE id=?1", 0, req.id()) == 0)
            return reply<BaseResp>(code::notFound, "用户不存在");
        if (!byCode) {
            // With neither a code nor a session, the caller is told to ask for a code.
            if (!call.caller)
                return reply<BaseResp>(code::denied, "请先获取验证码");
            if (!Rights(db, call).mayChangePassword(req.id()))
                return reply<BaseResp>(code::denied, "没有权限: 只能修改自己的密码");
        } else {
            // Only the newest code counts, with ties on issued_at broken by the higher id, so an
            // older unused code is ignored once a newer one exists.
            auto latest = db.prepare("SELECT id, code_hash, issued_at, used, attempts FROM auth_codes WHERE uid=?1 "
                                     "ORDER BY issued_at DESC, id DESC LIMIT 1");
            latest.args(req.id());
            // Refused when the account has no code, when the newest is used or voided, or when it
            // is older than kCodeSeconds.
            if (!latest.step() || latest.i64(3) != 0 || latest.i64(2) < call.now - kCodeSeconds)
                return reply<BaseResp>(code::denied, "验证码已失效, 请重新获取");
            codeId = latest.i64(0);
            const std::string expected = latest.text(1);
            const int64_t attempts = latest.i64(4);
            // Both sides are hashes of the same form, compared in constant time.
            if (!crypto::constantTimeEqual(crypto::sha256Hex(req.code()), expected)) {
                // The fifth wrong code voids it; a new one must be asked for.
                db.run("UPDATE auth_codes SET attempts=attempts+1, used=CASE WHEN attempts+1 >= ?2 THEN 1 ELSE used "
                       "END WHERE id=?1",
                       codeId, kCodeAttempts);
                // The attempts value was read before the increment: a stored 4 plus this wrong
                // code makes 5, which voids the code and writes this line.
                if (attempts + 1 >= kCodeAttempts)
                    Log::line("reset code of uid=" + std::to_string(req.id()) + " voided after " +
                              std::to_string(kCodeAttempts) + " wrong codes");
                return reply<BaseResp>(code::denied, "验证码错误");
            }
        }
    }
    // Hashed with no lock held, so another request may use the same code meanwhile; the
    // conditional update below settles that race.
    const std::string hash = crypto::hashPassword(req.passwd());
    auto db = call.be.db.lock();
    Transaction tx(db);
    // Two changes racing on one code: only the first one uses it.
    if (codeId && db.run("UPDATE auth_codes SET used=1 WHERE id=?1 AND used=0", codeId) != 1)
        return reply<BaseResp>(code::denied, "验证码已失效, 请重新获取");
    // Every code of the account is marked used, on the session path too, so no code issued before
    // the change can set the password again.
    db.run("UPDATE auth_codes SET used=1 WHERE uid=?1", req.id());
    // Earlier sessions end with the old password; a lock from wrong passwords ends too.
    db.run("UPDATE users SET passwd=?1, passwd_at=?2, session_gen=session_gen+1, locked_until=0 WHERE id=?3", hash,
           call.now, req.id());
    // The lock is lifted in the users row and the failure history is cleared, so sign-in starts
    // afresh with the new password.
    db.run("DELETE FROM login_failures WHERE uid=?1", req.id());
    tx.commit();
    return okReply<BaseResp>();
}

// Rights are checked before existence, so a caller without rights gets denied even for an id no
// user has.
GetUserResp getUser(const IDReq &req, Call &call)
{
    auto db = call.be.db.lock();
    if (!Rights(db, call).mayReadUser(req.id()))
        return reply<GetUserResp>(code::denied, deniedMessage(Mod::user));
    auto r = okReply<GetUserResp>();
    if (!loadProfile(db, req.id(), *r.mutable_data()))
        return reply<GetUserResp>(code::notFound, "用户不存在");
    return r;
}

// ID 0: users waiting for a certification check (1, 3, 5); any other value: every user.
GetUsersResp getUsers(const KeyPageReq &req, Call &call)
{
    // A non-empty problem from listQuery is answered as badInput before any database work.
    const ListQuery q = listQuery(req, 20);
    if (!q.problem.empty())
        return reply<GetUsersResp>(code::badInput, q.problem);
    auto db = call.be.db.lock();
    if (!Rights(db, call).mayManageUsers())
        return reply<GetUsersResp>(code::denied, deniedMessage(Mod::user));
    // An id of 0 selects the waiting filter. The keyword is bound as ?1 even when the SQL has no
    // keyword clause; limit and offset are always ?2 and ?3.
    auto st = db.prepare(queries::usersPage(req.id() == 0, !q.keyword.empty()));
    st.args(q.keyword, q.page.limit, q.page.offset);
    ListAnswer<GetUsersResp> list(call, kPageRules);
    // The indexes follow the select list of queries::usersPage, not kProfileColumns.
    list.addAll(st, [](const Db::Stmt &row, UserItem &u) {
        u.set_id(row.i64(0));
        u.set_qelid(row.text(1));
        u.set_acct(row.text(2));
        u.set_nick(row.text(3));
        u.set_gender(row.i64(4));
        u.set_cert(row.i64(5));
        u.set_inviter(row.i64(6));
        u.set_last(row.i64(7));
        u.set_stat(row.i64(8));
        u.set_createat(row.i64(9));
    });
    // An empty page is answered as notFound, not as an empty success.
    if (list.empty())
        return reply<GetUsersResp>(code::notFound, "无数据");
    return list.take();
}

// The key and value are validated before any database work: Stat takes -1 to 1 and Cert takes 0 to
// 6; an unknown key and an out-of-range value get different messages.
BaseResp setUserInt(const SetIntReq &req, Call &call)
{
    // Only the two literals "stat" and "cert" can be assigned here, so the update built below
    // never contains caller text.
    const char *column = nullptr;
    if (req.key() == "Stat" && req.value() >= -1 && req.value() <= 1)
        column = "stat";
    else if (req.key() == "Cert" && req.value() >= 0 && req.value() <= 6)
        column = "cert";
    else if (req.key() != "Stat" && req.key() != "Cert")
        return reply<BaseResp>(code::badInput, "不支持的字段: " + req.key());
    else
        return reply<BaseResp>(code::badInput, "取值无效: " + std::to_string(req.value()));
    auto db = call.be.db.lock();
    auto st = db.prepare("SELECT acct FROM users WHERE id=?1");
    st.args(req.id());
    if (!st.step())
        return reply<BaseResp>(code::notFound, "用户不存在");
    const std::string acct = st.text(0);
    if (!Rights(db, call).mayManageUsers())
        return reply<BaseResp>(code::denied, deniedMessage(Mod::user));
    // Only disabling (Stat -1) is guarded: the caller's own account and the configured superAdmin
    // account cannot be disabled.
    if (req.key() == "Stat" && req.value() == -1 && (req.id() == call.uid() || acct == call.be.config.superAdmin))
        return reply<BaseResp>(code::badInput, "不能禁用自己或超级管理员");
    db.run(std::string("UPDATE users SET ") + column + "=?1 WHERE id=?2", req.value(), req.id());
    return okReply<BaseResp>();
}

// ---------------------------------------------------------------- health cards

constexpr const char *kCardColumns = "id, owner, tp, title, btp, body, meta, share, aid, author, create_at";

// Positional like readProfile: the indexes follow kCardColumns, which queries::cardsPage also
// selects.
void readCard(const Db::Stmt &st, CardInfo &c)
{
    c.set_id(st.i64(0));
    c.set_owner(st.i64(1));
    c.set_tp(st.i64(2));
    c.set_title(st.text(3));
    c.set_btp(st.i64(4));
    c.set_body(st.text(5));
    c.set_meta(st.text(6));
    c.set_share(st.i64(7));
    c.set_aid(st.i64(8));
    c.set_author(st.text(9));
    c.set_createat(st.i64(10));
}

// Owner 0 marks a platform card and gets its own denial message; any other owner gets the user
// module's message.
BaseResp cardDenied(int64_t owner)
{
    return reply<BaseResp>(code::denied, owner == 0 ? "没有权限: 仅平台员工可维护平台卡片" : deniedMessage(Mod::user));
}

// `bodyStored`: the body is the one the card holds already, which passes whatever its length (older
// data sent back with a change to another field, such as a renamed template).
std::string cardProblem(const CardInfo &c, bool bodyStored = false)
{
    // Card types 0 to 2 are accepted.
    if (c.tp() < 0 || c.tp() > 2)
        return "未知的卡片类型";
    // The first limit broken is answered, except that a body equal to the stored one passes the
    // body limit when bodyStored is set.
    for (const auto &[limit, text] : {std::pair{kCardTitleLimit, c.title()}, std::pair{kCardBodyLimit, c.body()},
                                      std::pair{kCardMetaLimit, c.meta()}})
        if (std::string problem = overLimit(limit, text);
            !problem.empty() && !(bodyStored && limit.field == kCardBodyLimit.field))
            return problem;
    // The JSON array check still applies to a stored body.
    if (!isJsonArrayOrEmpty(c.body()))
        return "卡片内容不是JSON数组";
    return {};
}

// The card is read first because its owner decides the rights check, so a missing card answers
// notFound before rights are checked.
GetCardResp getCard(const IDReq &req, Call &call)
{
    auto db = call.be.db.lock();
    auto r = okReply<GetCardResp>();
    {
        auto st = db.prepare(std::string("SELECT ") + kCardColumns + " FROM cards WHERE id=?1");
        st.args(req.id());
        if (!st.step())
            return reply<GetCardResp>(code::notFound, "健康卡不存在");
        readCard(st, *r.mutable_data());
    }
    if (!Rights(db, call).mayReadCard(r.data().owner()))
        return reply<GetCardResp>(code::denied, deniedMessage(Mod::user));
    return r;
}

// A user's records (ID = the user, TP 0), newest first; or the platform's cards of one kind
// (ID 0, TP 1 or 2) in the order they were made. Without a page size, every card in one answer (the
// console reads its libraries so): at most 1000, a longer list is refused.
GetCardsResp getCards(const KeyPageReq &req, Call &call)
{
    // The requested id is checked as the owner whose cards are read; 0 stands for the platform's
    // cards.
    auto db = call.be.db.lock();
    if (!Rights(db, call).mayReadCard(req.id()))
        return reply<GetCardsResp>(code::denied, deniedMessage(Mod::user));
    const ListScope scope = wholeOrPage(req.page(), req.pagesize(), 1000, "健康卡");
    // The records query is chosen by tp 0, newest first; other types come in id order.
    auto st = db.prepare(queries::cardsPage(req.tp() == 0));
    st.args(req.id(), req.tp(), scope.page.limit, scope.page.offset);
    ListAnswer<GetCardsResp> list(call, scope.rules);
    list.addAll(st, readCard);
    if (list.empty())
        return reply<GetCardsResp>(code::notFound, "无健康卡");
    return list.take();
}

// Checks the input, then that the owner exists (owner 0, the platform, is not looked up), then
// write rights. It stores the caller's uid and current nick as aid and author, and answers the new
// card's id as text.
BaseResp addCard(const CardInfo &req, Call &call)
{
    if (const std::string problem = cardProblem(req); !problem.empty())
        return reply<BaseResp>(code::badInput, problem);
    auto db = call.be.db.lock();
    if (req.owner() != 0 && db.scalar("SELECT count(*) FROM users WHERE id=?1", 0, req.owner()) == 0)
        return reply<BaseResp>(code::notFound, "用户不存在");
    if (!Rights(db, call).mayWriteCard(req.owner()))
        return cardDenied(req.owner());
    // The author's nick is copied at creation, so a later nick change does not alter existing
    // cards.
    db.run("INSERT INTO cards(owner, tp, title, btp, body, meta, share, aid, author, create_at) "
           "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
           req.owner(), req.tp(), req.title(), req.btp(), req.body(), req.meta(), req.share(), call.uid(),
           call.user().nick, call.now);
    auto r = okReply<BaseResp>();
    r.set_data(std::to_string(db.lastInsertId()));
    return r;
}

// Only title, btp, body, meta and share change; owner, tp, aid, author and create_at stay as
// stored, although the tp sent is still validated.
BaseResp setCard(const CardInfo &req, Call &call)
{
    auto db = call.be.db.lock();
    int64_t owner = -1;
    bool bodyStored = false;
    {
        // The comparison body = ?2 is done in SQL and yields 1 when the sent body equals the
        // stored one.
        auto row = db.prepare("SELECT owner, body = ?2 FROM cards WHERE id=?1");
        row.args(req.id(), req.body());
        if (!row.step())
            return reply<BaseResp>(code::notFound, "健康卡不存在");
        owner = row.i64(0);
        bodyStored = row.i64(1) != 0;
    }
    if (!Rights(db, call).mayWriteCard(owner))
        return cardDenied(owner);
    // Validation runs after the rights check, with bodyStored exempting an unchanged body from its
    // length limit.
    if (const std::string problem = cardProblem(req, bodyStored); !problem.empty())
        return reply<BaseResp>(code::badInput, problem);
    db.run("UPDATE cards SET title=?1, btp=?2, body=?3, meta=?4, share=?5 WHERE id=?6", req.title(), req.btp(),
           req.body(), req.meta(), req.share(), req.id());
    return okReply<BaseResp>();
}

BaseResp delCard(const IDReq &req, Call &call)
{
    auto db = call.be.db.lock();
    // The default -1 tells a missing card apart from owner 0, a platform card.
    const int64_t owner = db.scalar("SELECT owner FROM cards WHERE id=?1", -1, req.id());
    if (owner < 0)
        return reply<BaseResp>(code::notFound, "健康卡不存在");
    if (!Rights(db, call).mayWriteCard(owner))
        return cardDenied(owner);
    db.run("DELETE FROM cards WHERE id=?1", req.id());
    return okReply<BaseResp>();
}

} // namespace

// WHERE 1 lets each optional filter append with AND; the keyword ?1 is matched against acct, nick
// and qel_id.
std::string queries::usersPage(bool waiting, bool keyword)
{
    std::string sql = "SELECT id, qel_id, acct, nick, gender, cert, inviter, last, stat, create_at FROM users WHERE 1";
    if (waiting)
        sql += " AND cert IN (1, 3, 5)";
    if (keyword)
        sql += " AND (instr(acct, ?1) > 0 OR instr(nick, ?1) > 0 OR instr(qel_id, ?1) > 0)";
    return sql + " ORDER BY id DESC LIMIT ?2 OFFSET ?3";
}

// Records are ordered by create_at newest first, with ties in ascending id order; platform cards
// are ordered by id only.
std::string queries::cardsPage(bool records)
{
    return std::string("SELECT ") + kCardColumns + " FROM cards WHERE owner=?1 AND tp=?2 ORDER BY " +
           (records ? "create_at DESC, id" : "id") + " LIMIT ?3 OFFSET ?4";
}

// The Hashing lane is used for Login, Regist and SetPasswd, the routes that run the slow password
// hash.
void addUserRoutes(Router &router)
{
    router.add("/quser.User/Login", Access::Open, &login, Lane::Hashing);
    router.add("/quser.User/Regist", Access::Token, &regist, Lane::Hashing);
    router.add("/quser.User/HasAcct", Access::Open, &hasAcct);
    router.add("/quser.User/AuthCode", Access::Open, &authCode);
    // Open because the reset path needs no session; setPasswd itself requires a caller on the path
    // without a code.
    router.add("/quser.User/SetPasswd", Access::Open, &setPasswd, Lane::Hashing);
    router.add("/quser.User/GetUser", Access::Token, &getUser);
    router.add("/quser.User/GetUsers", Access::Token, &getUsers);
    router.add("/quser.User/SetUserInt", Access::Token, &setUserInt);
    router.add("/quser.Card/GetCard", Access::Token, &getCard);
    router.add("/quser.Card/GetCards", Access::Token, &getCards);
    router.add("/quser.Card/AddCard", Access::Token, &addCard);
    router.add("/quser.Card/SetCard", Access::Token, &setCard);
    router.add("/quser.Card/DelCard", Access::Token, &delCard);
}

} // namespace devserver
