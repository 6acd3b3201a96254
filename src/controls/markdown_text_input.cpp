/*
 * Provides a Markdown editing box: a plain-text editor whose fixed height comes from maxLines,
 * with a sideways-scrolling toolbar of formatting buttons below it. The title button folds out
 * into a row of heading levels. Each action takes the last remembered selection, asks
 * FormatMarkdown::convertToMarkdown for the new text and writes back only the changed span as one
 * edit. Texts longer than kSlice are fed into the editor in slices across several event-loop
 * turns, with the editor read-only meanwhile and a generation counter that cancels any older load.
 * Changes are reported through the changed signal and the callback, held back until a load
 * finishes.
 */
#include "controls/markdown_text_input.h"

#include "controls/icon_widget.h"
#include "controls/surface_button.h"
#include "controls/text_widget.h"
#include "i18n/fixed_texts.h"
#include "ui/app_theme.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kToolbarHeight = 36;
constexpr int kRadius = 5;
constexpr int kBorder = 2;

// The blue-grey of the toolbar's icons and of the folded-out title row.
QColor blueGrey()
{
    // The shade is chosen by theme name; any theme not named "dark" gets the darker one.
    return AppTheme::current().name == QLatin1String("dark") ? QColor(0xFFB0BEC5u) : QColor(0xFF607D8Bu);
}

struct ActionLook {
    const char *icon;
    const char *tip;
};

// Returns the icon name and the tooltip key, which the caller passes through fixedText(). A type
// not listed in the switch gets two empty strings.
ActionLook lookOf(MarkdownType type)
{
    switch (type) {
    case MarkdownType::bold:
        return {"format_bold", "粗体 (Ctrl+B)"};
    case MarkdownType::italic:
        return {"format_italic", "斜体 (Ctrl+I)"};
    case MarkdownType::strikethrough:
        return {"format_strikethrough", "删除线"};
    case MarkdownType::link:
        return {"link", "链接 (Ctrl+K)"};
    case MarkdownType::title:
        return {"title", "标题"};
    case MarkdownType::list:
        return {"format_list_bulleted", "列表"};
    case MarkdownType::code:
        return {"code", "代码"};
    case MarkdownType::blockquote:
        return {"format_quote", "引用"};
    case MarkdownType::separator:
        return {"horizontal_rule", "分隔线"};
    case MarkdownType::image:
        return {"image", "图片"};
    }
    return {"", ""};
}

// Enter in a field moves the focus to the next one instead of closing the dialog.
class EnterMovesFocus final : public QObject {
public:
    EnterMovesFocus(QWidget *next, QObject *parent) : QObject(parent), m_next(next) {}
    // Return and Enter are swallowed even if the next field is gone, so from this field they never
    // reach the dialog's default button. Every other event goes on as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (m_next)
                    m_next->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_next;
};

} // namespace

// Object names by which the toolbar buttons can be found. Title and blockquote get fixed names
// instead of names built from their key.
QString MarkdownTextInput::buttonName(MarkdownType type)
{
    switch (type) {
    case MarkdownType::title:
        return QStringLiteral("H#_button");
    case MarkdownType::blockquote:
        return QStringLiteral("quote_button");
    default:
        return markdownTypeKey(type) + QStringLiteral("_button");
    }
}

