#pragma once

#include <QString>

#include <optional>

// The kinds of Markdown toolbar action, in toolbar order.
enum class MarkdownType { bold, italic, strikethrough, link, title, list, code, blockquote, separator, image };

// The key of a kind: "bold", "italic", "strikethrough", "link", "title", "list", "code", "blockquote",
// "separator", "image".
QString markdownTypeKey(MarkdownType type);

// What applying a kind to a text gives: the new whole text, the length of the inserted piece, and how
// many characters the cursor steps back when nothing was selected (to land between the markers).
struct ResultMarkdown {
    QString data;
    int cursorIndex = 0;
    int replaceCursorIndex = 0;
};

class FormatMarkdown {
public:
    // Wraps text[min(from, to), max(from, to)) in the syntax of type. selectedText stands for that
    // piece in links and images (the dialog's text field); link is the address of links and images
    // (the piece itself when none is given). titleSize is the number of "#" of a title.
    static ResultMarkdown convertToMarkdown(MarkdownType type, const QString &data, int fromIndex, int toIndex,
                                            std::optional<QString> link = std::nullopt,
                                            std::optional<QString> selectedText = std::nullopt, int titleSize = 1);
};
