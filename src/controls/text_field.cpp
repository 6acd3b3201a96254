/*
 * Wraps either a QLineEdit (maxLines 1) or a QPlainTextEdit, picked once in the constructor; every
 * accessor branches on which of the two pointers is set. Typing goes through filterTyping. For the
 * line editor this happens beforehand, through a validator that rewrites or refuses the input. For
 * the plain editor it happens afterwards, in onPlainChanged, which puts back the last accepted
 * text. fitLines makes the plain editor's height follow its laid-out line count, and runs after
 * text changes, look changes and viewport resizes. applyLook turns the TextFieldLook into the
 * editor's font, palette and margins, while paintEvent draws the box behind them.
 */
#include "controls/text_field.h"

#include "ui/app_theme.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QValidator>

namespace {

// Hands what the user types to TextField::filterTyping.
class TypingValidator final : public QValidator {
public:
    TypingValidator(QLineEdit *edit, std::function<std::optional<QString>(const QString &, const QString &)> filter)
        : QValidator(edit), m_edit(edit), m_filter(std::move(filter))
    {
    }

    State validate(QString &input, int &pos) const override
    {
        // current is the editor's text before the edit and proposed is the candidate, matching
        // what onPlainChanged passes for the plain editor.
        const std::optional<QString> result = m_filter(m_edit->text(), input);
        // Invalid makes QLineEdit drop the keystroke and keep its text.
        if (!result)
            return Invalid;
        if (*result != input) {
            // The cursor moves back by the units removed. Example: "ab1c" with the cursor at 4 and
            // only letters allowed gives "abc"; 1 unit was removed, so the cursor lands at 3,
            // clamped into the new text.
            const qsizetype removed = input.size() - result->size();
            pos = int(qBound<qsizetype>(0, pos - removed, result->size()));
            input = *result;
        }
        return Acceptable;
    }

private:
    QLineEdit *m_edit;
    std::function<std::optional<QString>(const QString &, const QString &)> m_filter;
};

// The prefix of text holding count grapheme clusters. Example: count 2 on "abc" stops at boundary
// 2 and gives "ab"; count 0 gives the empty prefix. When the boundaries run out first, the
// negative position keeps the whole text.
QString leftCharacters(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (seen < count && finder.toNextBoundary() != -1)
        ++seen;
    return text.left(finder.position() < 0 ? text.size() : finder.position());
}

// A space at least minWidth wide with the control in its middle.
QWidget *spaceAround(QWidget *control, int minWidth)
{
    // The layout takes ownership of control, so deleting the returned space also deletes the
    // control.
    auto *space = new QWidget;
    auto *row = new QHBoxLayout(space);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(control, 0, Qt::AlignCenter);
    space->setMinimumWidth(minWidth);
    return space;
}

} // namespace

