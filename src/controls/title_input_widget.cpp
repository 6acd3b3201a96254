/*
 * Lays out a title, a FormField around a styled TextField, and a note in one top-aligned row with
 * a stretch after them. The options pick the field's text, hint, character filter or length limit,
 * obscuring, read-only state, validation rule and an optional change callback. Text changes from
 * the FormField are re-emitted as this widget's textChanged.
 */
#include "controls/title_input_widget.h"

#include "controls/text_widget.h"
#include "controls/title_widget.h"

#include <QHBoxLayout>

namespace {
constexpr int kGap = 7;
}

TitleInputWidget::TitleInputWidget(const QString &title, int titleWidth, int inputWidth, Options o, QWidget *parent)
    : QWidget(parent)
{
    auto *editor = new TextField(o.maxLines);
    TextFieldLook look;
    look.textSize = 15;
    look.textColor = ColorRole::secondary;
    look.hintColor = ColorRole::outline;
    look.borderColor = Qt::black;
    look.borderWidth = 1;
    look.radius = 4;
    look.focusBorderColor = ColorRole::primary;
    look.focusBorderWidth = 2;
    look.fill = ThemeColor(ColorRole::onSurface, 0.05);
    look.padding = QMargins(10, 7, 10, 7);
    // Numeric mode filters characters and ignores maxLength, since the length limit is only set in
    // the else branch.
    if (o.numeric) {
        look.alignment = Qt::AlignRight;
        editor->setAllowedCharacters(QRegularExpression(QStringLiteral("[0-9.]")));
    } else if (o.maxLength > 0) {
        editor->setMaxLength(o.maxLength);
    }
    editor->setLook(look);
    editor->setPlaceholder(o.hint);
    editor->setObscured(o.obscureText);
    editor->setReadOnly(o.readOnly);
    editor->setText(o.text);

    m_field = new FormField(editor);
    // The options arrive by value, so the validator is moved out of this copy.
    m_field->setRule(std::move(o.validator));
    m_field->setFixedWidth(inputWidth);
    m_title = new TitleWidget(title, titleWidth);
    // The title and the note take the editor's preferred height, so all three boxes share the same
    // top edge and height.
    m_title->setFixedSize(titleWidth, editor->sizeHint().height());
    m_note = new TextWidget(o.note, 15, 400);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGap);
    row->addWidget(m_title, 0, Qt::AlignTop);
    row->addWidget(m_field, 0, Qt::AlignTop);
    row->addWidget(m_note, 0, Qt::AlignTop);
    row->addStretch();
    m_note->setFixedHeight(editor->sizeHint().height());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    connect(m_field, &FormField::textChanged, this, &TitleInputWidget::textChanged);
    // Connected after the re-emitting connection, so it runs after textChanged's own listeners on
    // each change.
    if (o.onChanged)
        connect(m_field, &FormField::textChanged, this, o.onChanged);
}