MarkdownTextInput::MarkdownTextInput(Changed onChanged, Options options, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_options(std::move(options))
{
    setObjectName(QStringLiteral("markdown_input"));
    setLayoutDirection(m_options.direction);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    column->setSpacing(0);

    m_edit = new QPlainTextEdit;
    m_edit->setObjectName(QStringLiteral("markdown_edit"));
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setFont(AppTextStyles::font(m_options.textSize));
    m_edit->setTabChangesFocus(true);
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_edit->viewport()->setAutoFillBackground(false);
    m_edit->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    const QFontMetrics fm(m_edit->font());
    // The height fits exactly maxLines lines. With 5 lines of spacing 20 and a document margin of
    // 4: 5*20 + 8 + 2 = 110. A maxLines below 1 counts as 1.
    const int margins = int(2 * m_edit->document()->documentMargin()) + 2;
    m_edit->setFixedHeight(std::max(1, m_options.maxLines) * fm.lineSpacing() + margins);
    // A short initial value is set here, before textChanged is connected, so it is not reported. A
    // long one is loaded at the end of the constructor instead.
    if (m_options.initialValue.size() <= kSlice)
        m_edit->setPlainText(m_options.initialValue);
    column->addWidget(m_edit);
    column->addSpacing(1); // the underline

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("markdown_toolbar"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_toolbar = new QWidget;
    auto *row = new QHBoxLayout(m_toolbar);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(2);
    for (MarkdownType type : m_options.actions) {
        if (type == MarkdownType::title) {
            // The title action becomes two widgets in one place: the collapsed "H#" button, and
            // the hidden heading row that replaces it when opened.
            m_titleCollapsed =
                makeTextButton(QStringLiteral("H#"), 16, buttonName(type), [this] { setTitleRowOpen(true); });
            m_titleCollapsed->setToolTip(fixedText(lookOf(type).tip));
            row->addWidget(m_titleCollapsed);

            m_titleRow = new QWidget;
            m_titleRow->setObjectName(QStringLiteral("markdown_title_row"));
            m_titleRow->setAutoFillBackground(true);
            QPalette pal = m_titleRow->palette();
            pal.setColor(QPalette::Window, blueGrey());
            m_titleRow->setPalette(pal);
            auto *titles = new QHBoxLayout(m_titleRow);
            titles->setContentsMargins(2, 0, 2, 0);
            titles->setSpacing(0);
            auto *close = makeIconButton(QStringLiteral("close"), QStringLiteral("H#_close_button"), fixedText("关闭"),
                                         [this] { setTitleRowOpen(false); });
            // The first item in the button's row is the icon added by makeIconButton(). It is
            // recoloured white to stand on the blue-grey row.
            static_cast<IconWidget *>(close->row()->itemAt(0)->widget())->setColor(Qt::white);
            titles->addWidget(close);
            for (int n = 1; n <= 6; ++n) {
                // Heading n is labelled at size 16 - n (15 for H1 down to 10 for H6) and passes n
                // as the title size.
                auto *h = makeTextButton(QStringLiteral("H") + QString::number(n), 16 - n,
                                         QStringLiteral("H") + QString::number(n) + QStringLiteral("_button"),
                                         [this, n] { onTap(MarkdownType::title, std::nullopt, std::nullopt, n); });
                static_cast<TextWidget *>(h->row()->itemAt(0)->widget())->setColor(QColor(Qt::white));
                titles->addWidget(h);
            }
            m_titleRow->hide();
            row->addWidget(m_titleRow);
            continue;
        }
        const ActionLook look = lookOf(type);
        // Link and image need a text and an address first, so they go through the dialog. Every
        // other action formats at once.
        auto tap = [this, type] {
            if (type == MarkdownType::link || type == MarkdownType::image)
                openLinkDialog(type);
            else
                onTap(type);
        };
        row->addWidget(makeIconButton(QString::fromLatin1(look.icon), buttonName(type), fixedText(look.tip), tap));
    }
    for (QWidget *extra : std::as_const(m_options.extraButtons))
        row->addWidget(extra);
    row->addStretch(1);
    scroll->setWidget(m_toolbar);
    m_toolbar->setAutoFillBackground(false); // the light green below shows through
    // 36 high; a scroll bar, when the buttons do not fit, comes on top of that.
    scroll->setFixedHeight(kToolbarHeight);
    QScrollBar *sideways = scroll->horizontalScrollBar();
    // rangeChanged with max > 0 means the buttons are wider than the viewport. The area then grows
    // by the scroll bar's height so the bar does not cover the buttons.
    connect(sideways, &QScrollBar::rangeChanged, scroll, [scroll, sideways](int, int max) {
        scroll->setFixedHeight(kToolbarHeight + (max > 0 ? sideways->sizeHint().height() : 0));
    });
    column->addWidget(scroll);

    const auto shortcut = [this](QKeySequence keys, std::function<void()> run) {
        // As a WidgetShortcut, the keys act only while the editor has focus.
        auto *s = new QShortcut(keys, m_edit, nullptr, nullptr, Qt::WidgetShortcut);
        connect(s, &QShortcut::activated, this, std::move(run));
    };
    shortcut(QKeySequence::Bold, [this] { onTap(MarkdownType::bold); });
    shortcut(QKeySequence::Italic, [this] { onTap(MarkdownType::italic); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_K), [this] { openLinkDialog(MarkdownType::link); });

    // Text changes always go to notify(). Cursor and selection moves are always remembered, but
    // reported only when this code is not itself setting text. During a load, notify() returns
    // early.
    connect(m_edit, &QPlainTextEdit::textChanged, this, &MarkdownTextInput::notify);
    connect(m_edit, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        remember();
        if (!m_settingText)
            notify();
    });
    connect(m_edit, &QPlainTextEdit::selectionChanged, this, [this] {
        remember();
        if (!m_settingText)
            notify();
    });
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] {
        if (m_titleRow) {
            QPalette pal = m_titleRow->palette();
            pal.setColor(QPalette::Window, blueGrey());
            m_titleRow->setPalette(pal);
        }
        update();
    });
    // Remembered before any load starts, so m_selection begins at the editor's cursor.
    remember();
    // report is false, because the initial value is not a change. Loading it ends with loaded()
    // only.
    if (m_options.initialValue.size() > kSlice)
        startLoading(m_options.initialValue, false);
}

