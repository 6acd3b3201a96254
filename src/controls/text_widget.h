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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();
    QStringList wrappedLines(int width, bool *truncated) const;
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
};
