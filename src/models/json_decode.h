#pragma once

// Strict reading of the JSON records carried in protocol text fields. A decode either gives the
// whole record or an error text for the caller to show; it never throws and never gives half a
// record.

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

using OrderedJson = nlohmann::ordered_json;

struct DecodeError {
    QString message;
};

// The outcome of a decode: the record, or why there is none.
template <class T>
class Decoded {
public:
    Decoded(T value) : m_value(std::move(value)) {}
    Decoded(DecodeError error) : m_error(std::move(error.message)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    const T &operator*() const & { return *m_value; }
    const T *operator->() const { return &*m_value; }
    const QString &error() const { return m_error; }

private:
    std::optional<T> m_value;
    QString m_error;
};

namespace json_decode {

// Arrays and objects nested deeper than this are refused before parsing.
inline constexpr int kMaxDepth = 64;

// The deepest nesting of arrays and objects in the text, brackets inside strings not counted.
int nestingDepth(std::string_view text);

// Parses UTF-8 JSON text: a syntax error, invalid UTF-8 or nesting deeper than kMaxDepth fails.
Decoded<OrderedJson> parse(std::string_view text);

// Compact text of a value; invalid UTF-8 in strings (which decoded values cannot hold) would be
// replaced, so writing never fails.
std::string dump(const OrderedJson &value);

// Where a value sits in the document, for error texts ("$[2].awes[0].tp"). Lives on the stack of
// the reader; the text is built only when a read fails.
class Path {
public:
    Path() = default;
    Path child(const char *key) const { return Path(this, key, -1); }
    Path child(size_t index) const { return Path(this, nullptr, qint64(index)); }
    QString text() const;

private:
    Path(const Path *parent, const char *key, qint64 index) : m_parent(parent), m_key(key), m_index(index) {}
    const Path *m_parent = nullptr;
    const char *m_key = nullptr;
    qint64 m_index = -1;
};

// Thrown by the readers below and caught by every public decoder; never leaves a decoder.
struct Failure {
    QString message;
};

[[noreturn]] void fail(const Path &path, const QString &what);
QString typeName(const OrderedJson &value);

// The value under key, or nullptr when the key is absent or null.
const OrderedJson *member(const OrderedJson &object, const char *key);

// Readers of one key of an object. A key that is absent or null gives nothing; a value of another
// type fails.
std::optional<QString> optText(const OrderedJson &object, const char *key, const Path &path);
std::optional<qint64> optInt(const OrderedJson &object, const char *key, const Path &path);
std::optional<bool> optBool(const OrderedJson &object, const char *key, const Path &path);

void requireObject(const OrderedJson &value, const Path &path);
void requireArray(const OrderedJson &value, const Path &path);

// Runs a reader, turning a Failure (or any other exception) into a DecodeError.
template <class T, class Read>
Decoded<T> guard(Read &&read)
{
    try {
        return Decoded<T>(read());
    } catch (const Failure &failure) {
        return DecodeError{failure.message};
    } catch (const std::exception &e) {
        return DecodeError{QString::fromUtf8(e.what())};
    }
}

// Parses text and reads the top-level value with read(value, rootPath).
template <class T, class Read>
Decoded<T> decodeText(std::string_view text, Read &&read)
{
    auto parsed = parse(text);
    if (!parsed)
        return DecodeError{parsed.error()};
    return guard<T>([&] { return read(*parsed, Path()); });
}

} // namespace json_decode

// The JSON-object test of the personal records: an object in braces, nested at most three levels
// deep, with only white space around it, found at the start of any line (the test matches line by
// line). Braces inside strings count like any other.
bool isJson(const QString &text);
