// The record reader module: simdjson reading the records of applications for the export, loaded
// with the first export (see models/requ_records.h). It accepts only what the strict decoders
// accept, with their rules: every known key of its type or null (null and absent are the same),
// the last of two equal keys counting, integers within 64 signed bits, nesting at most 64 deep.
// Texts it is not sure of are declined and go to those decoders: a byte order mark, an escaped
// surrogate half (simdjson and the strict parser may read a lone one differently), and for
// addresses any text but one object from the first byte to the last.
#include "models/requ_fast_reader.h"

#include <simdjson.h>

#include <array>
#include <memory>
#include <vector>

namespace {

namespace dom = simdjson::dom;

constexpr size_t kMaxDepth = 64;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool hasSurrogateEscape(std::string_view text)
{
    for (size_t i = text.find('\\'); i != std::string_view::npos && i + 3 < text.size(); i = text.find('\\', i + 1)) {
        if (text[i + 1] != 'u')
            continue;
        const char a = text[i + 2], b = text[i + 3];
        if ((a == 'd' || a == 'D') && ((b >= '8' && b <= '9') || (b >= 'a' && b <= 'f') || (b >= 'A' && b <= 'F')))
            return true;
    }
    return false;
}

// The values of an object's known keys, the last of equal keys counting; null stays null.
template <size_t N>
struct Keys {
    std::array<dom::element, N> values{};
    std::array<bool, N> present{};

    bool read(dom::element value, const std::array<std::string_view, N> &names)
    {
        dom::object object;
        if (value.get_object().get(object) != simdjson::SUCCESS)
            return false;
        for (const dom::key_value_pair field : object)
            for (size_t k = 0; k < N; ++k)
                if (field.key == names[k]) {
                    values[k] = field.value;
                    present[k] = true;
                    break;
                }
        return true;
    }

    bool isNull(size_t k) const { return !present[k] || values[k].type() == dom::element_type::NULL_VALUE; }

    bool text(size_t k, std::string_view &out) const
    {
        out = {};
        if (isNull(k))
            return true;
        if (values[k].get_string().get(out) != simdjson::SUCCESS)
            return false;
        // The strict decoders hold texts as QString, whose reading of UTF-8 drops a byte order
        // mark at the start.
        if (out.starts_with(kByteOrderMark))
            out.remove_prefix(kByteOrderMark.size());
        return true;
    }

    bool integer(size_t k, std::optional<std::int64_t> &out) const
    {
        out.reset();
        if (isNull(k))
            return true;
        if (values[k].type() != dom::element_type::INT64)
            return false; // a real number, or an integer past 64 signed bits
        std::int64_t v = 0;
        if (values[k].get_int64().get(v) != simdjson::SUCCESS)
            return false;
        out = v;
        return true;
    }

