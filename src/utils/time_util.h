#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Time stamps are whole seconds since 1970-01-01 00:00 UTC; date-times are local.
// Patterns: "yyyy" year, "MM" month, "dd" day, "HH" hour on the 24-hour clock (00-23), "hh" hour on
// the twelve-hour clock (01-12, no morning/afternoon marker), "mm" minutes, "ss" seconds; every
// other character is copied. Times are shown and exported with "HH": without a marker the
// twelve-hour clock writes 20:01 as 08:01.
class TimeUtil {
public:
    static inline const QString kDefaultPattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    static inline const QString kClockPattern = QStringLiteral("HH:mm:ss");

    static QDateTime getDTByStamp(qint64 stamp);
    static qint64 getStamp(const QDateTime &dateTime);
    static QString getTimeMs(qint64 msSinceEpoch, const QString &pattern);
    static QString getTime(qint64 stamp, const QString &format = kDefaultPattern);
    // Age in completed years on today's local date (or on the given date).
    static int getAge(qint64 birthStamp);
    static int getAge(qint64 birthStamp, const QDate &today);
    static int getAge(const QDate &birth, const QDate &today);

    static QString format(const QDateTime &dateTime, const QString &pattern);
};
