// Cropping and shrinking picked pictures: the size rules, the frame cut, the metadata
// orientation, the JPEG form of the result, and what becomes of input that is not a usable picture.
#include "support/task_runner.h"
#include "support/test_env.h"
#include "support/test_pictures.h"

#include "utils/crop.h"
#include "utils/image_decode.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QtTest>

#include <cmath>

using namespace test_pictures;

// Registers std::optional<double> with Qt's meta-type system, so cropsDecoded_data can keep it in
// a QTest column and QFETCH can read it back.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Turns encoded bytes back into a picture for checking. When Qt cannot read the bytes,
// loadFromData leaves the image null, so the later size comparisons fail instead of crashing.
QImage decoded(const QByteArray &bytes)
{
    QImage img;
    img.loadFromData(bytes);
    return img;
}

// The stored picture that shows as upright once the orientation is applied.
QImage storedFor(const QImage &upright, int orientation)
{
    // Qt's y axis points down, so a positive angle turns the picture clockwise on screen; the -90
    // of case 6 is undone when a reader turns the picture a quarter clockwise.
    const auto rot = [](const QImage &img, int angle) { return img.transformed(QTransform().rotate(angle)); };
    // Each case applies the inverse of what the tag asks a reader to do. The mirrors and the half
    // turn undo themselves, and 6 and 8 turn the opposite way from the reader. Any value outside 2
    // to 8, including 1, leaves the picture as it is.
    switch (orientation) {
    case 2:
        return upright.mirrored(true, false);
    case 3:
        return rot(upright, 180);
    case 4:
        return upright.mirrored(false, true);
    case 5: // transpose
        return rot(upright, 90).mirrored(true, false);
    case 6: // shown turned a quarter clockwise
        return rot(upright, -90);
    case 7: // transverse
        return rot(upright, -90).mirrored(true, false);
    case 8:
        return rot(upright, 90);
    default:
        return upright;
    }
}

} // namespace

// Data-driven QtTest class: each slot with a matching _data slot runs once per newRow or addRow,
// and QFETCH reads that row's columns by name.
class TestCrop : public QObject {
    Q_OBJECT
private slots:
    void shrinkSize_data()
    {
        // As the rows require, a ratio of 1 or more keys the result on a height of at most 600 and
        // takes the width from the ratio, while a smaller ratio keys on a width of at most 600. A
        // cut below 600 keeps its key side, and a ratio that is zero, negative or NaN is replaced
        // by the cut's own width over height.
        QTest::addColumn<QSize>("cut");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("square frame of a large picture") << QSize(2000, 2000) << 1.0 << QSize(600, 600);
        QTest::newRow("wide frame 3:1") << QSize(3000, 1000) << 3.0 << QSize(1800, 600);
        QTest::newRow("small picture is never enlarged") << QSize(400, 400) << 1.0 << QSize(400, 400);
        // The height is capped at 600 and the width becomes 600 × 2 = 1200, wider than the
        // 1000-pixel cut itself.
        QTest::newRow("wide frame not exactly of its ratio follows the ratio")
            << QSize(1000, 700) << 2.0 << QSize(1200, 600);
        QTest::newRow("wide frame at most 600 high is kept") << QSize(1200, 600) << 2.0 << QSize(1200, 600);
        QTest::newRow("tall frame") << QSize(1000, 2000) << 0.5 << QSize(600, 1200);
        QTest::newRow("tall frame keyed on width") << QSize(900, 1200) << 0.75 << QSize(600, 800);
        QTest::newRow("tall frame 600 wide is kept") << QSize(600, 1000) << 0.6 << QSize(600, 1000);
        // 600 × 1.58333333 = 949.999998, which must round to 950 and not truncate to 949.
        QTest::newRow("rounding to the nearest") << QSize(1000, 1000) << 1.58333333 << QSize(950, 600);
        // The square ratio wins over the cut's 3:1 shape: height min(1000, 600) = 600, width 600 ×
        // 1 = 600.
        QTest::newRow("square ratio keys a wide cut on its width") << QSize(3000, 1000) << 1.0 << QSize(600, 600);
        // The cut's own proportions 3000 / 1000 = 3 stand in for the ratio, giving 600 × 3 = 1800
        // wide.
        QTest::newRow("ratio 0 takes the cut's own proportions") << QSize(3000, 1000) << 0.0 << QSize(1800, 600);
        QTest::newRow("negative ratio takes the cut's own proportions")
            << QSize(1000, 2000) << -2.0 << QSize(600, 1200);
        QTest::newRow("not a number takes the cut's own proportions")
            << QSize(3000, 1000) << std::nan("") << QSize(1800, 600);
    }
    void shrinkSize()
    {
        QFETCH(QSize, cut);
        QFETCH(double, ratio);
        QFETCH(QSize, expected);
        QCOMPARE(Crop::shrinkSize(cut, ratio), expected);
    }

