/*
 * Converts between second stamps and local date-times, renders date-times with a small token
 * pattern, and computes ages in completed years. format() scans the pattern left to right and
 * tries each token at every position. getTime and getTimeMs hand it local date-times. The getAge
 * overloads all end in the date-based one.
 */
#include "utils/time_util.h"

#include <QTimeZone>

namespace {

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

QDateTime TimeUtil::getDTByStamp(qint64 stamp)
{
    // The stamp is read as UTC seconds and then shifted to the local zone.
    return QDateTime::fromSecsSinceEpoch(stamp).toLocalTime();
}

qint64 TimeUtil::getStamp(const QDateTime &dateTime)
{
    // The fraction is dropped (towards zero), before 1970 as after.
    return dateTime.toMSecsSinceEpoch() / 1000;
}

QString TimeUtil::format(const QDateTime &dt, const QString &pattern)
{
    QString out;
    out.reserve(pattern.size() + 8);
    const QDate d = dt.date();
    const QTime t = dt.time();
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QStringView rest = QStringView(pattern).mid(i);
        // Tokens are case-sensitive, so "MM" (month) and "mm" (minutes) never collide. A partial
        // token such as "yyy" matches nothing and is copied letter by letter.
        if (rest.startsWith(u"yyyy")) {
            // Pads to at least four digits: year 987 gives "0987".
            out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            i += 4;
        } else if (rest.startsWith(u"MM")) {
            out += twoDigits(d.month());
            i += 2;
        } else if (rest.startsWith(u"dd")) {
            out += twoDigits(d.day());
            i += 2;
        } else if (rest.startsWith(u"HH")) {
            out += twoDigits(t.hour());
            i += 2;
        } else if (rest.startsWith(u"hh")) {
            // Hour 0 becomes 12, 13 becomes 01, and 12 stays 12.
            const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
            out += twoDigits(h12);
            i += 2;
        } else if (rest.startsWith(u"mm")) {
            out += twoDigits(t.minute());
            i += 2;
        } else if (rest.startsWith(u"ss")) {
            out += twoDigits(t.second());
            i += 2;
        } else {
            out += pattern.at(i);
            ++i;
        }
    }
    return out;
}

QString TimeUtil::getTimeMs(qint64 msSinceEpoch, const QString &pattern)
{
    return format(QDateTime::fromMSecsSinceEpoch(msSinceEpoch).toLocalTime(), pattern);
}

QString TimeUtil::getTime(qint64 stamp, const QString &format)
{
    // Seconds are scaled to milliseconds so both entry points share one conversion.
    return getTimeMs(stamp * 1000, format);
}

int TimeUtil::getAge(qint64 birthStamp)
{
    return getAge(birthStamp, QDate::currentDate());
}

int TimeUtil::getAge(qint64 birthStamp, const QDate &today)
{
    return getAge(getDTByStamp(birthStamp).date(), today);
}

int TimeUtil::getAge(const QDate &birth, const QDate &today)
{
    int age = today.year() - birth.year();
    // The year difference is reduced by one while the birthday has not yet come this year. Born on
    // the 10th of March and checked on the 9th of March gives one year less. A 29 February
    // birthday counts as not yet reached on 28 February.
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --age;
    return age;
}
