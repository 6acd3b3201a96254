/*
 * Stacks the field over an error label indented 12. validate runs the rule, shows its message and
 * sets m_showing when there is one; the textChanged connection reads m_showing so that the rule
 * runs on each edit only after a failure, and clearError turns that off again.
 */
#include "controls/form_field.h"

#include "controls/text_widget.h"

#include <QVBoxLayout>

FormField::FormField(TextField *field, QWidget *parent)
    : QWidget(parent), m_field(field), m_error(new TextWidget(QString(), 12, 400, ColorRole::error))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_field);
    m_error->setObjectName(QStringLiteral("field_error"));
    auto *errorRow = new QHBoxLayout;
    errorRow->setContentsMargins(12, 0, 0, 0);
    errorRow->addWidget(m_error, 1);
    column->addLayout(errorRow);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_field, &TextField::textChanged, this, [this](const QString &text) {
        if (m_showing)
            validate();
        emit textChanged(text);
    });
    connect(m_field, &TextField::submitted, this, &FormField::submitted);
}

bool FormField::validate()
{
    // No rule counts as a pass: the message is empty.
    const QString message = m_rule ? m_rule(m_field->text()) : QString();
    m_showing = !message.isEmpty();
    m_error->setText(message);
    return message.isEmpty();
}

QString FormField::errorText() const
{
    return m_error->text();
}

void FormField::clearError()
{
    m_showing = false;
    m_error->setText(QString());
}

bool FormField::validateAll(std::initializer_list<FormField *> fields)
{
    bool all = true;
    for (FormField *f : fields)
        all = f->validate() && all;
    return all;
}