    void cutRect_data()
    {
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("expected");
        // The frame's x, y, width and height are each truncated before clipping: x 10.9 → 10,
        // width 99.3 → 99, y 20.7 → 20, height 200.2 → 200.
        QTest::newRow("each value truncated towards zero")
            << QRectF(QPointF(10.9, 20.7), QPointF(110.2, 220.9)) << QSize(500, 500) << QRect(10, 20, 99, 200);
        // Truncation gives x -50, width 200, y -10, height 100, and clipping to the 100 × 100
        // picture then leaves 0, 0, 100, 90.
        QTest::newRow("reaching past the edges is cut there")
            << QRectF(QPointF(-50.5, -10), QPointF(150, 90)) << QSize(100, 100) << QRect(0, 0, 100, 90);
        QTest::newRow("negative start truncates towards zero")
            << QRectF(QPointF(-0.9, -0.9), QPointF(50, 50)) << QSize(100, 100) << QRect(0, 0, 50, 50);
        QTest::newRow("whole picture") << QRectF(0, 0, 300, 200) << QSize(300, 200) << QRect(0, 0, 300, 200);
        QTest::newRow("outside the picture") << QRectF(400, 400, 50, 50) << QSize(300, 200) << QRect();
        // A width of 0.9 truncates to 0, and a cut with nothing in it comes back as a null QRect.
        QTest::newRow("less than a pixel wide") << QRectF(10, 10, 0.9, 50) << QSize(300, 200) << QRect();
    }
    void cutRect()
    {
        QFETCH(QRectF, frame);
        QFETCH(QSize, picture);
        QFETCH(QRect, expected);
        QCOMPARE(Crop::cutRect(frame, picture), expected);
    }

