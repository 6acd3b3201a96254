/*
 * Shortens a text to a limit plus "…", stepping back one unit rather than splitting a surrogate
 * pair; a negative limit leaves only "…".
 */
#include "utils/text_quote.h"

namespace TextQuote {

QString quote(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype keep = qMax<qsizetype>(0, limit);
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}

} // namespace TextQuote
