#pragma once

#include "controls/theme_color.h"

#include <QString>
#include <QWidget>

enum class TextOverflow {
    clip,     // cut at the edge
    ellipsis, // the last line shown ends in "…"
};

// A text in the console's font: size and weight in pixels and CSS weights, a theme colour, wrapping,
// a line limit and an overflow rule. An empty text draws nothing and takes no space in a layout.
// A text longer than a few hundred characters keeps its beginning only (TextQuote), so a label that
// shows stored text costs the same whatever the record holds; a text cut short or elided shows
// what it holds in a tooltip, unless the owner set one.
class TextWidget : public QWidget {
    Q_OBJECT
public:
    explicit TextWidget(const QString &text = {}, QWidget *parent = nullptr);
    TextWidget(const QString &text, int size, int weight = 400, ThemeColor color = {}, QWidget *parent = nullptr);

    // The label of a text button: 14 pixels, weight 500, the secondary colour unless given.
    static TextWidget *button(const QString &text, ThemeColor color = {}, int size = 14, int weight = 500,
                              QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    // Setters answer the widget, so a text can be set up in one expression.
    TextWidget *setTextSize(int pixels);
    TextWidget *setWeight(int weight);
    TextWidget *setColor(ThemeColor color);
    TextWidget *setMaxLines(int lines); // 0: no limit
    TextWidget *setSoftWrap(bool wrap);
    TextWidget *setOverflow(TextOverflow overflow);
    TextWidget *setAlignment(Qt::Alignment alignment);

    int textSize() const { return m_size; }
    int weight() const { return m_weight; }
    int maxLines() const { return m_maxLines; }
    bool softWrap() const { return m_softWrap; }
    TextOverflow overflow() const { return m_overflow; }
    Qt::Alignment alignment() const { return m_alignment; }
    QColor effectiveColor() const;
    QFont textFont() const;

    // The lines as drawn at the given width, after wrapping, the line limit and the overflow rule.
    QStringList visibleLines(int width) const;
    // Whether the text was cut to its beginning or is drawn cut at the widget's width.
    bool isCut() const;

    // The lines of text drawn in font at width: paragraphs wrapped when softWrap, at most maxLines
    // (0: no limit), the last shown line ending in "…" when lines are left out and lines wider than
    // width elided, with the ellipsis rule; *cut (when given) tells whether anything was left out.
    // Only the lines shown are laid out. Item delegates draw their texts the same way.
    static QStringList linesFor(const QString &text, const QFont &font, int width, int maxLines, bool softWrap,
                                TextOverflow overflow, bool *cut = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();
    int naturalWidth() const;

    QString m_text;
    int m_size = 14;
    int m_weight = 400;
    ThemeColor m_color;
    int m_maxLines = 0;
    bool m_softWrap = true;
    TextOverflow m_overflow = TextOverflow::clip;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_hiddenWhileEmpty = false;
    bool m_quoted = false; // the text given was longer than what is kept
};