    // The sizes and the content of real crops, also for photos whose metadata turns them.
    void cropsDecoded_data()
    {
        QTest::addColumn<QSize>("upright");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<std::optional<double>>("ratio");
        QTest::addColumn<QSize>("expected");
        const QSize big(3000, 2000);
        // The frame is given in upright coordinates, and each expected size comes from the
        // shrinkSize rules applied to the truncated cut.
        QTest::newRow("3000x2000, ratio 1 over the middle")
            << big << 1 << QRectF(500, 0, 2000, 2000) << std::optional<double>(1.0) << QSize(600, 600);
        QTest::newRow("3000x2000, ratio 3 over the full width")
            << big << 1 << QRectF(0, 500, 3000, 1000) << std::optional<double>(3.0) << QSize(1800, 600);
        QTest::newRow("500x400, ratio 1 stays 400x400")
            << QSize(500, 400) << 1 << QRectF(50, 0, 400, 400) << std::optional<double>(1.0) << QSize(400, 400);
        QTest::newRow("wide frame not exactly of its ratio")
            << big << 1 << QRectF(100, 100, 1000, 700) << std::optional<double>(2.0) << QSize(1200, 600);
        // A missing ratio counts as 1, so this 3000 × 1000 cut gives 600 × 600, whereas an
        // explicit ratio of 0 in shrinkSize_data gives 1800 × 600.
        QTest::newRow("no ratio from the editor counts as 1")
            << big << 1 << QRectF(0, 500, 3000, 1000) << std::optional<double>() << QSize(600, 600);
        // Width 1600.2 and height 1600.6 truncate to a 1600 square, which shrinks to 600 × 600.
        QTest::newRow("fractional frame") << big << 1 << QRectF(QPointF(100.7, 200.2), QPointF(1700.9, 1800.8))
                                          << std::optional<double>(1.0) << QSize(600, 600);
        // The same upright frame for every orientation from 2 to 8 must give the same size and the
        // same content.
        for (int o = 2; o <= 8; ++o)
            QTest::addRow("orientation %d, ratio 1", o)
                << big << o << QRectF(400, 100, 1500, 1500) << std::optional<double>(1.0) << QSize(600, 600);
        QTest::newRow("orientation 6, ratio 3")
            << big << 6 << QRectF(0, 1000, 3000, 1000) << std::optional<double>(3.0) << QSize(1800, 600);
    }
    void cropsDecoded()
    {
        QFETCH(QSize, upright);
        QFETCH(int, orientation);
        QFETCH(QRectF, frame);
        QFETCH(std::optional<double>, ratio);
        QFETCH(QSize, expected);

        // positionalAt later gives the colour this picture has at any upright point, so the crop's
        // content can be checked and not only its size.
        const QImage picture = positional(upright);
        QByteArray file = jpeg(storedFor(picture, orientation), 95);
        // Orientation 1 is the upright case and needs no tag, so only the other values are written
        // into the file.
        if (orientation != 1)
            file = withOrientation(file, orientation);
        // Checks the setup first: if the header did not report the upright size, a wrong crop
        // would be blamed on Crop.
        QCOMPARE(ImageDecode::header(file).uprightSize(), upright);

        CropInput in;
        in.bytes = file;
        in.frame = frame;
        in.ratio = ratio;
        // changed = true makes Crop use the given frame; unchangedFrameTakesWholePicture shows
        // that with false the frame is ignored.
        in.changed = true;
        const CropResult result = runTask(Crop::image(in));
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        const QImage out = decoded(result.bytes);
        QCOMPARE(out.size(), expected);

        // Pixels come from where the frame lies on the upright picture.
        const QRect cut = Crop::cutRect(frame, upright);
        // Five points at 10%, 50% and 90% of the output are mapped back into the cut. Each must
        // match within a colour distance of 10, which leaves room for JPEG loss at quality 95 and
        // for scaling.
        for (const QPointF at :
             {QPointF(0.1, 0.1), QPointF(0.9, 0.1), QPointF(0.5, 0.5), QPointF(0.1, 0.9), QPointF(0.9, 0.9)}) {
            const QColor got = out.pixelColor(int(at.x() * out.width()), int(at.y() * out.height()));
            const QColor want = positionalAt(upright, cut.x() + at.x() * cut.width(), cut.y() + at.y() * cut.height());
            QVERIFY2(
                colourDistance(got, want) <= 10,
                qPrintable(
                    QStringLiteral("at %1,%2: got %3 want %4").arg(at.x()).arg(at.y()).arg(got.name(), want.name())));
        }
    }

