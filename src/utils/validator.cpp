/*
 * Holds the form checks the pages share. It has regular-expression tests for e-mail addresses and
 * phone numbers. It also has a length rule that returns a translated message, and a factory that
 * wraps that rule in a FieldRule closure.
 */
#include "utils/validator.h"

#include "i18n/translation.h"

#include <QRegularExpression>

namespace {

// Anchored at both ends of the whole text: "$" alone would also accept a text ending in a line feed.
bool matchesWhole(const QRegularExpression &re, const QString &text)
{
    return re.match(text).hasMatch();
}

} // namespace

bool Validator::isEmail(const QString &text)
{
    // The pattern is compiled once per process; anchoredPattern wraps it so a match must span the
    // whole text.
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(\w+([-+.]\w+)*@\w+([-.]\w+)*.\w+([-.]\w+)*)")));
    return matchesWhole(re, text);
}

bool Validator::isPhone(const QString &text)
{
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral(R"([+]*[(]{0,1}[0-9]{1,4}[)]{0,1}[-\s./0-9]*)")));
    // The length bounds are checked first: "12345678" has only 8 characters and fails even though
    // the pattern accepts it.
    return text.size() >= 9 && text.size() <= 16 && matchesWhole(re, text);
}

QString Validator::checkRequired(const QString &text, int max, int min)
{
    // Emptiness is tested first, so an empty text gets the required message even when min is 0.
    if (text.isEmpty())
        return trText(QStringLiteral("validator_required"));
    if (text.size() < min)
        return trText(QStringLiteral("validator_min"), {{QStringLiteral("size"), QString::number(min)}});
    if (text.size() > max)
        return trText(QStringLiteral("validator_max"), {{QStringLiteral("size"), QString::number(max)}});
    return {};
}

FieldRule Validator::valRequired(int max, int min)
{
    // max and min are captured by value, so the rule stays valid after this call returns.
    return [max, min](const QString &text) { return checkRequired(text, max, min); };
}
