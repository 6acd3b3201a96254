#include "backend.h"

#include "log.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/reflection.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace devserver {

std::string trimmed(std::string_view text)
{
    const char *ws = " \t\r\n";
    const size_t b = text.find_first_not_of(ws);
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
    if (length <= limit.max)
        return {};
    return std::string(limit.label) + "(" + limit.field + ")最多" + std::to_string(limit.max) +
           (limit.bytes ? "字节" : "个字");
}

namespace {

// The longest prefix of text that is at most max bytes and ends on a character boundary.
std::string utf8Prefix(const std::string &text, size_t max)
{
    if (text.size() <= max)
        return text;
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

bool looksLikeJson(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string::npos && (text[first] == '[' || text[first] == '{');
}

} // namespace

bool fitAnswer(google::protobuf::Message &answer, size_t budget)
{
    using namespace google::protobuf;
    size_t total = answer.ByteSizeLong();
    if (total <= budget)
        return false;
    const FieldDescriptor *data = answer.GetDescriptor()->FindFieldByNumber(3);
    if (!data || !data->is_repeated())
        return false;
    const Reflection *reflection = answer.GetReflection();
    const int rows = reflection->FieldSize(answer, data);
    if (data->type() == FieldDescriptor::TYPE_MESSAGE) {
        struct Text {
            Message *row;
            const FieldDescriptor *field;
            size_t size;
        };
        for (int round = 0; round < 4 && total > budget; ++round) {
            std::vector<Text> texts;
            for (int i = 0; i < rows; ++i) {
                Message *row = reflection->MutableRepeatedMessage(&answer, data, i);
                const Descriptor *d = row->GetDescriptor();
                for (int f = 0; f < d->field_count(); ++f) {
                    const FieldDescriptor *field = d->field(f);
                    if (field->type() == FieldDescriptor::TYPE_STRING && !field->is_repeated())
                        texts.push_back(
                            {row, field, row->GetReflection()->GetStringReference(*row, field, nullptr).size()});
                }
            }
            // The level above which every text is cut, so that the cuts together take off the excess.
            std::sort(texts.begin(), texts.end(), [](const Text &a, const Text &b) { return a.size > b.size; });
            const size_t excess = total - budget + budget / 16;
            size_t level = 0, removed = 0;
            for (size_t k = 0; k < texts.size(); ++k) {
                const size_t next = k + 1 < texts.size() ? texts[k + 1].size : 0;
                // Cutting the first k+1 texts down to `next` removes this much.
                const size_t atNext = removed + (texts[k].size - next) * (k + 1);
                if (atNext >= excess) {
                    level = texts[k].size - (excess - removed + k) / (k + 1);
                    break;
                }
                removed = atNext;
            }
            for (const Text &t : texts) {
                if (t.size <= level)
                    break;
                const Reflection *r = t.row->GetReflection();
                const std::string &value = r->GetStringReference(*t.row, t.field, nullptr);
                r->SetString(t.row, t.field, looksLikeJson(value) ? std::string() : utf8Prefix(value, level));
            }
            total = answer.ByteSizeLong();
        }
    }
    // Rows so many that even their shortest texts do not fit: the last ones go.
    while (total > budget && reflection->FieldSize(answer, data) > 0) {
        reflection->RemoveLast(&answer, data);
        total = answer.ByteSizeLong();
    }
    Log::line("answer of " + std::to_string(rows) + " rows cut to fit " + std::to_string(budget) + " bytes");
    return true;
}

Paging paging(int64_t page, int64_t pageSize, int64_t fallback, int64_t maxSize)
{
    Paging p;
    p.limit = pageSize <= 0 ? fallback : std::min(pageSize, maxSize);
    const int64_t n = std::clamp<int64_t>(page, 1, 1000000);
    p.offset = (n - 1) * p.limit;
    return p;
}

} // namespace devserver
