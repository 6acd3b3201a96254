/*
 * Formats doubles by a small decimal pattern. parse reduces the pattern to digit counts. pattern()
 * rounds the value to whole units of its last fraction digit, splits that digit string into
 * integer and fraction parts, trims and pads both, and inserts group separators. decimal() writes
 * the shortest text that reads back as the value, with a forced decimal place.
 */
#include "utils/number_format.h"

#include <QLocale>

#include <cmath>

namespace {

struct Pattern {
    int minInteger = 1;
    int grouping = 0; // 0: none
    int minFraction = 0;
    int maxFraction = 0;
};

Pattern parse(const QString &text)
{
    Pattern p;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString integer = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // Only "0"s count here: "#,##0.00" gives minInteger 1, grouping 3 (the characters after the
    // last comma), minFraction 2 and maxFraction 2.
    p.minInteger = std::max<int>(1, int(integer.count(QLatin1Char('0'))));
    const qsizetype comma = integer.lastIndexOf(QLatin1Char(','));
    if (comma >= 0)
        p.grouping = int(integer.size() - comma - 1);
    p.minFraction = int(fraction.count(QLatin1Char('0')));
    p.maxFraction = int(fraction.count(QLatin1Char('0')) + fraction.count(QLatin1Char('#')));
    return p;
}

} // namespace

QString NumberFormat::pattern(double value, const QString &text)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const Pattern p = parse(text);
    const bool negative = std::signbit(value) && value != 0;
    // Rounded to the fraction digits, half away from zero, in whole units of the last digit.
    const double scale = std::pow(10.0, p.maxFraction);
    const double units = std::round(std::fabs(value) * scale);
    QString digits = QString::number(units, 'f', 0);
    // Padding keeps at least one integer digit: 5 units with maxFraction 2 become "005", split
    // into "0" and "05".
    if (digits.size() <= p.maxFraction)
        digits = QString(p.maxFraction - digits.size() + 1, QLatin1Char('0')) + digits;
    QString integer = digits.left(digits.size() - p.maxFraction);
    QString fraction = digits.right(p.maxFraction);
    while (fraction.size() > p.minFraction && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    while (integer.size() > p.minInteger && integer.startsWith(QLatin1Char('0')))
        integer.remove(0, 1);
    if (integer.size() < p.minInteger)
        integer = QString(p.minInteger - integer.size(), QLatin1Char('0')) + integer;
    if (p.grouping > 0)
        for (qsizetype at = integer.size() - p.grouping; at > 0; at -= p.grouping)
            integer.insert(at, QLatin1Char(','));
    // The sign is dropped when the value rounds to zero: -0.001 with no fraction digits writes
    // "0".
    QString out = negative && (units != 0) ? QStringLiteral("-") : QString();
    out += integer;
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + fraction;
    return out;
}

QString NumberFormat::decimal(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Assigning 0 turns -0.0 into +0.0, since the two compare equal.
    if (value == 0)
        value = 0; // no "-0.0"
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}
