/*
 * Configures a TextField from InputOptions. It builds the look, with a border only for the
 * textBorder kind, then sets the hint, the read-only state, the initial text and the prefix and
 * suffix controls at 30. Last, it connects the optional callbacks to the field's signals.
 */
#include "controls/input_widget.h"

InputWidget::InputWidget(const QString &hint, Options o, QWidget *parent)
    : TextField(o.maxLines, o.minLines, parent), m_type(o.type)
{
    TextFieldLook look;
    look.textSize = o.textSize;
    look.textWeight = 500;
    look.textColor = ColorRole::secondary;
    look.hintColor = ColorRole::secondary;
    look.hintOpacity = 0.5;
    look.padding = o.padding;
    if (o.type == InputWidgetType::textBorder) {
        look.borderColor = ColorRole::surfaceVariant;
        look.borderWidth = 1;
        look.radius = 5;
    }
    setLook(look);
    setPlaceholder(hint);
    setReadOnly(o.readOnly);
    // The text is set before onChanged is connected, so the initial value never reaches that
    // callback.
    setText(o.text);
    if (o.prefix)
        setPrefix(o.prefix, 30);
    if (o.suffix)
        setSuffix(o.suffix, 30);
    if (o.onSubmitted)
        connect(this, &TextField::submitted, this, o.onSubmitted);
    if (o.onChanged)
        connect(this, &TextField::textChanged, this, o.onChanged);
}
