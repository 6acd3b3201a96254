/*
 * Keeps a shortened copy of the given text (TextQuote) and works out its lines on demand:
 * paintEvent, isCut and heightForWidth each go through wrapped, and the first two also pass
 * through linesFor at the current width. sizeHint gives the unwrapped width with one line per
 * paragraph; heightForWidth gives the wrapped height when soft wrap is on. An empty text hides the
 * widget itself. A tooltip with the whole kept text appears only when the text was shortened or is
 * drawn cut.
 */
#include "controls/text_widget.h"

#include "ui/app_theme.h"
#include "utils/text_quote.h"

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QFontMetrics>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

TextWidget::TextWidget(const QString &text, QWidget *parent) : TextWidget(text, 14, 400, {}, parent) {}

TextWidget::TextWidget(const QString &text, int size, int weight, ThemeColor color, QWidget *parent)
    : QWidget(parent), m_size(size), m_weight(weight), m_color(color)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(&AppTheme::instance(), &AppTheme::changed, this, qOverload<>(&QWidget::update));
    setText(text);
}

TextWidget *TextWidget::button(const QString &text, ThemeColor color, int size, int weight, QWidget *parent)
{
    // An unset colour becomes the secondary colour.
    return new TextWidget(text, size, weight, color.orElse(ColorRole::secondary), parent);
}

void TextWidget::setText(const QString &given)
{
    const QString text = TextQuote::quote(given);
    const bool changed = text != m_text;
    m_text = text;
    // m_quoted reports cutting by TextQuote even when the drawn lines fit.
    m_quoted = TextQuote::isCut(given);
    setAccessibleName(text);
    if (text.isEmpty()) {
        // Hidden, so that a layout gives it neither room nor spacing.
        if (!(isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide))) {
            hide();
            m_hiddenWhileEmpty = true;
        }
    } else if (m_hiddenWhileEmpty) {
        m_hiddenWhileEmpty = false;
        if (parentWidget())
            show();
        else
            setAttribute(Qt::WA_WState_ExplicitShowHide, false); // shown with its future parent
    }
    if (changed)
        relayout();
}

TextWidget *TextWidget::setTextSize(int pixels)
{
    m_size = pixels;
    relayout();
    return this;
}

TextWidget *TextWidget::setWeight(int weight)
{
    m_weight = weight;
    relayout();
    return this;
}

TextWidget *TextWidget::setColor(ThemeColor color)
{
    // Colour and alignment do not change the size, so a repaint is enough; the other setters also
    // update the geometry.
    m_color = color;
    update();
    return this;
}

TextWidget *TextWidget::setMaxLines(int lines)
{
    m_maxLines = qMax(0, lines);
    relayout();
    return this;
}

TextWidget *TextWidget::setSoftWrap(bool wrap)
{
    m_softWrap = wrap;
    relayout();
    return this;
}

TextWidget *TextWidget::setOverflow(TextOverflow overflow)
{
    m_overflow = overflow;
    relayout();
    return this;
}

TextWidget *TextWidget::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
    return this;
}

QColor TextWidget::effectiveColor() const
{
    // An unset colour draws in onSurface.
    return m_color.orElse(ColorRole::onSurface).resolve();
}

QFont TextWidget::textFont() const
{
    return AppTextStyles::font(m_size, m_weight);
}

void TextWidget::relayout()
{
    updateGeometry();
    update();
}

int TextWidget::naturalWidth() const
{
    const QFontMetricsF fm(textFont());
    qreal widest = 0;
    for (const QString &paragraph : m_text.split(QLatin1Char('\n')))
        widest = qMax(widest, fm.horizontalAdvance(paragraph));
    // Rounded up so a fractional advance is not clipped: 120.3 gives 121.
    return int(std::ceil(widest));
}