SurfaceButton *MarkdownTextInput::makeIconButton(const QString &icon, const QString &name, const QString &tip,
                                                 std::function<void()> tap)
{
    auto *b = new SurfaceButton;
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setRadius(4);
    b->setPadding(5, 5);
    b->setFocusPolicy(Qt::TabFocus); // a click leaves the focus (and the selection) in the box
    b->addContent(IconWidget::icon(icon, 22, blueGrey()));
    b->setOnTap(std::move(tap));
    return b;
}

SurfaceButton *MarkdownTextInput::makeTextButton(const QString &text, int size, const QString &name,
                                                 std::function<void()> tap)
{
    auto *b = new SurfaceButton;
    b->setObjectName(name);
    b->setText(text);
    b->setRadius(4);
    b->setPadding(6, 4);
    b->setFocusPolicy(Qt::TabFocus);
    auto *label = new TextWidget(text, size, 700, blueGrey());
    label->setSoftWrap(false);
    b->addContent(label);
    b->setMinimumHeight(32);
    b->setOnTap(std::move(tap));
    return b;
}

QString MarkdownTextInput::text() const
{
    // During a load the editor holds only part of the text, so the whole pending text is returned.
    return isLoading() ? m_loading : m_edit->toPlainText();
}

void MarkdownTextInput::setText(const QString &text)
{
    // An equal text does nothing: nothing is reported and the cursor stays where it is.
    if (text == this->text())
        return;
    if (text.size() > kSlice) {
        startLoading(text, true);
        return;
    }
    // Any load still running is cancelled before the short text replaces it. The cursor then moves
    // to the end with m_settingText set, so that move is not reported.
    stopLoading();
    m_settingText = true;
    m_edit->setPlainText(text);
    QTextCursor end = m_edit->textCursor();
    end.movePosition(QTextCursor::End);
    m_edit->setTextCursor(end);
    m_settingText = false;
    remember();
}

