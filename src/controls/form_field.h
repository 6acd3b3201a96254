#pragma once

#include "controls/text_field.h"
#include "utils/validator.h"

#include <QWidget>

#include <initializer_list>

class TextWidget;

// A text field with a rule: validate() shows the rule's message under the field. Once a message is
// shown, the rule runs again on every edit, so the message goes as soon as the text is right.
class FormField : public QWidget {
    Q_OBJECT
public:
    explicit FormField(TextField *field, QWidget *parent = nullptr);

    TextField *field() const { return m_field; }
    TextWidget *errorLabel() const { return m_error; }

    QString text() const { return m_field->text(); }
    void setText(const QString &text) { m_field->setText(text); }
    void setRule(FieldRule rule) { m_rule = std::move(rule); }
    // Runs the rule; false, with the message shown, when the text fails it.
    bool validate();
    QString errorText() const;
    void clearError();

    // Validates every field (each shows its own message); true when all pass.
    static bool validateAll(std::initializer_list<FormField *> fields);

signals:
    void textChanged(const QString &text);
    void submitted(const QString &text);

private:
    TextField *m_field;
    TextWidget *m_error;
    FieldRule m_rule;
    bool m_showing = false;
};
