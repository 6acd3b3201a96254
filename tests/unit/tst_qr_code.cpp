// QR codes drawn for the screens: the modules of a text, the picture's size and colours.
#include "support/test_env.h"
#include "utils/qr_code.h"

#include <QtTest>

class TestQrCode : public QObject {
    Q_OBJECT
private slots:
    void drawsTheModulesOnWhite()
    {
        int width = 0;
        const QList<bool> dark = QrCode::modules(QStringLiteral("app:qeldoc/me/my_qrcode/myqrcode?id=123"), &width);
        QVERIFY(width >= 21);
        QCOMPARE(dark.size(), width * width);
        // The finder pattern's corner module is dark.
        QVERIFY(dark.first());

        const QImage img = QrCode::image(QStringLiteral("app:qeldoc/me/my_qrcode/myqrcode?id=123"), 200);
        QCOMPARE(img.size(), QSize(200, 200));
        QCOMPARE(img.pixelColor(1, 1), QColor(Qt::white)); // the quiet zone
        const int unit = 200 / (width + 8);
        QCOMPARE(img.pixelColor(4 * unit + unit / 2 + 1, 4 * unit + unit / 2 + 1), QColor(Qt::black));
    }

    void textTooLongGivesNothing()
    {
        int width = 0;
        QVERIFY(QrCode::modules(QString(8000, QLatin1Char('x')), &width).isEmpty());
        QCOMPARE(width, 0);
        QVERIFY(QrCode::image(QString(8000, QLatin1Char('x')), 200).isNull());
    }
};

QEL_TEST_GUILESS_MAIN(TestQrCode)
#include "tst_qr_code.moc"
