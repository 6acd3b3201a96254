#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTransform>

// Reading pictures from bytes. The format is recognised from the content, and the orientation
// recorded in the metadata is applied, so results are upright. Safe to call from worker threads.
class ImageDecode {
public:
    // Raised from Qt's default so that large photos (12,000 x 9,000 and more) can be read.
    static constexpr int kAllocationLimitMb = 1024;

    struct Header {
        QByteArray format;                          // e.g. "jpeg", "png"; empty when not a picture
        QSize storedSize;                           // as stored in the file
        QImageIOHandler::Transformations transform; // stored -> upright
        QSize uprightSize() const;
        bool valid() const { return !format.isEmpty() && storedSize.isValid() && !storedSize.isEmpty(); }
    };

    static Header header(const QByteArray &bytes);
    // False for a JPEG whose last scan never reaches its end marker or a PNG without its closing
    // chunk: a file cut off, which decoders would fill up with grey.
    static bool looksComplete(const QByteArray &bytes, const QByteArray &format);

    // Maps picture coordinates upright -> stored for a picture stored at storedSize.
    static QTransform uprightToStored(QImageIOHandler::Transformations transform, QSize storedSize);

    // The whole picture, upright. When bound is given it is scaled down, keeping its proportions,
    // to the smallest size that still covers bound; it is never enlarged. Null on failure, with
    // the reason in *error.
    static QImage decode(const QByteArray &bytes, QSize bound = {}, QString *error = nullptr);

    // The part clip (in upright coordinates, inside the picture) of the picture, upright,
    // resampled to size (upright; the clip's own size when invalid). Only what is needed is
    // decoded where the format allows it.
    static QImage decodeRegion(const QByteArray &bytes, const QRect &clip, QSize size, QString *error = nullptr);
};
