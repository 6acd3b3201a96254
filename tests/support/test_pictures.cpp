/*
 * Makes test images and inspects encoded JPEGs. positional paints a gradient whose colour encodes
 * the pixel position, and positionalAt predicts that colour for any point. jpeg and png encode in
 * memory, and withOrientation splices an orientation segment into JPEG bytes. The readers walk the
 * header segments through forSegments to report sampling factors and whether every quantisation
 * value is 1.
 */
#include "test_pictures.h"

#include <QBuffer>
#include <QImageWriter>

#include <cmath>

namespace test_pictures {

QImage positional(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        // The divisor is at least 1, so a one-pixel side gives 0 instead of dividing by zero; for
        // width 3, x = 1 gives lround(127.5) = 128.
        const int g = int(std::lround(255.0 * y / std::max(1, size.height() - 1)));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(int(std::lround(255.0 * x / std::max(1, size.width() - 1))), g, 128);
    }
    return img;
}

QColor positionalAt(QSize size, double x, double y)
{
    return QColor(int(std::lround(255.0 * x / std::max(1, size.width() - 1))),
                  int(std::lround(255.0 * y / std::max(1, size.height() - 1))), 128);
}

QByteArray jpeg(const QImage &image, int quality)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return out;
}

QByteArray png(const QImage &image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

QByteArray withOrientation(const QByteArray &jpeg, int orientation)
{
    // TIFF, big-endian: header, one IFD with the Orientation tag (0x0112, SHORT, 1 value).
    QByteArray tiff("MM\x00\x2A\x00\x00\x00\x08", 8);
    tiff += QByteArray("\x00\x01", 2);
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8);
    tiff += char(0);
    tiff += char(orientation);
    tiff += QByteArray(2, '\0');
    tiff += QByteArray(4, '\0'); // no next IFD
    QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    // The length field counts its own two bytes: the tiff block is 26 bytes and the payload 32, so
    // the field reads 34.
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += char((length >> 8) & 0xFF);
    segment += char(length & 0xFF);
    segment += payload;

    // After SOI and, when there, the JFIF segment.
    qsizetype at = 2;
    // A JFIF segment whose length field reads 16 moves the insertion point from 2 to 20, just past
    // that segment.
    if (jpeg.size() > 6 && uchar(jpeg[2]) == 0xFF && uchar(jpeg[3]) == 0xE0)
        at = 4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));
    QByteArray out = jpeg;
    out.insert(at, segment);
    return out;
}

namespace {

// Calls visit(marker, segment payload) for each segment before the image data.
template <class Visit>
void forSegments(const QByteArray &jpeg, Visit visit)
{
    qsizetype i = 2;
    while (i + 4 <= jpeg.size()) {
        if (uchar(jpeg[i]) != 0xFF)
            return;
        const uchar marker = uchar(jpeg[i + 1]);
        // A segment length includes its two length bytes, hence a payload of length - 2 and a step
        // of 2 + length to the next marker.
        const int length = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
        visit(marker, jpeg.mid(i + 4, length - 2));
        if (marker == 0xDA)
            return;
        i += 2 + length;
    }
}

} // namespace

QList<QByteArray> jpegSampling(const QByteArray &jpeg)
{
    QList<QByteArray> out;
    forSegments(jpeg, [&](uchar marker, const QByteArray &payload) {
        // Only the first three frame-header markers are read; the component count sits at
        // payload[5], after precision, height and width.
        if (marker < 0xC0 || marker > 0xC2 || payload.size() < 6)
            return;
        const int components = uchar(payload[5]);
        for (int c = 0; c < components; ++c) {
            // Each component takes three bytes, with its sampling byte second; horizontal 2 and
            // vertical 2 give "22".
            const uchar factors = uchar(payload[6 + c * 3 + 1]);
            out << QByteArray::number(factors >> 4) + QByteArray::number(factors & 0x0F);
        }
    });
    return out;
}

bool jpegQuantAllOnes(const QByteArray &jpeg)
{
    bool sawTable = false;
    bool allOnes = true;
    forSegments(jpeg, [&](uchar marker, const QByteArray &payload) {
        if (marker != 0xDB)
            return;
        qsizetype i = 0;
        while (i < payload.size()) {
            // A segment may hold several tables; a nonzero high nibble means 16-bit values of two
            // bytes each, otherwise one byte each.
            const int precision = uchar(payload[i]) >> 4;
            ++i;
            for (int k = 0; k < 64 && i < payload.size(); ++k) {
                int v = uchar(payload[i++]);
                if (precision)
                    v = (v << 8) | uchar(payload[i++]);
                allOnes = allOnes && v == 1;
            }
            sawTable = true;
        }
    });
    return sawTable && allOnes;
}

int colourDistance(const QColor &a, const QColor &b)
{
    // Returns the largest single-channel difference: (10,20,30) against (13,15,30) gives 5.
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

} // namespace test_pictures
