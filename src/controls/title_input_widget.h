#pragma once

#include "controls/form_field.h"

#include <functional>

class TitleWidget;
class TextWidget;

struct TitleInputOptions {
    QString text = {};
    QString hint = {};
    QString note = {};
    int maxLines = 1;
    FieldRule validator = {};
    std::function<void(const QString &)> onChanged = {};
    bool obscureText = false;
    bool numeric = false;
    int maxLength = 0;
    bool readOnly = false;
};

// A titled input: the title right-aligned in a box of titleWidth (15 pixels, weight 500), a gap of 7,
// an outlined field of inputWidth (black line 1 wide, radius 4, filled, text 15 pixels in the
// secondary colour), and after a gap of 7 an optional note. A numeric field takes only "0"-"9" and
// "." and aligns right; otherwise a maximum length above 0 stops typing there.
class TitleInputWidget : public QWidget {
    Q_OBJECT
public:
    using Options = TitleInputOptions;

    TitleInputWidget(const QString &title, int titleWidth, int inputWidth, Options options = {},
                     QWidget *parent = nullptr);

    QString text() const { return m_field->text(); }
    void setText(const QString &text) { m_field->setText(text); }
    bool validate() { return m_field->validate(); }
    FormField *formField() const { return m_field; }
    TextField *field() const { return m_field->field(); }
    TitleWidget *title() const { return m_title; }
    TextWidget *note() const { return m_note; }

signals:
    void textChanged(const QString &text);

private:
    TitleWidget *m_title;
    FormField *m_field;
    TextWidget *m_note;
};
