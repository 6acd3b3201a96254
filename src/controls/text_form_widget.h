#pragma once

#include "controls/form_field.h"

struct TextFormOptions {
    QString prefixIcon = {}; // a Material icon name; empty: none
    FieldRule validator = {};
    bool autofocus = false;
    bool obscureText = false; // kept as given; nothing toggles it
    bool readOnly = false;
    QString text = {};
};

// The outlined field of the sign-in and password screens: a prefix icon in a space at least 30 wide,
// the hint in 16-pixel light text and the text in 16-pixel medium text, both in the secondary colour
// (the hint at half opacity), inner spacing 16 across and 10 down, a transparent fill and the same
// border in every state (radius 5, the surface-variant colour). The rule's message shows under it.
class TextFormWidget : public FormField {
    Q_OBJECT
public:
    using Options = TextFormOptions;

    TextFormWidget(const QString &hint, Options options = {}, QWidget *parent = nullptr);

    bool isObscured() const { return m_obscured; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_obscured;
    bool m_autofocus;
    bool m_focusedOnce = false;
};
