#pragma once

#include <QString>

// Stored text quoted in a label, a message or a tooltip. Records may hold texts of any length,
// and laying out a text costs time with its length, so a screen quotes at most a few hundred
// characters of one: the text itself when it is short enough, else its beginning and "…".
namespace TextQuote {

// Characters (UTF-16 units) of a stored text a label or message shows at most.
inline constexpr qsizetype kLimit = 300;

// text when it has at most limit characters; else its first limit characters (a surrogate pair is
// not cut in two) followed by "…".
QString quote(const QString &text, qsizetype limit = kLimit);

// Whether quote() would cut the text.
inline bool isCut(const QString &text, qsizetype limit = kLimit)
{
    return text.size() > limit;
}

} // namespace TextQuote