void MarkdownTextInput::setSelection(int base, int extent)
{
    const int length = int(m_edit->toPlainText().size());
    QTextCursor c = m_edit->textCursor();
    // Both ends are clamped: with 10 characters, (-3, 40) selects 0 to 10.
    c.setPosition(std::clamp(base, 0, length));
    c.setPosition(std::clamp(extent, 0, length), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(c);
    remember();
}

void MarkdownTextInput::remember()
{
    const QTextCursor c = m_edit->textCursor();
    m_selection = {c.anchor(), c.position()};
}

void MarkdownTextInput::startLoading(const QString &text, bool report)
{
    // The read-only state is saved only when no load is running. A load restarted midway therefore
    // does not save the forced read-only state as the one to restore.
    if (!isLoading())
        m_readOnlyBefore = m_edit->isReadOnly();
    m_loading = text;
    m_loaded = 0;
    m_reportLoaded = report;
    // The new generation makes any slice still queued from an earlier load return at once.
    const quint64 generation = ++m_loadGeneration;
    m_settingText = true;
    m_edit->document()->setUndoRedoEnabled(false); // nothing to undo into a half text
    // Clearing and going read-only happen with m_settingText set, so the cursor moves they cause
    // are not reported.
    m_edit->clear();
    m_edit->setReadOnly(true);
    m_settingText = false;
    loadSlice(generation);
}

void MarkdownTextInput::loadSlice(quint64 generation)
{
    if (generation != m_loadGeneration || !isLoading())
        return;
    qsizetype end = std::min(m_loading.size(), m_loaded + kSlice);
    // A pair of surrogates or a "\r\n" goes in whole, as one piece of text does.
    if (end < m_loading.size() && (m_loading.at(end - 1).isHighSurrogate() || m_loading.at(end - 1) == u'\r'))
        --end;
    m_settingText = true;
    QTextCursor tail(m_edit->document());
    tail.movePosition(QTextCursor::End);
    tail.insertText(m_loading.mid(m_loaded, end - m_loaded));
    m_settingText = false;
    m_loaded = end;
    // Each next slice runs on a zero timer, so events are handled between slices. The captured
    // generation ties the slice to this load.
    if (m_loaded < m_loading.size()) {
        QTimer::singleShot(0, this, [this, generation] { loadSlice(generation); });
        return;
    }
    // Read before stopLoading() ends the load, after which notify() is no longer held back.
    const bool report = m_reportLoaded;
    stopLoading();
    m_settingText = true;
    QTextCursor place = m_edit->textCursor();
    place.movePosition(QTextCursor::End);
    m_edit->setTextCursor(place);
    m_settingText = false;
    remember();
    if (report)
        notify();
    emit loaded();
}

void MarkdownTextInput::stopLoading()
{
    if (!isLoading())
        return;
    // The new generation stops queued slices. Undo and the saved read-only state are restored.
    ++m_loadGeneration;
    m_loading.clear();
    m_loaded = 0;
    m_edit->document()->setUndoRedoEnabled(true);
    m_edit->setReadOnly(m_readOnlyBefore);
}

void MarkdownTextInput::notify()
{
    if (isLoading())
        return; // reported once the whole text is in
    const QString current = m_edit->toPlainText();
    // The signal goes first, then the callback, both with the full current text.
    emit changed(current);
    if (m_onChanged)
        m_onChanged(current);
}

void MarkdownTextInput::onTap(MarkdownType type, std::optional<QString> link, std::optional<QString> selectedText,
                              int titleSize)
{
    if (isLoading())
        return;
    const QString current = m_edit->toPlainText();
    const int length = int(current.size());
    // The remembered selection may be older than the text, so it is clamped. Base 8 and extent 3
    // on a 5-character text give start 3, end 5.
    const int base = std::clamp(m_selection.base, 0, length);
    const int extent = std::clamp(m_selection.extent, 0, length);
    const int start = std::min(base, extent);
    const int end = std::max(base, extent);
    const QString selected = selectedText.value_or(current.mid(start, end - start));
    const ResultMarkdown result =
        FormatMarkdown::convertToMarkdown(type, current, start, end, std::move(link), selected, titleSize);

    // One edit of the document, so that Ctrl+Z takes it back.
    QTextCursor edit = m_edit->textCursor();
    edit.setPosition(start);
    edit.setPosition(end, QTextCursor::KeepAnchor);
    // Only the span from start, cursorIndex characters long, replaces the selection. The result's
    // text before start is taken as unchanged.
    edit.insertText(result.data.mid(start, result.cursorIndex));

    // The cursor is placed relative to base. Example with no selection: base 5, cursorIndex 4 and
    // replaceCursorIndex 2 put the cursor at 7.
    int cursor = base + result.cursorIndex;
    if (base == extent)
        cursor -= result.replaceCursorIndex;
    QTextCursor place = m_edit->textCursor();
    place.setPosition(std::clamp(cursor, 0, int(m_edit->toPlainText().size())));
    m_edit->setTextCursor(place);
    if (base == extent)
        m_edit->setFocus(Qt::OtherFocusReason);
}

QDialog *MarkdownTextInput::openLinkDialog(MarkdownType type)
{
    // Only one dialog at a time: while m_dialog still points to one, that dialog is returned.
    // During a load there is nothing to edit, so the result is null.
    if (m_dialog)
        return m_dialog;
    if (isLoading())
        return nullptr;
    const QString current = m_edit->toPlainText();
    const int start = std::clamp(std::min(m_selection.base, m_selection.extent), 0, int(current.size()));
    const int end = std::clamp(std::max(m_selection.base, m_selection.extent), 0, int(current.size()));

    auto *dialog = new QDialog(window());
    m_dialog = dialog;
    dialog->setObjectName(QStringLiteral("markdown_link_dialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(type == MarkdownType::image ? fixedText("插入图片") : fixedText("插入链接"));
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(6);
    auto *textLabel = new QLabel(QStringLiteral("Text"));
    // Prefilled with the selected span of the current text.
    auto *textField = new QLineEdit(current.mid(start, end - start));
    textField->setObjectName(QStringLiteral("markdown_link_text"));
    textField->setPlaceholderText(QStringLiteral("Example text"));
    textField->setMinimumWidth(320);
    auto *linkLabel = new QLabel(QStringLiteral("Link"));
    auto *linkField = new QLineEdit;
    linkField->setObjectName(QStringLiteral("markdown_link_url"));
    linkField->setPlaceholderText(QStringLiteral("https://www.example.com"));
    textLabel->setBuddy(textField);
    linkLabel->setBuddy(linkField);
    for (QWidget *w : {static_cast<QWidget *>(textLabel), static_cast<QWidget *>(textField),
                       static_cast<QWidget *>(linkLabel), static_cast<QWidget *>(linkField)})
        column->addWidget(w);
    auto *buttons = new QDialogButtonBox;
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancel->setObjectName(QStringLiteral("markdown_link_cancel"));
    ok->setObjectName(QStringLiteral("markdown_link_ok"));
    column->addSpacing(6);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    // Enter in the text field goes on to the link field; Enter there is OK (the default button).
    textField->installEventFilter(new EnterMovesFocus(linkField, textField));
    cancel->setAutoDefault(false);
    // OK is the default button, so Enter in the link field accepts. Cancel does not become the
    // default when it gets focus.
    ok->setDefault(true);
    QPointer<MarkdownTextInput> self(this);
    // The dialog is parented to the window, so self guards against this box being gone when OK is
    // pressed. The entered text and link then replace the selection through onTap().
    connect(dialog, &QDialog::accepted, this, [self, type, textField, linkField] {
        if (self)
            self->onTap(type, linkField->text(), textField->text());
    });
    // open() shows the dialog window-modal without blocking. With no selection the text is asked
    // for first; otherwise the selected text is already filled in and focus goes to the link.
    dialog->open();
    if (start == end)
        textField->setFocus();
    else
        linkField->setFocus();
    return dialog;
}

bool MarkdownTextInput::titleRowOpen() const
{
    // Uses isHidden() rather than isVisible(), so the answer holds even while this box itself is
    // not shown.
    return m_titleRow && !m_titleRow->isHidden();
}

void MarkdownTextInput::setTitleRowOpen(bool open)
{
    if (!m_titleRow)
        return;
    m_titleRow->setVisible(open);
    m_titleCollapsed->setVisible(!open);
}

void MarkdownTextInput::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half the 2-pixel border so the border stroke, drawn last, lies inside the widget.
    const QRectF box = QRectF(rect()).adjusted(kBorder / 2.0, kBorder / 2.0, -kBorder / 2.0, -kBorder / 2.0);
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    p.fillPath(shape, AppColors::background());

    // The toolbar: light green with rounded lower corners.
    const QWidget *toolbar = m_toolbar->parentWidget() ? m_toolbar->parentWidget()->parentWidget() : m_toolbar;
    const QRect bar(toolbar->mapTo(this, QPoint(0, 0)), toolbar->size());
    p.save();
    // Clipped to the rounded outline so the green area's lower corners follow the box's curve.
    p.setClipPath(shape);
    p.fillRect(bar, AppColors::lightGreen());
    p.restore();

    // The underline of the text box, in the secondary colour.
    const int lineY = m_edit->geometry().bottom() + 1;
    p.setPen(QPen(AppColors::secondary(), 1));
    p.drawLine(QPointF(box.left() + 1, lineY + 0.5), QPointF(box.right() - 1, lineY + 0.5));

    // The border is drawn last, over both fills.
    p.setPen(QPen(QColor(Qt::gray), kBorder));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}
