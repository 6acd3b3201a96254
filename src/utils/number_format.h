#pragma once

#include <QString>

// Numbers written by pattern, as the screens' figures are.
namespace NumberFormat {

// value written by a decimal pattern of "#", "0", "," and ".": "0"s before the point are the
// least integer digits (at least one is always written), a "," groups the integer digits by the
// distance from it to the point, "0"s after the point are the fraction digits always written and
// "#"s the further ones written when not zero. Rounds half away from zero; a negative value
// keeps its minus sign. "#,###": 1234567 → "1,234,567"; "#,##0.00": 0.1 → "0.10".
QString pattern(double value, const QString &pattern);

// The shortest decimal text that reads back as value, with at least one decimal place:
// 0 → "0.0", 0.1 → "0.1", 12 → "12.0", 1.25 → "1.25". Never in exponent form.
QString decimal(double value);

} // namespace NumberFormat
