#pragma once

#include "acl.h"
#include "db.h"
#include "object_store.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace devserver {

// Response codes beyond 0 (success). 4 and 5 are the ones the console reads as empty results.
namespace code {
inline constexpr int64_t ok = 0;
inline constexpr int64_t badInput = 1;
inline constexpr int64_t wrongLogin = 2;
inline constexpr int64_t denied = 3;
inline constexpr int64_t notFound = 4;
inline constexpr int64_t noApplications = 5;
inline constexpr int64_t conflict = 6;
inline constexpr int64_t tooMany = 7;
inline constexpr int64_t internal = 9;
} // namespace code

struct ServerConfig {
    std::string signingKey;  // shared with the console: checks the call signature
    std::string tokenSecret; // signs session tokens
    std::string superAdmin;  // an account exempt from every rights check
    int64_t tokenTtl = 7 * 24 * 3600;
};

// Everything the calls share.
struct Backend {
    Db &db;
    ObjectStore &store;
    ServerConfig config;
    // Writes the archived document of an application (set when documents can be written).
    std::function<void(int64_t requId)> writeArchive;
    // The hash Login checks against when the account does not exist, so both take as long.
    std::string decoyHash;
};

// The signed-in user behind a call.
struct Caller {
    int64_t uid = 0;
    std::string acct;
    std::string nick;
};

// One call: the backend, the signed-in user (when a valid token came) and the time.
struct Call {
    Backend &be;
    std::optional<Caller> caller;
    int64_t now = 0;

    const Caller &user() const { return *caller; }
    int64_t uid() const { return caller ? caller->uid : 0; }
};

// Rights of the caller. The super-administrator holds every right; rights held for the platform
// (merchant 0) cover every merchant; otherwise the rights string held for the merchant counts.
class Rights {
public:
    Rights(Db::Lock &db, const Call &call) : m_db(db), m_call(call) {}

    bool isSuperAdmin() const;
    bool may(Mod mod, int64_t sid) const;
    bool mayOnPlatform(Mod mod) const;
    // The module is granted for some merchant (or the platform).
    bool mayAnywhere(Mod mod) const;
    // Staff of the platform: any rights record for merchant 0.
    bool isPlatformStaff() const;

private:
    std::optional<std::string> aclFor(int64_t sid) const;

    Db::Lock &m_db;
    const Call &m_call;
};

std::string deniedMessage(Mod mod);

template <class Resp>
Resp reply(int64_t code, std::string msg)
{
    Resp r;
    r.set_code(code);
    r.set_msg(std::move(msg));
    return r;
}

template <class Resp>
Resp okReply()
{
    return reply<Resp>(code::ok, "ok");
}

// Text helpers for request fields.
std::string trimmed(std::string_view text);
size_t utf8Length(std::string_view text);
// Empty, or JSON text of the given kind.
bool isJsonArrayOrEmpty(std::string_view text);
bool isJsonObjectOrEmpty(std::string_view text);

// Paging: page from 1; a page size of 0 (not sent) takes the fallback; at most `limit` rows.
struct Paging {
    int64_t limit = 20;
    int64_t offset = 0;
};
Paging paging(int64_t page, int64_t pageSize, int64_t fallback, int64_t maxSize = 500);

} // namespace devserver
