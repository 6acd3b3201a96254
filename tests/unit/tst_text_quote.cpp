// The quote of stored text that labels, messages and tooltips show: the text itself up to the
// limit, else its beginning and "…".
#include "support/test_env.h"
#include "utils/text_quote.h"

#include <QtTest>

class TestTextQuote : public QObject {
    Q_OBJECT
private slots:
    void quote_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("quoted");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
        QTest::newRow("empty") << QString() << 5 << QString();
        QTest::newRow("shorter") << "权限串" << 5 << "权限串";
        QTest::newRow("exactly the limit") << "12345" << 5 << "12345";
        QTest::newRow("one more") << "123456" << 5 << "12345…";
        QTest::newRow("line breaks are characters") << "a\nb\nc\nd" << 3 << "a\nb…";
        QTest::newRow("a pair is not cut in two") << ("1234" + emoji + "x") << 5 << "1234…";
        QTest::newRow("a pair that fits") << ("123" + emoji + "x") << 5 << ("123" + emoji + "…");
        QTest::newRow("limit 0") << "abc" << 0 << "…";
    }
    void quote()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, quoted);
        QCOMPARE(TextQuote::quote(text, limit), quoted);
        QCOMPARE(TextQuote::isCut(text, limit), quoted != text);
    }

    // A rights string of a million characters is quoted to the default limit.
    void defaultLimit()
    {
        const QString huge = QStringLiteral("1:").repeated(500000);
        const QString quoted = TextQuote::quote(huge);
        QCOMPARE(quoted.size(), TextQuote::kLimit + 1);
        QVERIFY(huge.startsWith(quoted.chopped(1)));
        QVERIFY(quoted.endsWith(QChar(0x2026)));
        QVERIFY(TextQuote::kLimit >= 100 && TextQuote::kLimit <= 500);
        const QString fits(TextQuote::kLimit, QLatin1Char('x'));
        QCOMPARE(TextQuote::quote(fits), fits);
    }
};

QEL_TEST_MAIN(TestTextQuote)
#include "tst_text_quote.moc"
