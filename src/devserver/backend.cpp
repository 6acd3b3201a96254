/*
 * Helpers shared by the request handlers: trimming and measuring request texts, checking JSON
 * fields, and turning byte counts into sizes staff read. The file also holds the size and row
 * bookkeeping that decides whether a list answer fits the message limit. ListAnswer feeds each row
 * to AnswerBudget::take, and once take says no, refusal() names the reason. paging and wholeOrPage
 * turn a request's page and page size into the limit and offset a statement uses.
 */
#include "backend.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/reflection.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace devserver {

std::string trimmed(std::string_view text)
{
    const char *ws = " \t\r\n";
    const size_t b = text.find_first_not_of(ws);
    // Text made only of whitespace gives an empty string.
    if (b == std::string_view::npos)
        return {};
    const size_t e = text.find_last_not_of(ws);
    return std::string(text.substr(b, e - b + 1));
}

size_t utf8Length(std::string_view text)
{
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

bool isJsonArrayOrEmpty(std::string_view text)
{
    if (text.empty())
        return true;
    // Parsed without exceptions: bad JSON gives a discarded value, which is neither an array nor
    // an object.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    return j.is_array();
}

bool isJsonObjectOrEmpty(std::string_view text)
{
    if (text.empty())
        return true;
    const auto j = nlohmann::json::parse(text, nullptr, false);
    return j.is_object();
}

std::vector<std::string> pictureFiles(std::string_view json)
{
    std::vector<std::string> out;
    const auto list = nlohmann::json::parse(json, nullptr, false);
    if (!list.is_array())
        return out;
    for (const auto &e : list)
        if (e.is_object() && e.contains("file") && e["file"].is_string())
            out.push_back(e["file"].get<std::string>());
    return out;
}

std::string overLimit(const TextLimit &limit, std::string_view text)
{
    const size_t length = limit.bytes ? text.size() : utf8Length(text);
    // A text of exactly max fits.
    if (length <= limit.max)
        return {};
    return std::string(limit.label) + "(" + limit.field + ")最多" + std::to_string(limit.max) +
           (limit.bytes ? "字节" : "个字");
}

std::string sizeText(size_t bytes)
{
    const char *unit = nullptr;
    double value = 0;
    if (bytes >= (1u << 20)) {
        unit = "MB";
        value = double(bytes) / double(1u << 20);
    } else if (bytes >= 1024) {
        unit = "KB";
        value = double(bytes) / 1024.0;
    } else {
        // Below 1024 bytes, the exact count is shown.
        return std::to_string(bytes) + "字节";
    }
    // One decimal, rounded up, so that a size just over a limit never reads as the limit.
    const double tenths = std::ceil(value * 10.0 - 1e-9);
    char text[32];
    if (std::fmod(tenths, 10.0) == 0)
        std::snprintf(text, sizeof text, "%.0f%s", tenths / 10.0, unit);
    else
        std::snprintf(text, sizeof text, "%.1f%s", tenths / 10.0, unit);
    return text;
}

std::string tooLargeMessage(size_t bytes, size_t limit)
{
    return "应答数据有" + sizeText(bytes) + ", 超过单次应答上限" + sizeText(limit);
}

namespace {

// The size of a varint: what a length prefix adds.
size_t varintSize(size_t value)
{
    size_t n = 1;
    // Seven bits per byte: 127 takes 1 byte and 300 takes 2.
    while (value >= 0x80) {
        value >>= 7;
        ++n;
    }
    return n;
}

int64_t idOf(const google::protobuf::Message &row)
{
    using google::protobuf::FieldDescriptor;
    const FieldDescriptor *id = row.GetDescriptor()->FindFieldByName("ID");
    // Gives 0 when the message has no singular int64 field named ID.
    return id && id->cpp_type() == FieldDescriptor::CPPTYPE_INT64 && !id->is_repeated()
               ? row.GetReflection()->GetInt64(row, id)
               : 0;
}

} // namespace

bool AnswerBudget::take(const google::protobuf::Message &row)
{
    // The row count rises before any check, so refusal() sees the row that broke the count.
    ++m_rows;
    const size_t bytes = row.ByteSizeLong();
    // Data is field 3: one byte of tag, the length, the record.
    const size_t encoded = 1 + varintSize(bytes) + bytes;
    m_rowBytes = bytes;
    // A list over maxRows is refused before its size matters; the row that trips this is the extra
    // one the statement asked for.
    if (m_rules.maxRows > 0 && m_rows > m_rules.maxRows)
        return false;
    if (m_used + encoded <= m_limit) {
        m_used += encoded;
        return true;
    }
    // A record is blamed alone when it is the first row or would not fit even on its own;
    // otherwise the total is blamed.
    m_oneTooLarge = m_rows == 1 || encoded > m_limit;
    m_rowId = idOf(row);
    return false;
}

std::string AnswerBudget::refusal() const
{
    // Checks run in take's order, so the row-count refusal wins over size.
    if (m_rules.maxRows > 0 && m_rows > m_rules.maxRows)
        return std::string(m_rules.subject) + "超过" + std::to_string(m_rules.maxRows) + "条" + m_rules.hint;
    if (m_oneTooLarge)
        return "记录(ID " + std::to_string(m_rowId) + ")有" + sizeText(m_rowBytes) + ", 超过单次应答上限" +
               sizeText(m_limit);
    return std::string(m_rules.subject) + "超过单次应答上限" + sizeText(m_limit) + m_rules.hint;
}

Paging paging(int64_t page, int64_t pageSize, int64_t fallback, int64_t maxSize)
{
    Paging p;
    // A missing size takes the fallback as given, while a sent size is capped at maxSize. Example:
    // page 3 with size 20 gives offset 40; page 0 or below reads as page 1.
    p.limit = pageSize <= 0 ? fallback : std::min(pageSize, maxSize);
    const int64_t n = std::clamp<int64_t>(page, 1, 1000000);
    p.offset = (n - 1) * p.limit;
    return p;
}

ListScope wholeOrPage(int64_t page, int64_t pageSize, int64_t maxRows, const char *subject)
{
    if (pageSize <= 0)
        return {Paging{maxRows + 1, 0}, ListRules{subject, "", maxRows}};
    // With a page size, maxRows is also the fallback size and the cap is at most 1000. kPageRules
    // has no row count, so only size can refuse a page.
    return {paging(page, pageSize, maxRows, std::min<int64_t>(maxRows, 1000)), kPageRules};
}

} // namespace devserver
