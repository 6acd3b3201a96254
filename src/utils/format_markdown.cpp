/*
 * Turns a selected span of text into Markdown for one toolbar kind and splices the result back
 * into the whole text. It also gives each kind a fixed text key. convertToMarkdown orders and
 * clamps the two indices, builds the replacement piece for the kind, and reports the piece's
 * length plus how far the cursor should step back.
 */
#include "utils/format_markdown.h"

#include <QStringList>

#include <algorithm>

QString markdownTypeKey(MarkdownType type)
{
    // Each enumerator returns its own key; the trailing empty string is reached only by a value
    // outside the enum.
    switch (type) {
    case MarkdownType::bold:
        return QStringLiteral("bold");
    case MarkdownType::italic:
        return QStringLiteral("italic");
    case MarkdownType::strikethrough:
        return QStringLiteral("strikethrough");
    case MarkdownType::link:
        return QStringLiteral("link");
    case MarkdownType::title:
        return QStringLiteral("title");
    case MarkdownType::list:
        return QStringLiteral("list");
    case MarkdownType::code:
        return QStringLiteral("code");
    case MarkdownType::blockquote:
        return QStringLiteral("blockquote");
    case MarkdownType::separator:
        return QStringLiteral("separator");
    case MarkdownType::image:
        return QStringLiteral("image");
    }
    return {};
}

namespace {

// Every line of piece with prefix before it, joined again by "\n".
QString prefixLines(const QString &piece, const QString &prefix)
{
    // An empty piece still splits into one empty line, so the result is the bare prefix, e.g. "* "
    // for a list with nothing selected.
    QStringList lines = piece.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line.prepend(prefix);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

ResultMarkdown FormatMarkdown::convertToMarkdown(MarkdownType type, const QString &data, int fromIndex, int toIndex,
                                                 std::optional<QString> link, std::optional<QString> selectedText,
                                                 int titleSize)
{
    // The indices may come in either order and out of range; both are clamped into [0, size], so
    // from 8 and to 3 on a 5-character text give start 3 and end 5.
    const int start = std::clamp(std::min(fromIndex, toIndex), 0, int(data.size()));
    const int end = std::clamp(std::max(fromIndex, toIndex), 0, int(data.size()));
    const QString piece = data.mid(start, end - start);
    // Without selectedText, links and images show the selected piece itself as their label.
    const QString sel = selectedText.value_or(piece);

    QString inserted;
    int stepBack = 0;
    switch (type) {
    case MarkdownType::bold:
        inserted = QStringLiteral("**") + piece + QStringLiteral("**");
        stepBack = 2;
        break;
    case MarkdownType::italic:
        inserted = QStringLiteral("_") + piece + QStringLiteral("_");
        stepBack = 1;
        break;
    case MarkdownType::strikethrough:
        inserted = QStringLiteral("~~") + piece + QStringLiteral("~~");
        stepBack = 2;
        break;
    case MarkdownType::link:
        // With neither link nor selectedText, the piece is both label and address: selecting "x"
        // gives "[x](x)".
        inserted = QStringLiteral("[") + sel + QStringLiteral("](") + link.value_or(sel) + QStringLiteral(")");
        break;
    case MarkdownType::title:
        // A negative titleSize writes no "#", leaving only the space before the piece; titleSize 2
        // on "A" gives "## A".
        inserted = QString(std::max(titleSize, 0), QLatin1Char('#')) + QStringLiteral(" ") + piece;
        break;
    case MarkdownType::list:
        inserted = prefixLines(piece, QStringLiteral("* "));
        break;
    case MarkdownType::code:
        inserted = QStringLiteral("```") + piece + QStringLiteral("```");
        stepBack = 3;
        break;
    case MarkdownType::blockquote:
        inserted = prefixLines(piece, QStringLiteral("> "));
        break;
    case MarkdownType::separator:
        inserted = QStringLiteral("\n------\n") + piece;
        break;
    case MarkdownType::image:
        inserted = QStringLiteral("![") + sel + QStringLiteral("](") + link.value_or(sel) + QStringLiteral(")");
        stepBack = 3;
        break;
    }
    ResultMarkdown result;
    result.data = data.left(start) + inserted + data.mid(end);
    // cursorIndex is a length counted from start, not a position in data: bold over "ab" inserts
    // "**ab**", so it is 6, and stepping back 2 lands just before the closing "**".
    result.cursorIndex = int(inserted.size());
    result.replaceCursorIndex = stepBack;
    return result;
}