    bool textOnly(size_t k) const
    {
        std::string_view ignored;
        return text(k, ignored);
    }
};

bool readOptions(dom::element value)
{
    dom::array options;
    if (value.get_array().get(options) != simdjson::SUCCESS)
        return false;
    static constexpr std::array<std::string_view, 3> kNames{"op", "ex", "title"};
    for (const dom::element option : options) {
        Keys<3> keys;
        if (!keys.read(option, kNames) || !keys.textOnly(0) || !keys.textOnly(1) || !keys.textOnly(2))
            return false;
    }
    return true;
}

// A question list as AweModel reads it; "data" may hold anything.
bool readQuestions(dom::element value)
{
    dom::array questions;
    if (value.get_array().get(questions) != simdjson::SUCCESS)
        return false;
    enum { opts, id, tp, title, unit, range, count };
    static constexpr std::array<std::string_view, count> kNames{"opts", "id", "tp", "title", "unit", "range"};
    for (const dom::element question : questions) {
        Keys<count> keys;
        if (!keys.read(question, kNames))
            return false;
        if (!keys.isNull(opts) && !readOptions(keys.values[opts]))
            return false;
        std::optional<std::int64_t> kind;
        if (!keys.textOnly(id) || !keys.integer(tp, kind) || !keys.textOnly(title) || !keys.textOnly(unit) ||
            !keys.textOnly(range))
            return false;
    }
    return true;
}

bool readUser(dom::element value, DueFields &out)
{
    enum { uid, qid, acct, nick, ship, gender, birth, name, idtp, idno, addr, count };
    static constexpr std::array<std::string_view, count> kNames{"uid",   "qid",  "acct", "nick", "ship", "gender",
                                                                "birth", "name", "idtp", "idno", "addr"};
    Keys<count> keys;
    std::optional<std::int64_t> ignored;
    return keys.read(value, kNames) && keys.integer(uid, ignored) && keys.textOnly(qid) && keys.text(acct, out.acct) &&
           keys.text(nick, out.nick) && keys.text(ship, out.ship) && keys.integer(gender, out.gender) &&
           keys.integer(birth, out.birth) && keys.text(name, out.name) && keys.integer(idtp, ignored) &&
           keys.text(idno, out.idno) && keys.text(addr, out.addr);
}

// Only texts simdjson and the strict parser agree on.
bool parse(dom::parser &parser, std::string_view text, dom::element &root)
{
    if (text.empty() || text.starts_with(kByteOrderMark) || hasSurrogateEscape(text))
        return false;
    return parser.parse(text.data(), text.size()).get(root) == simdjson::SUCCESS;
}

// The strict JSON-object test of addresses passes at once for a text that is one pair of braces,
// from its first byte to its last, with at most two more levels of braces inside (braces counted
// wherever they stand, as that test counts them). Anything else is left to that test.
bool oneObject(std::string_view text)
{
    if (text.empty() || text.front() != '{')
        return false;
    std::vector<int> open; // the height of each open brace's contents
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            open.push_back(1);
        } else if (text[i] == '}' && !open.empty()) {
            const int height = open.back();
            open.pop_back();
            if (open.empty())
                return i + 1 == text.size() && height <= 3;
            open.back() = std::max(open.back(), height + 1);
        }
    }
    return false;
}

class SimdReader final : public RequFastReader {
public:
    SimdReader()
    {
        // Larger texts make the parsers grow, keeping the depth. Without memory for them every
        // text is declined.
        m_ready = m_due.allocate(4096, kMaxDepth) == simdjson::SUCCESS &&
                  m_addr.allocate(1024, kMaxDepth) == simdjson::SUCCESS;
    }

    bool readDue(std::string_view text, DueFields &out) override
    {
        dom::element root;
        if (!m_ready || !parse(m_due, text, root))
            return false;
        enum { user, lib, count };
        static constexpr std::array<std::string_view, count> kNames{"user", "lib"};
        Keys<count> keys;
        if (!keys.read(root, kNames))
            return false;
        out = DueFields{};
        if (!keys.isNull(user) && !readUser(keys.values[user], out))
            return false;
        return keys.isNull(lib) || readQuestions(keys.values[lib]);
    }

    bool readAddr(std::string_view text, AddrFields &out) override
    {
        dom::element root;
        if (!m_ready || !oneObject(text) || !parse(m_addr, text, root))
            return false;
        static constexpr std::array<std::string_view, 4> kNames{"user", "mobile", "city", "road"};
        Keys<4> keys;
        return keys.read(root, kNames) && keys.text(0, out.user) && keys.text(1, out.mobile) &&
               keys.text(2, out.city) && keys.text(3, out.road);
    }

private:
    dom::parser m_due;
    dom::parser m_addr;
    bool m_ready = false;
};

class SimdLibrary final : public RequFastLibrary {
public:
    RequFastReader *newReader() override { return new SimdReader; }
};

} // namespace

extern "C" __attribute__((visibility("default"))) void *qel_json_library()
{
    static SimdLibrary library;
    return static_cast<RequFastLibrary *>(&library);
}
