#pragma once

#include "acl.h"
#include "db.h"
#include "object_store.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace google::protobuf {
class Message;
}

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

// The "file" names of a picture list (a JSON array of {"file": name}); a bad list gives none.
std::vector<std::string> pictureFiles(std::string_view json);

// The length limit of a text field: characters as users count them, or bytes for machine texts
// (JSON, Markdown). Limits keep every list answer far below the gRPC message limit.
struct TextLimit {
    const char *field; // protocol name, e.g. "Tags"
    const char *label; // what staff call it, e.g. "标签"
    size_t max;
    bool bytes = false;
};
// The message for a text over its limit, naming the field ("标签(Tags)最多100个字"); "" when it fits.
std::string overLimit(const TextLimit &limit, std::string_view text);

// The largest answer the server sends: what a console takes by default (its [backend]
// max_answer_mb), so that a whole date range of applications fits one answer.
inline constexpr int kMaxAnswerBytes = 64 << 20;
// The largest request it takes: the longest fields are tens of kilobytes.
inline constexpr int kMaxRequestBytes = 4 << 20;
// What a page of a list may weigh: a quarter of what a console takes by default, which leaves room
// for consoles set to take less. A whole date range of applications may take all of it.
inline constexpr size_t kAnswerBudget = size_t(kMaxAnswerBytes) / 4;
// Makes a list answer (its repeated Data) fit kAnswerBudget when older data is larger than the limits
// now allow: the longest texts of its rows are cut (JSON texts emptied, since a cut one would not
// read), never the rows themselves, so that paging stays whole. Answers whether anything was cut.
bool fitAnswer(google::protobuf::Message &answer, size_t budget = kAnswerBudget);

// Paging: page from 1; a page size of 0 (not sent) takes the fallback; at most `limit` rows.
struct Paging {
    int64_t limit = 20;
    int64_t offset = 0;
};
Paging paging(int64_t page, int64_t pageSize, int64_t fallback, int64_t maxSize = 500);

} // namespace devserver
