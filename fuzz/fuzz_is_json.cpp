// The JSON-object test against the regular expression it stands for. The two agree on ASCII
// text ((*ANYCRLF) lets a lone carriage return end a line, as in the expression's own dialect);
// the expression is only asked about short inputs, where its backtracking stays cheap.
#include "fuzz_check.h"
#include "models/json_decode.h"

#include <QRegularExpression>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool passes = isJson(text);
    const bool ascii = std::all_of(data, data + size, [](unsigned char c) { return c < 0x80; });
    if (!ascii || size > 512)
        return 0;
    static const QRegularExpression pattern(
        QStringLiteral(R"((*ANYCRLF)^[\s\n]*\{(?:[^{}]|\{(?:[^{}]|\{[^{}]*\})*\})*\}[\s\n]*$)"),
        QRegularExpression::MultilineOption);
    const auto match = pattern.match(text);
    if (match.hasMatch() != passes) {
        std::fprintf(stderr, "isJson says %d, the expression %d\n", passes, match.hasMatch());
        std::abort();
    }
    return 0;
}
