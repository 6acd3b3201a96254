/*
 * Parses JSON text into an ordered tree after refusing a byte order mark and excessive nesting,
 * then offers typed readers that throw a Failure carrying the value's path, which guard turns into
 * an error text. Path nodes form a chain on the reader's stack, each pointing at its parent, so
 * the location string is built only when a read fails. isJson stands apart: it pairs braces and
 * looks line by line for a shallow object alone on its line.
 */
#include "models/json_decode.h"

#include <QStringList>

#include <algorithm>
#include <limits>
#include <vector>

namespace json_decode {

int nestingDepth(std::string_view text)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash skips the next byte, so an escaped quote, as in "a\"]", does not end the
            // string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            deepest = std::max(deepest, ++depth);
            break;
        case ']':
        case '}':
            // A stray closing bracket never drives the depth below zero; for example "]][" still
            // reports depth 1.
            depth = std::max(0, depth - 1);
            break;
        default:
            break;
        }
    }
    return deepest;
}

Decoded<OrderedJson> parse(std::string_view text)
{
    // JSON text has no byte order mark; the records are written without one.
    if (text.starts_with("\xEF\xBB\xBF"))
        return DecodeError{QStringLiteral("not valid JSON (at byte 1)")};
    // Checked before parsing, so text such as 65 nested arrays is refused without being handed to
    // the parser.
    if (nestingDepth(text) > kMaxDepth)
        return DecodeError{QStringLiteral("JSON nested deeper than %1 levels").arg(kMaxDepth)};
    try {
        return OrderedJson::parse(text);
    } catch (const OrderedJson::parse_error &e) {
        return DecodeError{QStringLiteral("not valid JSON (at byte %1)").arg(qulonglong(e.byte))};
    } catch (const std::exception &e) {
        // Any other exception from the parser becomes an error too, its message cut to 120
        // characters so the shown text stays short.
        return DecodeError{QStringLiteral("not valid JSON (%1)").arg(QString::fromUtf8(e.what()).left(120))};
    }
}

std::string dump(const OrderedJson &value)
{
    return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

QString Path::text() const
{
    QStringList parts;
    // Walks from this node up to the root, which has neither key nor index and ends the loop;
    // prepending restores root-first order, so root.child("awes").child(0).child("tp") gives
    // "$.awes[0].tp".
    for (const Path *p = this; p && (p->m_key || p->m_index >= 0); p = p->m_parent)
        parts.prepend(p->m_key ? QStringLiteral(".") + QString::fromUtf8(p->m_key)
                               : QStringLiteral("[%1]").arg(p->m_index));
    return QStringLiteral("$") + parts.join(QString());
}

void fail(const Path &path, const QString &what)
{
    throw Failure{path.text() + QStringLiteral(": ") + what};
}

QString typeName(const OrderedJson &value)
{
    switch (value.type()) {
    case OrderedJson::value_t::null:
        return QStringLiteral("null");
    case OrderedJson::value_t::boolean:
        return QStringLiteral("a boolean");
    case OrderedJson::value_t::number_integer:
    case OrderedJson::value_t::number_unsigned:
        return QStringLiteral("an integer");
    case OrderedJson::value_t::number_float:
        return QStringLiteral("a real number");
    case OrderedJson::value_t::string:
        return QStringLiteral("a text");
    case OrderedJson::value_t::array:
        return QStringLiteral("an array");
    case OrderedJson::value_t::object:
        return QStringLiteral("an object");
    default:
        return QStringLiteral("an unknown value");
    }
}

const OrderedJson *member(const OrderedJson &object, const char *key)
{
    const auto it = object.find(key);
    // A null value counts as absent, so every opt reader returns nothing for {"uid": null}.
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

namespace {

[[noreturn]] void wrongType(const OrderedJson &value, const Path &path, const char *expected)
{
    fail(path, QStringLiteral("expected %1, found %2").arg(QString::fromUtf8(expected), typeName(value)));
}

} // namespace

std::optional<QString> optText(const OrderedJson &object, const char *key, const Path &path)
{
    const OrderedJson *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongType(*value, path.child(key), "a text");
    return QString::fromStdString(value->get_ref<const std::string &>());
}

std::optional<qint64> optInt(const OrderedJson &object, const char *key, const Path &path)
{
    const OrderedJson *value = member(object, key);
    if (!value)
        return std::nullopt;
    // Unsigned values above the qint64 maximum, such as 9223372036854775808, fail rather than
    // wrapping to a negative number.
    if (value->is_number_unsigned()) {
        const auto u = value->get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max()))
            fail(path.child(key), QStringLiteral("integer out of range"));
        return qint64(u);
    }
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    // Real numbers such as 3.0 fail here even when whole, since only the two integer types are
    // accepted; wrongType never returns, so no return follows.
    wrongType(*value, path.child(key), "an integer");
}

