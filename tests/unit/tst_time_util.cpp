// Time patterns, stamps and ages.
#include "support/test_env.h"
#include "utils/time_util.h"

#include <QtTest>

class TestTimeUtil : public QObject {
    Q_OBJECT
private:
    // Builds a stamp from a local wall-clock time, so the expected strings hold in whatever time
    // zone the tests run.
    static qint64 localStamp(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime).toSecsSinceEpoch();
    }

private slots:
    // HH is the 24-hour clock and hh the 12-hour clock, where midnight shows as 12. MM and dd are
    // zero-padded. The last row shows that a lone "H", "yy" and "hH" are not replaced and are
    // copied as written.
    void patterns_data()
    {
        QTest::addColumn<qint64>("stamp");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        const qint64 afternoon = localStamp(2024, 3, 9, 15, 5, 7);
        QTest::newRow("default, afternoon on the 24-hour clock")
            << afternoon << TimeUtil::kDefaultPattern << "2024-03-09 15:05:07";
        QTest::newRow("clock, afternoon") << afternoon << TimeUtil::kClockPattern << "15:05:07";
        QTest::newRow("clock, evening") << localStamp(2024, 3, 9, 20, 1) << TimeUtil::kClockPattern << "20:01:00";
        QTest::newRow("HH, midnight is 00") << localStamp(2024, 1, 1, 0, 30) << "HH:mm"
                                            << "00:30";
        QTest::newRow("HH, noon is 12") << localStamp(2024, 1, 1, 12, 0) << "HH"
                                        << "12";
        QTest::newRow("hh, twelve-hour clock") << afternoon << "hh:mm:ss"
                                               << "03:05:07";
        QTest::newRow("hh, midnight is 12") << localStamp(2024, 1, 1, 0, 30) << "hh:mm"
                                            << "12:30";
        QTest::newRow("MM-dd") << afternoon << "MM-dd"
                               << "03-09";
        QTest::newRow("chinese date") << afternoon << QStringLiteral("yyyy年MM月dd日")
                                      << QStringLiteral("2024年03月09日");
        QTest::newRow("other letters copied") << afternoon << "H at yy hH"
                                              << "H at yy hH";
    }
    void patterns()
    {
        QFETCH(qint64, stamp);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(TimeUtil::getTime(stamp, pattern), expected);
        // getTimeMs takes milliseconds. Adding 999 checks that the fraction is dropped rather than
        // rounded: 15:05:07.999 still prints 15:05:07.
        QCOMPARE(TimeUtil::getTimeMs(stamp * 1000 + 999, pattern), expected);
    }

    // Whole seconds, the fraction dropped: towards zero on both sides of 1970.
    void stampDropsTheFraction_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<qint64>("stamp");
        QTest::newRow("after 1970") << qint64(1700000000750) << qint64(1700000000);
        QTest::newRow("exact second") << qint64(1700000000000) << qint64(1700000000);
        // Truncation goes towards zero: -250 ms gives 0, not -1 as floor division would. Likewise
        // -86400750 gives -86400.
        QTest::newRow("just before 1970") << qint64(-250) << qint64(0);
        QTest::newRow("before 1970") << qint64(-86400750) << qint64(-86400);
    }
    void stampDropsTheFraction()
    {
        QFETCH(qint64, ms);
        QFETCH(qint64, stamp);
        QCOMPARE(TimeUtil::getStamp(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)), stamp);
    }

    void stampRoundTrip()
    {
        // A local midnight plus 750 ms.
        const QDateTime dt(QDate(2024, 1, 31), QTime(0, 0, 0, 750), Qt::LocalTime);
        // getStamp drops the 750 ms. getDTByStamp then returns the same local time at the whole
        // second, so the round trip loses only the fraction.
        const qint64 stamp = TimeUtil::getStamp(dt);
        QCOMPARE(stamp, dt.toSecsSinceEpoch());
        QCOMPARE(TimeUtil::getDTByStamp(stamp), QDateTime(QDate(2024, 1, 31), QTime(0, 0, 0), Qt::LocalTime));
    }

    // Counts completed years. The day before the birthday is still 33, and on the day it becomes
    // 34. Someone born on 29 February has no birthday on 28 February 2023, so the age is 22, not
    // 23.
    void age_data()
    {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("age");
        QTest::newRow("day before the birthday") << QDate(1990, 3, 20) << QDate(2024, 3, 19) << 33;
        QTest::newRow("on the birthday") << QDate(1990, 3, 20) << QDate(2024, 3, 20) << 34;
        QTest::newRow("month before") << QDate(1990, 3, 20) << QDate(2024, 2, 28) << 33;
        QTest::newRow("month after") << QDate(1990, 3, 20) << QDate(2024, 4, 1) << 34;
        QTest::newRow("leap day, non-leap year") << QDate(2000, 2, 29) << QDate(2023, 2, 28) << 22;
        QTest::newRow("born today") << QDate(2024, 6, 1) << QDate(2024, 6, 1) << 0;
    }
    void age()
    {
        QFETCH(QDate, birth);
        QFETCH(QDate, today);
        QFETCH(int, age);
        // getAge takes the birth as a stamp, built here from a local time on the birth date, and
        // today as a plain date.
        const qint64 stamp = QDateTime(birth, QTime(8, 0), Qt::LocalTime).toSecsSinceEpoch();
        QCOMPARE(TimeUtil::getAge(stamp, today), age);
    }
};

QEL_TEST_GUILESS_MAIN(TestTimeUtil)
#include "tst_time_util.moc"
