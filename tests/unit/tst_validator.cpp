// The field rules the forms share, and the date form of the controls.
#include "i18n/translation.h"
#include "support/test_env.h"
#include "utils/date_ext.h"
#include "utils/validator.h"

#include <QElapsedTimer>
#include <QtTest>

class TestValidator : public QObject {
    Q_OBJECT
private slots:
    // Messages are compared as Chinese text, and requiredInEnglish switches back to zh at its end
    // so later tests still see Chinese.
    void initTestCase() { Translation::setLanguage(QStringLiteral("zh")); }

    void email_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "zhang.san@qel.com.cn" << true;
        QTest::newRow("plus and dash in the name") << "li-si+work@mail.qel.cn" << true;
        QTest::newRow("underscore and digits") << "w_5@x9.io" << true;
        // Without a dot in the domain, three characters after "@" pass and two do not.
        QTest::newRow("no dot, three characters after @") << "abc@def" << true;
        QTest::newRow("no dot, two characters after @") << "abc@de" << false;
        QTest::newRow("dash in the domain") << "a@b-c.com" << true;
        QTest::newRow("upper case") << "ABC@DEF.COM" << true;
        QTest::newRow("no @") << "zhangsan.qel.com" << false;
        // The character before the last word group may be any character, "@" included.
        QTest::newRow("any character before the last group") << "a@b@c.com" << true;
        QTest::newRow("only one word after @") << "abc@d" << false;
        QTest::newRow("empty name") << "@qel.com" << false;
        QTest::newRow("double dot in the name") << "a..b@qel.com" << false;
        QTest::newRow("dot at the end of the name") << "a.@qel.com" << false;
        QTest::newRow("blank inside") << "a b@qel.com" << false;
        // The whole string must match, so leading blanks, a trailing line feed or a second line
        // all fail.
        QTest::newRow("leading blank") << " a@qel.com" << false;
        QTest::newRow("trailing line feed") << "a@qel.com\n" << false;
        QTest::newRow("second line") << "a@qel.com\nb@qel.com" << false;
        // Only ASCII is accepted in the name part.
        QTest::newRow("Chinese name") << QStringLiteral("张三@qel.com") << false;
        QTest::newRow("empty") << "" << false;
    }
    void email()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(Validator::isEmail(text), valid);
    }

    void phone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // A bare run of digits passes at 9 to 16 digits, so 8 and 17 both fail.
        QTest::newRow("8 digits") << "12345678" << false;
        QTest::newRow("9 digits") << "123456789" << true;
        QTest::newRow("mobile") << "13800138000" << true;
        QTest::newRow("16 digits") << "1234567890123456" << true;
        QTest::newRow("17 digits") << "12345678901234567" << false;
        QTest::newRow("country code") << "+8613800138000" << true;
        // A bracketed area code of up to four digits is accepted, and the five-digit row fails.
        QTest::newRow("area code in brackets") << "(010)6552-9988" << true;
        QTest::newRow("blanks, dots and slashes") << "010 6552.99/88" << true;
        // Any number of pluses may lead, but a plus after a digit or a leading dash fails.
        QTest::newRow("many pluses") << "++86138001380" << true;
        QTest::newRow("area code of five digits") << "(01234)5678" << false;
        QTest::newRow("letters") << "1380013800a" << false;
        QTest::newRow("plus after digits") << "138+00138000" << false;
        QTest::newRow("starts with a dash") << "-13800138000" << false;
        QTest::newRow("e-mail") << "abc@def.com" << false;
        QTest::newRow("empty") << "" << false;
    }
    void phone()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(Validator::isPhone(text), valid);
    }

    // A long paste must be answered at once, not after minutes of backtracking.
    void longTextsAreQuick()
    {
        QElapsedTimer t;
        t.start();
        // Twenty thousand letters with a dangling "@", with a bad final character, and twenty
        // thousand digits are all shaped to provoke heavy backtracking. All three together must
        // finish within five seconds.
        const QString word(20000, QLatin1Char('a'));
        QVERIFY(!Validator::isEmail(word + "@"));
        QVERIFY(!Validator::isEmail(word + "@" + word + "!"));
        QVERIFY(!Validator::isPhone(QString(20000, QLatin1Char('1'))));
        QVERIFY(t.elapsed() < 5000);
    }

    void required_data()
    {
        // valRequired(max) returns a check from text to message, where an empty message means the
        // text is valid.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << 20 << QStringLiteral("必填项");
        // The minimum is 3 and is not a parameter of valRequired.
        QTest::newRow("one character") << "a" << 20 << QStringLiteral("长度少于 3");
        QTest::newRow("two characters") << "ab" << 20 << QStringLiteral("长度少于 3");
        // Blanks are not trimmed, so three of them meet the minimum.
        QTest::newRow("blanks count") << "   " << 20 << "";
        QTest::newRow("three") << "abc" << 20 << "";
        // The maximum is inclusive: 20 characters pass and 21 fail, and the limit appears in the
        // message.
        QTest::newRow("exactly the maximum") << QString(20, 'x') << 20 << "";
        QTest::newRow("one over the maximum") << QString(21, 'x') << 20 << QStringLiteral("长度大于 20");
        QTest::newRow("other maximum") << QString(9, 'x') << 8 << QStringLiteral("长度大于 8");
        // Length counts characters, so three Chinese characters meet the minimum of 3.
        QTest::newRow("Chinese characters") << QStringLiteral("张三丰") << 20 << "";
    }
    void required()
    {
        QFETCH(QString, text);
        QFETCH(int, max);
        QFETCH(QString, message);
        QCOMPARE(Validator::valRequired(max)(text), message);
    }

    void requiredInEnglish()
    {
        Translation::setLanguage(QStringLiteral("en"));
        QCOMPARE(Validator::valRequired(20)(""), QStringLiteral("The Field is Obligatory"));
        QCOMPARE(Validator::valRequired(20)("ab"), QStringLiteral("Length Must >= 3"));
        // Five characters against a maximum of 4 gives the English upper-bound text with 4 filled
        // in.
        QCOMPARE(Validator::valRequired(4)("abcde"), QStringLiteral("Length Must <= 4"));
        Translation::setLanguage(QStringLiteral("zh"));
    }

    void dateString()
    {
        // The time of day is dropped, so even 23:59:59 keeps its date, and month and day are
        // padded to two digits.
        QCOMPARE(toDateString(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59))), QStringLiteral("2024-03-05"));
        QCOMPARE(toDateString(QDateTime(QDate(1999, 12, 31), QTime(0, 0))), QStringLiteral("1999-12-31"));
        // A plain QDate is accepted as well and gives the same form.
        QCOMPARE(toDateString(QDate(2025, 1, 9)), QStringLiteral("2025-01-09"));
    }
};

QEL_TEST_MAIN(TestValidator)
#include "tst_validator.moc"
