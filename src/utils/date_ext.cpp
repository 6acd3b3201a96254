/*
 * Both overloads format through TimeUtil with one pattern; a QDate is taken at its start of day.
 */
#include "utils/date_ext.h"

#include "utils/time_util.h"

namespace {
const QString kDatePattern = QStringLiteral("yyyy-MM-dd");
}

QString toDateString(const QDateTime &dateTime)
{
    return TimeUtil::format(dateTime, kDatePattern);
}

QString toDateString(const QDate &date)
{
    return TimeUtil::format(date.startOfDay(), kDatePattern);
}