    // Decoding only the frame gives what decoding everything and cutting gives.
    void regionMatchesWholeDecode_data()
    {
        QTest::addColumn<int>("orientation");
        for (int o = 1; o <= 8; ++o)
            QTest::addRow("orientation %d", o) << o;
    }
    void regionMatchesWholeDecode()
    {
        QFETCH(int, orientation);
        const QSize upright(640, 480);
        // Unlike cropsDecoded, orientation 1 is written as a tag here too.
        QByteArray file = jpeg(storedFor(positional(upright), orientation), 95);
        file = withOrientation(file, orientation);
        // The clip is in upright coordinates; decodeRegion must find the matching stored pixels
        // for each of the eight orientations.
        const QRect clip(96, 40, 320, 240);
        const QImage whole = ImageDecode::decode(file);
        QCOMPARE(whole.size(), upright);
        // The reference: a full decode, the clip cut out, then smooth scaling to half size.
        const QImage expected =
            whole.copy(clip).scaled(QSize(160, 120), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage region = ImageDecode::decodeRegion(file, clip, QSize(160, 120));
        QCOMPARE(region.size(), expected.size());
        int worst = 0;
        // Samples every 7th pixel, starting 4 pixels in from each edge: 22 columns by 16 rows, 352
        // points in all, none on the border.
        for (int y = 4; y < 116; y += 7)
            for (int x = 4; x < 156; x += 7)
                worst = std::max(worst, colourDistance(region.pixelColor(x, y), expected.pixelColor(x, y)));
        QVERIFY2(worst <= 8, qPrintable(QString::number(worst)));
    }

    void jpegIsQuality100With444()
    {
        CropInput in;
        // The input is PNG, so the checks below show that the result is JPEG whatever format came
        // in.
        in.bytes = png(positional(QSize(800, 500)));
        in.frame = QRectF(0, 0, 500, 500);
        in.ratio = 1.0;
        const CropResult result = Crop::imageNow(in);
        QVERIFY(!result.bytes.isEmpty());
        // Sampling factors "11" for all three components mean no chroma subsampling, which is
        // 4:4:4.
        QCOMPARE(jpegSampling(result.bytes), (QList<QByteArray>{"11", "11", "11"}));
        // The test name ties these all-ones quantisation tables to quality 100.
        QVERIFY(jpegQuantAllOnes(result.bytes));
        // A 500 × 500 cut is under the 600 limit, so it keeps its full size.
        QCOMPARE(decoded(result.bytes).size(), QSize(500, 500));
    }

    void transparentPartsBecomeWhite()
    {
        // Top half opaque blue, bottom half fully transparent. JPEG holds no alpha, so the test
        // requires the transparent part to come out white and not black.
        QImage img(200, 200, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                img.setPixelColor(x, y, QColor(0, 0, 255));
        CropInput in;
        in.bytes = png(img);
        in.frame = QRectF(0, 0, 200, 200);
        in.ratio = 1.0;
        in.changed = false;
        const QImage out = decoded(Crop::imageNow(in).bytes);
        QCOMPARE(out.size(), QSize(200, 200));
        QVERIFY(colourDistance(out.pixelColor(100, 50), QColor(0, 0, 255)) <= 4);
        QVERIFY(colourDistance(out.pixelColor(100, 150), QColor(Qt::white)) <= 4);
    }

    void unchangedFrameTakesWholePicture()
    {
        CropInput in;
        in.bytes = jpeg(positional(QSize(1200, 800)));
        in.frame = QRectF(100, 100, 10, 10); // ignored: the frame is the whole picture
        in.ratio = 1.5;
        in.changed = false;
        // The whole 1200 × 800 picture is the cut. Ratio 1.5 keys on the height, capped at 600, so
        // the width is 600 × 1.5 = 900.
        QCOMPARE(decoded(Crop::imageNow(in).bytes).size(), QSize(900, 600));
    }

    void turnedByAngle()
    {
        CropInput in;
        in.bytes = jpeg(positional(QSize(1200, 800)));
        in.angle = 90; // the picture becomes 800 x 1200
        in.frame = QRectF(0, 0, 800, 1200);
        // Ratio 2/3 is below 1, so the width is capped at 600 and the height becomes 600 ÷ (2/3) =
        // 900.
        in.ratio = 800.0 / 1200.0;
        const QImage out = decoded(Crop::imageNow(in).bytes);
        QCOMPARE(out.size(), QSize(600, 900));
        // Turned clockwise: the stored top-left corner is now at the top right.
        QVERIFY(colourDistance(out.pixelColor(590, 10), positionalAt(QSize(1200, 800), 0, 0)) <= 12);
    }

    // Covers bytes that do not decode to a picture and frames that select nothing from a good one.
    void unusableInputGivesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QRectF>("frame");
        const QByteArray good = jpeg(positional(QSize(400, 300)));
        const QByteArray goodPng = png(positional(QSize(400, 300)));
        QTest::newRow("not a picture") << QByteArray("%PDF-1.4 this is no picture") << QRectF(0, 0, 100, 100);
        QTest::newRow("empty") << QByteArray() << QRectF(0, 0, 100, 100);
        // Keeping only the first half of the bytes cuts off the end of the JPEG data.
        QTest::newRow("truncated JPEG") << good.left(good.size() / 2) << QRectF(0, 0, 300, 300);
        QTest::newRow("truncated PNG") << goodPng.left(goodPng.size() / 2) << QRectF(0, 0, 300, 300);
        QTest::newRow("frame outside the picture") << good << QRectF(1000, 1000, 100, 100);
        QTest::newRow("empty frame") << good << QRectF(10, 10, 0, 0);
    }
    void unusableInputGivesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QRectF, frame);
        CropInput in;
        in.bytes = bytes;
        in.frame = frame;
        in.ratio = 1.0;
        const CropResult result = runTask(Crop::image(in));
        // Unusable input yields neither bytes nor an error text, unlike
        // absurdRatioFailsWithReason, which must report one.
        QVERIFY(result.bytes.isEmpty());
        QVERIFY(result.error.isEmpty());
    }

    void absurdRatioFailsWithReason()
    {
        CropInput in;
        in.bytes = jpeg(positional(QSize(400, 1000)));
        in.frame = QRectF(0, 0, 400, 1000); // taller than 600, keyed wide
        in.ratio = 500.0;                   // 600 x 500 pixels wide cannot be a JPEG
        // JPEG allows at most 65535 pixels a side, far below 600 × 500 = 300000, so encoding has
        // to fail and say why.
        const CropResult result = Crop::imageNow(in);
        QVERIFY(result.bytes.isEmpty());
        QVERIFY(!result.error.isEmpty());
    }

    // A 12,000 x 9,000 photo: only the frame is decoded, shrunk on the way.
    void hugePhoto()
    {
        // 12000 × 9000 one-byte pixels make 108,000,000 bytes of source.
        QImage gray(12000, 9000, QImage::Format_Grayscale8);
        // Each row gets one gray level, (y × 255) / 9000, so brightness rises from 0 on the first
        // row to 254 on the last.
        for (int y = 0; y < gray.height(); ++y)
            memset(gray.scanLine(y), (y * 255) / gray.height(), size_t(gray.width()));
        // The inner scope destroys the writer and the buffer once the JPEG bytes are written,
        // before the file is used.
        QByteArray file;
        {
            QBuffer buffer(&file);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(80);
            QVERIFY(writer.write(gray));
        }
        // Frees the large source picture before the crop runs, so the test does not hold it while
        // decoding.
        gray = QImage();
        CropInput in;
        in.bytes = file;
        // A 9000-pixel square starting at x 1500 spans the full height and shrinks by a factor of
        // 15 to 600 × 600.
        in.frame = QRectF(1500, 0, 9000, 9000);
        in.ratio = 1.0;
        const CropResult result = runTask(Crop::image(in), 60000);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        const QImage out = decoded(result.bytes);
        QCOMPARE(out.size(), QSize(600, 600));
        // Output row 5 maps to about source row 75, gray 2, and row 595 to about row 8925, gray
        // 252; the thresholds leave room for scaling and JPEG loss.
        QVERIFY(qGray(out.pixel(300, 5)) < 20);
        QVERIFY(qGray(out.pixel(300, 595)) > 235);

        // The crop screen's preview of it stays small.
        const QImage preview = ImageDecode::decode(file, QSize(1600, 1200));
        // Decoding with a 1600 × 1200 target must not give the full 12000-pixel width; the check
        // bounds it at 3000.
        QVERIFY(!preview.isNull());
        QVERIFY(preview.width() <= 3000);
    }
};

QEL_TEST_GUILESS_MAIN(TestCrop)
#include "tst_crop.moc"
