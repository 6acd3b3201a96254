/*
 * Builds a single-line TextField in one fixed outlined look, fills it from the options and hands
 * it to FormField as its field. The options' rule is installed afterwards, and the first show
 * optionally moves the focus into the editor.
 */
#include "controls/text_form_widget.h"

#include "controls/themed_icon.h"

#include <QTimer>

namespace {

TextField *makeField(const QString &hint, const TextFormWidget::Options &o)
{
    auto *field = new TextField(1);
    TextFieldLook look;
    look.textSize = 16;
    look.textWeight = 500;
    look.textColor = ColorRole::secondary;
    look.hintWeight = 300;
    look.hintColor = ColorRole::secondary;
    look.hintOpacity = 0.5;
    look.borderColor = ColorRole::surfaceVariant;
    look.borderWidth = 1;
    look.radius = 5;
    look.padding = QMargins(16, 10, 16, 10);
    field->setLook(look);
    field->setPlaceholder(hint);
    field->setObscured(o.obscureText);
    field->setReadOnly(o.readOnly);
    // Sets the text after the obscured and read-only states; setText skips typing filters.
    field->setText(o.text);
    if (!o.prefixIcon.isEmpty())
        field->setPrefix(themedIcon(o.prefixIcon, 20, ColorRole::secondary), 30);
    return field;
}

} // namespace

TextFormWidget::TextFormWidget(const QString &hint, Options options, QWidget *parent)
    : FormField(makeField(hint, options), parent), m_obscured(options.obscureText), m_autofocus(options.autofocus)
{
    // options is taken by value, so its rule can be moved out.
    setRule(std::move(options.validator));
}

void TextFormWidget::showEvent(QShowEvent *event)
{
    FormField::showEvent(event);
    // m_focusedOnce limits autofocus to the first show, so later shows leave the focus alone.
    if (m_autofocus && !m_focusedOnce) {
        m_focusedOnce = true;
        // The zero-delay call waits until the show has finished. With the field as context, the
        // call is dropped if the field is destroyed first.
        QTimer::singleShot(0, field(), [f = field()] { f->focusEditor(); });
    }
}
