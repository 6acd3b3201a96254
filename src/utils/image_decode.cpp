#include "utils/image_decode.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QSize transposedIf(QSize size, QImageIOHandler::Transformations transform)
{
    return transform.testFlag(QImageIOHandler::TransformationRotate90) ? size.transposed() : size;
}

// A reader over bytes in memory that turns pictures upright and refuses absurd allocations.
struct BytesReader {
    explicit BytesReader(const QByteArray &bytes) : copy(bytes), buffer(&copy), reader(&buffer)
    {
        buffer.open(QIODevice::ReadOnly);
        reader.setAutoTransform(true);
        reader.setAllocationLimit(ImageDecode::kAllocationLimitMb);
    }
    QByteArray copy; // shares the data; QBuffer needs a non-const array
    QBuffer buffer;
    QImageReader reader;
};

} // namespace

QSize ImageDecode::Header::uprightSize() const
{
    return transposedIf(storedSize, transform);
}

ImageDecode::Header ImageDecode::header(const QByteArray &bytes)
{
    Header h;
    BytesReader source(bytes);
    QImageReader &reader = source.reader;
    if (!reader.canRead())
        return h;
    h.format = reader.format();
    h.storedSize = reader.size();
    h.transform = reader.transformation();
    if (!h.storedSize.isValid()) {
        // A format that cannot tell its size without decoding.
        h.format.clear();
    }
    return h;
}

bool ImageDecode::looksComplete(const QByteArray &bytes, const QByteArray &format)
{
    if (format == "jpeg" || format == "jpg") {
        // Markers cannot occur inside entropy-coded data, so the last scan start must be followed
        // by an end-of-image marker.
        const qsizetype end = bytes.lastIndexOf(QByteArrayLiteral("\xFF\xD9"));
        const qsizetype scan = bytes.lastIndexOf(QByteArrayLiteral("\xFF\xDA"));
        return end >= 0 && end > scan;
    }
    if (format == "png")
        return bytes.right(12).contains("IEND");
    return true;
}

QTransform ImageDecode::uprightToStored(QImageIOHandler::Transformations transform, QSize storedSize)
{
    // Stored -> upright: mirror and flip first, then a quarter turn clockwise.
    const qreal w = storedSize.width();
    const qreal h = storedSize.height();
    QTransform toUpright;
    if (transform.testFlag(QImageIOHandler::TransformationRotate90)) {
        // (x, y) -> (h - y, x)
        toUpright = QTransform(0, 1, -1, 0, h, 0);
    }
    QTransform mirror;
    if (transform.testFlag(QImageIOHandler::TransformationMirror))
        mirror = QTransform(-1, 0, 0, 1, w, 0);
    QTransform flip;
    if (transform.testFlag(QImageIOHandler::TransformationFlip))
        flip = QTransform(1, 0, 0, -1, 0, h);
    // QTransform composes left to right: first mirror, then flip, then the turn.
    return (mirror * flip * toUpright).inverted();
}

QImage ImageDecode::decode(const QByteArray &bytes, QSize bound, QString *error)
{
    BytesReader source(bytes);
    QImageReader &reader = source.reader;
    if (!reader.canRead()) {
        setError(error, QStringLiteral("not a picture"));
        return {};
    }
    const QSize stored = reader.size();
    const QSize upright = transposedIf(stored, reader.transformation());
    if (bound.isValid() && !bound.isEmpty() && upright.isValid() && !upright.isEmpty()) {
        const double scale =
            std::max(double(bound.width()) / upright.width(), double(bound.height()) / upright.height());
        if (scale < 1.0) {
            const QSize target(std::max(1, int(std::lround(upright.width() * scale))),
                               std::max(1, int(std::lround(upright.height() * scale))));
            reader.setScaledSize(transposedIf(target, reader.transformation()));
        }
    }
    QImage image = reader.read();
    if (image.isNull())
        setError(error, reader.errorString());
    return image;
}

QImage ImageDecode::decodeRegion(const QByteArray &bytes, const QRect &clip, QSize size, QString *error)
{
    BytesReader source(bytes);
    QImageReader &reader = source.reader;
    if (!reader.canRead()) {
        setError(error, QStringLiteral("not a picture"));
        return {};
    }
    const QSize stored = reader.size();
    const auto transform = reader.transformation();
    if (!stored.isValid() || stored.isEmpty()) {
        // The size is only known after decoding: decode whole, then cut.
        QImage whole = reader.read();
        if (whole.isNull()) {
            setError(error, reader.errorString());
            return {};
        }
        QImage part = whole.copy(clip);
        if (size.isValid() && size != part.size())
            part = part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return part;
    }
    const QRect storedClip = uprightToStored(transform, stored).mapRect(QRectF(clip)).toAlignedRect();
    reader.setClipRect(storedClip);
    if (size.isValid() && size != clip.size())
        reader.setScaledSize(transposedIf(size, transform));
    QImage image = reader.read();
    if (image.isNull()) {
        setError(error, reader.errorString());
        return {};
    }
    if (size.isValid() && image.size() != size) // a handler that does not scale exactly
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}