namespace {

// The lines of text wrapped at width, stopping once more than maxLines are made (0: no limit).
QStringList wrapped(const QString &text, const QFont &font, int width, int maxLines, bool softWrap)
{
    QStringList lines;
    // True only once lines exceed maxLines, so one extra line is kept. linesFor uses it to tell
    // that text was left out: with maxLines 2 and three paragraphs, three lines come back.
    const auto full = [&] { return maxLines > 0 && lines.size() > maxLines; };
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        if (full())
            break;
        // Empty paragraphs, no wrapping or no width give the paragraph as one line.
        if (!softWrap || paragraph.isEmpty() || width <= 0) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid() && !full(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // Drops trailing spaces from a wrapped line, always keeping at least one character.
            while (part.size() > 1 && part.back().isSpace())
                part.chop(1);
            lines << part;
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace

QStringList TextWidget::linesFor(const QString &text, const QFont &font, int width, int maxLines, bool softWrap,
                                 TextOverflow overflow, bool *cut)
{
    bool anyCut = false;
    QStringList lines;
    if (!text.isEmpty()) {
        lines = wrapped(text, font, width, maxLines, softWrap);
        // Example: maxLines 2 and three wrapped lines keeps two. With ellipsis, the second line
        // loses characters until it plus "…" fits the width.
        const bool truncated = maxLines > 0 && lines.size() > maxLines;
        if (truncated)
            lines = lines.mid(0, maxLines);
        anyCut = truncated;
        // A width of 0 skips all width checks, so nothing counts as cut for being too wide.
        if (width > 0) {
            const QFontMetrics fm(font);
            static const QString kEllipsis = QStringLiteral("…");
            for (int i = 0; i < lines.size(); ++i) {
                const bool last = i == lines.size() - 1;
                if (overflow == TextOverflow::ellipsis && last && truncated) {
                    QString line = lines[i];
                    while (!line.isEmpty() && fm.horizontalAdvance(line + kEllipsis) > width)
                        line.chop(1);
                    lines[i] = line + kEllipsis;
                } else if (fm.horizontalAdvance(lines[i]) > width) {
                    anyCut = true;
                    if (overflow == TextOverflow::ellipsis)
                        lines[i] = fm.elidedText(lines[i], Qt::ElideRight, width);
                }
            }
        }
    }
    if (cut)
        *cut = anyCut;
    return lines;
}

QStringList TextWidget::visibleLines(int width) const
{
    return linesFor(m_text, textFont(), width, m_maxLines, m_softWrap, m_overflow);
}

bool TextWidget::isCut() const
{
    bool cut = false;
    // Measured at the current width, so the answer changes as the widget resizes.
    linesFor(m_text, textFont(), width(), m_maxLines, m_softWrap, m_overflow, &cut);
    return m_quoted || cut;
}

QSize TextWidget::sizeHint() const
{
    if (m_text.isEmpty())
        return {0, 0};
    const QFontMetrics fm(textFont());
    // Counts paragraphs, not wrapped lines; heightForWidth gives the wrapped height.
    int paragraphs = int(m_text.count(QLatin1Char('\n'))) + 1;
    if (m_maxLines > 0)
        paragraphs = qMin(paragraphs, m_maxLines);
    return {naturalWidth(), paragraphs * fm.lineSpacing()};
}

QSize TextWidget::minimumSizeHint() const
{
    if (m_text.isEmpty())
        return {0, 0};
    const QSize natural = sizeHint();
    // Wrapped text may narrow to a few characters; its height then comes from heightForWidth, so the
    // least height is one line (not the height at the least width, which would hold every layout tall).
    if (m_softWrap)
        return {qMin(natural.width(), 4 * m_size), QFontMetrics(textFont()).lineSpacing()};
    // Elided text may shrink to two character sizes: size 14 allows 28 pixels.
    if (m_overflow == TextOverflow::ellipsis)
        return {qMin(natural.width(), 2 * m_size), natural.height()};
    return natural;
}

bool TextWidget::hasHeightForWidth() const
{
    return m_softWrap && !m_text.isEmpty();
}

int TextWidget::heightForWidth(int width) const
{
    if (m_text.isEmpty())
        return 0;
    // wrapped may return one line past maxLines, so the count is capped again.
    int lines = int(wrapped(m_text, textFont(), width, m_maxLines, m_softWrap).size());
    if (m_maxLines > 0)
        lines = qMin(lines, m_maxLines);
    return lines * QFontMetrics(textFont()).lineSpacing();
}

bool TextWidget::event(QEvent *event)
{
    // A tooltip set by the owner takes precedence. Returning true consumes the event, so the
    // parent shows no tooltip of its own.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && isCut()) {
        // What a cut text holds (as much as a label quotes), wrapped as rich text wraps; a text
        // shown whole leaves the tooltip to its parent.
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
                           Qt::convertFromPlainText(m_text, Qt::WhiteSpaceNormal), this);
        return true;
    }
    return QWidget::event(event);
}

void TextWidget::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(textFont());
    p.setPen(effectiveColor());
    const QFontMetrics fm(textFont());
    const QStringList lines = visibleLines(width());
    const int lineHeight = fm.lineSpacing();
    const int total = int(lines.size()) * lineHeight;
    int y = 0;
    // With more lines than fit, y goes negative for centred text, and both edges are cut.
    if (m_alignment & Qt::AlignVCenter)
        y = (height() - total) / 2;
    else if (m_alignment & Qt::AlignBottom)
        y = height() - total;
    const int horizontal = int(m_alignment & Qt::AlignHorizontal_Mask);
    for (const QString &line : lines) {
        // Each line gets its own rectangle one line spacing tall, drawn as a single line.
        p.drawText(QRect(0, y, width(), lineHeight), horizontal | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += lineHeight;
    }
}

void TextWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // drawText places left and right alignment according to the layout direction, so a change of
    // direction needs a repaint.
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
}
