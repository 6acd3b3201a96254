#pragma once

#include <QString>

#include <functional>

// Checks a field's text: the message to show under the field, or the empty text when it passes.
using FieldRule = std::function<QString(const QString &text)>;

// The rules the forms share.
class Validator {
public:
    // A whole e-mail address: word groups joined by "-", "+" or ".", "@", then a domain.
    static bool isEmail(const QString &text);
    // 9 to 16 characters of a phone number: an optional "+", an area code in optional brackets,
    // then digits, blanks, "-", "." or "/".
    static bool isPhone(const QString &text);
    // Not empty, at least min characters, at most max characters; the first failing rule's message.
    static FieldRule valRequired(int max, int min = 3);
    static QString checkRequired(const QString &text, int max, int min = 3);
};