std::optional<bool> optBool(const OrderedJson &object, const char *key, const Path &path)
{
    const OrderedJson *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        wrongType(*value, path.child(key), "a boolean");
    return value->get<bool>();
}

void requireObject(const OrderedJson &value, const Path &path)
{
    if (!value.is_object())
        wrongType(value, path, "an object");
}

void requireArray(const OrderedJson &value, const Path &path)
{
    if (!value.is_array())
        wrongType(value, path, "an array");
}

} // namespace json_decode

namespace {

// White space and line ends as the JSON-object test knows them.
bool isSpace(char16_t c)
{
    switch (c) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

bool isLineEnd(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

} // namespace

bool isJson(const QString &text)
{
    const qsizetype n = text.size();
    const char16_t *s = reinterpret_cast<const char16_t *>(text.utf16());

    // Pair every opening brace with its closing one and note how deep the braces inside it go
    // (1 for a pair with none inside).
    std::vector<qsizetype> closing(size_t(n), -1);
    std::vector<int> height(size_t(n), 0);
    struct Open {
        qsizetype at;
        int height;
    };
    std::vector<Open> open;
    // An unmatched closing brace is ignored, and an unmatched opening one keeps closing -1 so it
    // never qualifies; in "{ {} }" the outer brace gets height 2 and the inner one 1.
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] == u'{') {
            open.push_back({i, 1});
        } else if (s[i] == u'}' && !open.empty()) {
            const Open done = open.back();
            open.pop_back();
            closing[size_t(done.at)] = i;
            height[size_t(done.at)] = done.height;
            if (!open.empty())
                open.back().height = std::max(open.back().height, done.height + 1);
        }
    }

    // Try every line start; white space runs across lines, so each start past the end of the
    // previous run is tried once.
    qsizetype scanned = -1;
    for (qsizetype lineStart = 0; lineStart <= n;) {
        if (lineStart > scanned) {
            qsizetype i = lineStart;
            while (i < n && isSpace(s[i]))
                ++i;
            scanned = i;
            // Only a brace at the first non-space character of a line qualifies, and only with a
            // match at most three levels deep; "x {}" fails because its line starts with x.
            if (i < n && s[i] == u'{' && closing[size_t(i)] >= 0 && height[size_t(i)] <= 3) {
                qsizetype k = closing[size_t(i)] + 1;
                bool lineEnds = false;
                // After the closing brace only white space may follow up to a line end, and the
                // loop stops just past the first line end; "{"a":1}  \nrest" matches, "{"a":1} x"
                // does not.
                while (k < n && isSpace(s[k]) && !lineEnds) {
                    lineEnds = isLineEnd(s[k]);
                    ++k;
                }
                if (lineEnds || k == n)
                    return true;
            }
        }
        qsizetype next = lineStart;
        while (next < n && !isLineEnd(s[next]))
            ++next;
        if (next >= n)
            break;
        lineStart = next + 1;
    }
    return false;
}