// A negative maxLines becomes 0 (unlimited plain editor), and minLines is at least 1.
TextField::TextField(int maxLines, int minLines, QWidget *parent)
    : QWidget(parent), m_maxLines(qMax(0, maxLines)), m_minLines(qMax(1, minLines)), m_row(new QHBoxLayout(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_row->setSpacing(8);
    if (m_maxLines == 1) {
        m_line = new QLineEdit(this);
        m_line->setFrame(false);
        // The lambda reads m_allowed and m_maxLength on each keystroke, so later
        // setAllowedCharacters or setMaxLength calls take effect without a new validator.
        m_line->setValidator(new TypingValidator(m_line, [this](const QString &current, const QString &proposed) {
            return filterTyping(current, proposed, m_allowed, m_maxLength);
        }));
        connect(m_line, &QLineEdit::textChanged, this, &TextField::textChanged);
        connect(m_line, &QLineEdit::returnPressed, this, [this] { emit submitted(m_line->text()); });
        // Focus changes on the editor repaint the box (see eventFilter); for the plain editor, the
        // viewport's resizes also refit its height.
        m_line->installEventFilter(this);
        m_row->addWidget(m_line, 1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        m_plain = new QPlainTextEdit(this);
        m_plain->setFrameShape(QFrame::NoFrame);
        m_plain->setTabChangesFocus(true);
        m_plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_plain->document()->setDocumentMargin(0);
        connect(m_plain, &QPlainTextEdit::textChanged, this, &TextField::onPlainChanged);
        m_plain->installEventFilter(this);
        m_plain->viewport()->installEventFilter(this);
        m_row->addWidget(m_plain, 1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Focusing the TextField itself moves the focus into the editor.
    setFocusProxy(editor());
    applyLook();
    connect(&AppTheme::instance(), &AppTheme::changed, this, &TextField::applyLook);
}

QWidget *TextField::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_plain);
}

QString TextField::text() const
{
    return m_line ? m_line->text() : m_plain->toPlainText();
}

// Equal text returns early, so it emits no textChanged. Program text skips filterTyping, so it may
// break the length or character rules.
void TextField::setText(const QString &text)
{
    if (text == this->text())
        return;
    if (m_line) {
        // The line editor's own textChanged connection emits the signal.
        m_line->setText(text);
        return;
    }
    // The flag makes onPlainChanged ignore this change. Updating m_lastPlain keeps later filtering
    // measured against the new text, and the signal is emitted here by hand.
    m_settingPlain = true;
    m_plain->setPlainText(text);
    m_settingPlain = false;
    m_lastPlain = text;
    fitLines();
    emit textChanged(text);
}

QString TextField::placeholder() const
{
    return m_line ? m_line->placeholderText() : m_plain->placeholderText();
}

void TextField::setPlaceholder(const QString &hint)
{
    if (m_line)
        m_line->setPlaceholderText(hint);
    else
        m_plain->setPlaceholderText(hint);
}

void TextField::setReadOnly(bool readOnly)
{
    if (m_line)
        m_line->setReadOnly(readOnly);
    else
        m_plain->setReadOnly(readOnly);
}

bool TextField::isReadOnly() const
{
    return m_line ? m_line->isReadOnly() : m_plain->isReadOnly();
}

void TextField::setObscured(bool obscured)
{
    // The plain editor has no echo mode, so this has no effect there.
    if (m_line)
        m_line->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setMaxLength(int characters)
{
    // Negative values mean no limit. The limit applies only to typing.
    m_maxLength = qMax(0, characters);
}

void TextField::setAllowedCharacters(const QRegularExpression &oneCharacter)
{
    m_allowed = oneCharacter;
}

void TextField::setLook(const TextFieldLook &look)
{
    m_look = look;
    applyLook();
}

void TextField::setPrefix(QWidget *prefix, int minWidth)
{
    // Deleting the old wrapper also deletes the control it holds. A null prefix just removes it.
    delete m_prefix;
    m_prefix = prefix ? spaceAround(prefix, minWidth) : nullptr;
    if (m_prefix)
        m_row->insertWidget(0, m_prefix, 0, Qt::AlignVCenter);
}

void TextField::setSuffix(QWidget *suffix, int minWidth)
{
    delete m_suffix;
    m_suffix = suffix ? spaceAround(suffix, minWidth) : nullptr;
    if (m_suffix)
        m_row->addWidget(m_suffix, 0, Qt::AlignVCenter);
}

void TextField::focusEditor()
{
    editor()->setFocus(Qt::OtherFocusReason);
}

bool TextField::editorHasFocus() const
{
    return editor()->hasFocus();
}

int TextField::characterCount(const QString &text)
{
    // Counts the boundaries after the start, one per cluster: "e" plus a combining accent counts
    // 1.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

std::optional<QString> TextField::filterTyping(const QString &current, const QString &proposed,
                                               const QRegularExpression &allowed, int maxLength)
{
    QString out = proposed;
    // An invalid or empty pattern skips filtering. Anchoring makes "[0-9]" match only a whole
    // one-unit string, so "12a3" becomes "123". Each UTF-16 unit is tested on its own.
    if (allowed.isValid() && !allowed.pattern().isEmpty()) {
        const QRegularExpression one(QRegularExpression::anchoredPattern(allowed.pattern()), allowed.patternOptions());
        out.clear();
        for (const QChar c : proposed)
            if (one.match(QString(c)).hasMatch())
                out.append(c);
    }
    // Example with limit 4: current "abc" pasted to "abcdef" (6) is cut to "abcd". Current "abcd"
    // typed to "abcde" is refused with nullopt. A program-set "abcdefg" (7) shortened to "abcdef"
    // (6) passes whole.
    if (maxLength > 0) {
        const int count = characterCount(out);
        if (count > maxLength) {
            if (count < characterCount(current))
                return out; // deleting from a text that was set longer than the limit
            if (characterCount(current) >= maxLength)
                return std::nullopt;
            out = leftCharacters(out, maxLength);
        }
    }
    return out;
}

void TextField::onPlainChanged()
{
    if (m_settingPlain)
        return;
    const QString now = m_plain->toPlainText();
    const std::optional<QString> result = filterTyping(m_lastPlain, now, m_allowed, m_maxLength);
    // A refused edit falls back to the last accepted text, which is then written back below.
    const QString accepted = result ? *result : m_lastPlain;
    if (accepted != now) {
        QTextCursor cursor = m_plain->textCursor();
        // As in the validator, the cursor moves back by the size difference, clamped into the
        // accepted text.
        const int pos = int(qBound<qsizetype>(0, cursor.position() - (now.size() - accepted.size()), accepted.size()));
        m_settingPlain = true;
        // setPlainText resets the cursor, so the saved position is applied afterwards; the flag
        // stops this rewrite from being filtered again.
        m_plain->setPlainText(accepted);
        m_settingPlain = false;
        cursor = m_plain->textCursor();
        cursor.setPosition(pos);
        m_plain->setTextCursor(cursor);
    }
    fitLines();
    // A refused or unchanged edit emits nothing.
    if (accepted != m_lastPlain) {
        m_lastPlain = accepted;
        emit textChanged(accepted);
    }
}

void TextField::fitLines()
{
    if (!m_plain)
        return;
    int lines = 0;
    // Counts visual lines: each block adds its wrapped line count, at least 1, or 1 when not laid
    // out. Example: three blocks with the second wrapped twice gives 4. With minLines 2 it stays
    // 4, maxLines 3 lowers it to 3, and the height becomes 3 line spacings plus 4.
    for (QTextBlock b = m_plain->document()->begin(); b.isValid(); b = b.next())
        lines += b.layout() ? qMax(1, b.layout()->lineCount()) : 1;
    lines = qMax(lines, m_minLines);
    if (m_maxLines > 0)
        lines = qMin(lines, m_maxLines);
    const int lineHeight = QFontMetrics(m_plain->font()).lineSpacing();
    m_plain->setFixedHeight(lines * lineHeight + 4);
    // Unlimited fields grow with their text and never scroll; limited ones scroll once the text
    // passes the limit.
    m_plain->setVerticalScrollBarPolicy(m_maxLines > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TextField::applyLook()
{
    const TextFieldLook &l = m_look;
    // Reserves the larger of the two widths, so a thicker focus border does not shift the text.
    // Example: padding 16,10 with widths 1 and 2 gives margins 18,12. Nothing is reserved without
    // a border colour.
    const int border = l.borderColor.isSet() ? qMax(l.borderWidth, l.focusBorderWidth) : 0;
    m_row->setContentsMargins(l.padding + QMargins(border, border, border, border));
    QWidget *e = editor();
    // Removes the editor's own frame and background so the box drawn in paintEvent shows through.
    e->setStyleSheet(QStringLiteral("QLineEdit, QPlainTextEdit { border: none; background: transparent; padding: 0; "
                                    "margin: 0; }"));
    e->setFont(AppTextStyles::font(l.textSize, l.textWeight));
    QPalette pal = e->palette();
    const QColor text = l.textColor.resolve();
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::PlaceholderText, l.hintColor.resolve(l.hintOpacity));
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Highlight, AppColors::primary());
    pal.setColor(QPalette::HighlightedText, AppColors::onPrimary());
    e->setPalette(pal);
    if (m_line) {
        m_line->setAlignment(l.alignment);
    } else {
        QTextOption option = m_plain->document()->defaultTextOption();
        option.setAlignment(l.alignment);
        m_plain->document()->setDefaultTextOption(option);
        fitLines();
    }
    updateGeometry();
    update();
}

void TextField::paintEvent(QPaintEvent *)
{
    const TextFieldLook &l = m_look;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = editorHasFocus();
    QColor border = l.borderColor.resolve();
    int width = l.borderWidth;
    if (focused && l.focusBorderColor.isSet())
        border = l.focusBorderColor.resolve();
    if (focused && l.focusBorderWidth > 0)
        width = l.focusBorderWidth;
    // Shrinking by half the pen width keeps the stroke inside the widget: width 2 insets by 1. An
    // invalid resolved colour skips the stroke, and an invalid fill skips the fill.
    const qreal inset = border.isValid() ? width / 2.0 : 0;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), l.radius, l.radius);
    const QColor fill = l.fill.resolve();
    if (fill.isValid())
        p.fillPath(shape, fill);
    if (border.isValid() && width > 0) {
        p.setPen(QPen(border, width));
        p.drawPath(shape);
    }
}

bool TextField::eventFilter(QObject *watched, QEvent *event)
{
    // Focus events on the editor or its viewport repaint the box so the border switches to the
    // focus style. The filter never consumes an event.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    if (m_plain && watched == m_plain->viewport() && event->type() == QEvent::Resize)
        fitLines();
    return QWidget::eventFilter(watched, event);
}
