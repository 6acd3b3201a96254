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
inline constexpr int64_t tooLarge = 8;
inline constexpr int64_t internal = 9;
} // namespace code

// The largest message a call carries by default: the gRPC message limit of qel-devserver and the
// console alike.
inline constexpr size_t kMessageLimit = 64u << 20;

struct ServerConfig {
    std::string signingKey;  // shared with the console: checks the call signature
    std::string tokenSecret; // signs session tokens
    std::string superAdmin;  // an account exempt from every rights check
    int64_t tokenTtl = 7 * 24 * 3600;
    // What one answer may weigh: the message limit the server is started with, so that nothing the
    // transport would carry is refused, and nothing it would refuse is sent.
    size_t messageLimit = kMessageLimit;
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
// (JSON, Markdown).
struct TextLimit {
    const char *field; // protocol name, e.g. "Tags"
    const char *label; // what staff call it, e.g. "标签"
    size_t max;
    bool bytes = false;
};
// The message for a text over its limit, naming the field ("标签(Tags)最多100个字"); "" when it fits.
std::string overLimit(const TextLimit &limit, std::string_view text);

// A size as staff read it: "64MB", "3.1MB", "12.5KB", "300字节" (rounded up).
std::string sizeText(size_t bytes);
// The largest request the server takes: the longest fields are tens of kilobytes.
inline constexpr int kMaxRequestBytes = 4 << 20;

// Answers carry records whole or not at all. A record is never cut or emptied to make an answer
// fit: a console would show the cut record and save it back. A list that does not fit the message
// limit is refused whole with Code 8 and a message naming the limit, never answered with fewer
// rows: every console list reads a short page as its end, and page numbers count pages of one size,
// so the rows left out could not be read at all.
struct ListRules {
    const char *subject = "数据"; // what the list holds, for the refusal
    const char *hint = "";        // what the caller can do, e.g. ", 请缩短时间范围"
    int64_t maxRows = 0;          // a list read in one answer: rows at most (0: no count); its statement
                                  // asks for one more, so that a longer list is refused, not cut
};
// A page: fewer rows a page make it fit.
inline constexpr ListRules kPageRules{"本页数据", ", 请减少每页条数"};

// Keeps count of what a list answer weighs while its rows are read.
class AnswerBudget {
public:
    AnswerBudget(size_t limit, size_t used, const ListRules &rules) : m_limit(limit), m_used(used), m_rules(rules) {}
    // Counts a row just added; false when the answer no longer fits.
    bool take(const google::protobuf::Message &row);
    // The refusal once take() said no: the record that alone is too large, the rows beyond the
    // count, or the whole answer over the limit.
    std::string refusal() const;

private:
    size_t m_limit;
    size_t m_used;
    ListRules m_rules;
    int64_t m_rows = 0;
    size_t m_rowBytes = 0; // the last row's
    int64_t m_rowId = 0;   // its ID, when it has one
    bool m_oneTooLarge = false;
};

// The refusal of an answer that weighs `bytes`, over `limit`.
std::string tooLargeMessage(size_t bytes, size_t limit);

// A list answer being made: rows are added whole, each read from a statement's current row by
// `read`; once they do not all fit (ListRules), the answer is the refusal.
template <class Resp>
class ListAnswer {
public:
    explicit ListAnswer(const Call &call, const ListRules &rules = {})
        : m_answer(okReply<Resp>()), m_budget(call.be.config.messageLimit, m_answer.ByteSizeLong(), rules)
    {
    }

    // Adds the current row of st; false once the answer is refused.
    template <class Read>
    bool add(const Db::Stmt &st, Read read)
    {
        if (m_refused)
            return false;
        auto *row = m_answer.add_data();
        read(st, *row);
        if (!m_budget.take(*row)) {
            m_refused = true;
            m_answer = reply<Resp>(code::tooLarge, m_budget.refusal());
        }
        return !m_refused;
    }
    // Adds every row of st.
    template <class Read>
    bool addAll(Db::Stmt &st, Read read)
    {
        while (st.step())
            if (!add(st, read))
                return false;
        return true;
    }

    bool refused() const { return m_refused; }
    // Answered without a row (and not refused).
    bool empty() const { return !m_refused && m_answer.data_size() == 0; }
    Resp take() { return std::move(m_answer); }

private:
    Resp m_answer;
    AnswerBudget m_budget;
    bool m_refused = false;
};

// Paging: page from 1; a page size of 0 (not sent) takes the fallback; at most `maxSize` rows.
struct Paging {
    int64_t limit = 20;
    int64_t offset = 0;
};
Paging paging(int64_t page, int64_t pageSize, int64_t fallback, int64_t maxSize = 500);

// A list that a console reads in one answer when it sends no page size: every row, at most
// `maxRows` (the statement is asked for one more, and a longer list is refused); with a page size,
// that page (of 1000 rows at most).
struct ListScope {
    Paging page;
    ListRules rules;
};
ListScope wholeOrPage(int64_t page, int64_t pageSize, int64_t maxRows, const char *subject);

// A search keyword: trimmed, at most 100 characters.
inline constexpr TextLimit kKeywordLimit{"Keyword", "关键词", 100};

// What a list request asks for: its keyword and its page; `problem` names a keyword that is too long.
struct ListQuery {
    std::string keyword;
    Paging page;
    std::string problem;
};
template <class Req>
ListQuery listQuery(const Req &req, int64_t fallback, int64_t maxSize = 500)
{
    ListQuery q{trimmed(req.keyword()), paging(req.page(), req.pagesize(), fallback, maxSize), {}};
    q.problem = overLimit(kKeywordLimit, q.keyword);
    return q;
}

} // namespace devserver
