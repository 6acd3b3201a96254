/*
 * Turns a picked picture file plus a frame into a JPEG: imageNow checks the header and
 * completeness, rotates the whole picture when a turn is asked, cuts the frame to whole pixels
 * with cutRect, picks the output size with shrinkSize, decodes and resamples, and encodes with
 * encodeJpeg at quality 100. image runs imageNow on the thread pool. edit opens the crop screen
 * through the shared navigation and waits for the result the screen is popped with.
 */
#include "utils/crop.h"

#include "services/navigation.h"
#include "utils/image_decode.h"

#include <QPainter>
#include <QTransform>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <turbojpeg.h>

#include <cmath>
#include <memory>

namespace {

// JPEG cannot hold more than 65,535 pixels a side.
constexpr int kMaxJpegSide = 65500;

double effectiveRatio(const std::optional<double> &ratio)
{
    // An absent ratio counts as 1, which in shrinkSize takes the width branch.
    return ratio.value_or(1.0);
}

bool usableRatio(double r)
{
    // NaN, infinities, zero and negatives are unusable.
    return std::isfinite(r) && r > 0;
}

} // namespace

QRect Crop::cutRect(const QRectF &frame, QSize picture)
{
    // Non-finite values become 0; the clamp to plus or minus 1e12 keeps the qint64 sums below from
    // overflowing.
    const auto trunc = [](double v) -> qint64 {
        if (!std::isfinite(v))
            return 0;
        return qint64(std::trunc(std::clamp(v, -1e12, 1e12)));
    };
    const qint64 x = trunc(frame.left());
    const qint64 y = trunc(frame.top());
    // The width is the truncated difference, not the difference of truncated edges: left 10.7,
    // right 110.2 gives x 10 and w 99.
    const qint64 w = trunc(frame.right() - frame.left());
    const qint64 h = trunc(frame.bottom() - frame.top());
    if (w <= 0 || h <= 0)
        return {};
    // Clipped to the picture: frame -20, 0, 500, 300 on 400 x 300 gives x -20, w 520, so left 0,
    // right min(500, 400) = 400, i.e. QRect(0, 0, 400, 300).
    const qint64 left = std::max<qint64>(x, 0);
    const qint64 top = std::max<qint64>(y, 0);
    const qint64 right = std::min<qint64>(x + w, picture.width());
    const qint64 bottom = std::min<qint64>(y + h, picture.height());
    // A frame entirely outside the picture gives an empty rect.
    if (right <= left || bottom <= top)
        return {};
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

QSize Crop::shrinkSize(QSize cut, double ratio)
{
    if (cut.isEmpty())
        return {};
    const double r = usableRatio(ratio) ? ratio : double(cut.width()) / cut.height();
    // std::round rounds halves away from zero.
    if (r > 1) {
        // Cut 1200 x 800 with ratio 1.5: height 800 > 600, so 900 x 600. The 1e9 cap bounds the
        // conversion to int.
        if (cut.height() > kShortSide)
            return QSize(int(std::min(std::round(kShortSide * r), 1e9)), kShortSide);
    } else if (cut.width() > kShortSide) {
        // A ratio of exactly 1 lands here: a cut 800 x 800 becomes 600 x 600.
        return QSize(kShortSide, int(std::min(std::round(kShortSide / r), 1e9)));
    }
    // Sizes are only ever reduced, never enlarged.
    return cut;
}

QByteArray Crop::encodeJpeg(const QImage &image, int quality, QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return QByteArray();
    };
    if (image.isNull())
        return fail(QStringLiteral("no picture to encode"));
    if (image.width() > kMaxJpegSide || image.height() > kMaxJpegSide)
        return fail(
            QStringLiteral("the picture is too large for JPEG (%1 x %2)").arg(image.width()).arg(image.height()));

    QImage rgb;
    // Painting onto a white RGBX canvas drops the alpha, so transparent areas come out white.
    if (image.hasAlphaChannel()) {
        rgb = QImage(image.size(), QImage::Format_RGBX8888);
        rgb.fill(Qt::white);
        QPainter p(&rgb);
        p.drawImage(0, 0, image);
    } else {
        rgb = image.convertToFormat(QImage::Format_RGBX8888);
    }
    if (rgb.isNull())
        return fail(QStringLiteral("out of memory while preparing the picture"));

    // The unique_ptr destroys the compressor on every return path.
    std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitCompress(), tjDestroy);
    if (!tj)
        return fail(QString::fromUtf8(tjGetErrorStr2(nullptr)));
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    // Passing bytesPerLine as the pitch accounts for row padding; quality 0 or 150 is clamped to 1
    // or 100.
    const int rc = tjCompress2(tj.get(), rgb.constBits(), rgb.width(), int(rgb.bytesPerLine()), rgb.height(), TJPF_RGBX,
                               &out, &outSize, TJSAMP_444, std::clamp(quality, 1, 100), TJFLAG_ACCURATEDCT);
    if (rc != 0) {
        const QString why = QString::fromUtf8(tjGetErrorStr2(tj.get()));
        // The output buffer is freed on failure as well, since it may already be allocated.
        tjFree(out);
        return fail(why);
    }
    QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(outSize));
    tjFree(out);
    return bytes;
}

CropResult Crop::imageNow(const CropInput &input)
{
    CropResult result;
    const double r = effectiveRatio(input.ratio);

    const ImageDecode::Header head = ImageDecode::header(input.bytes);
    if (!head.valid() || !ImageDecode::looksComplete(input.bytes, head.format))
        return result; // not a picture, or cut off: nothing to make

    // Turned pictures are decoded whole and turned first; the frame is then in the turned picture.
    QString error;
    // Multiples of 360 (including -360) and non-finite angles count as no turn.
    const bool turned = std::isfinite(input.angle) && std::fmod(input.angle, 360.0) != 0.0;
    QImage turnedWhole;
    QSize upright = head.uprightSize();
    if (turned) {
        turnedWhole = ImageDecode::decode(input.bytes, {}, &error);
        if (turnedWhole.isNull())
            return result; // truncated or unreadable data: nothing to make
        turnedWhole = turnedWhole.transformed(QTransform().rotate(input.angle), Qt::SmoothTransformation);
        // Rotation enlarges the bounding box, so the frame is read in the rotated picture's size.
        upright = turnedWhole.size();
    }
    // An unchanged frame takes the whole upright picture.
    const QRect cut = input.changed ? cutRect(input.frame, upright) : QRect(QPoint(0, 0), upright);
    if (cut.isEmpty())
        return result;
    const QSize target = shrinkSize(cut.size(), r);
    // An extreme ratio can exceed JPEG's limit, e.g. ratio 200 on a tall cut gives 120000 x 600.
    if (target.width() > kMaxJpegSide || target.height() > kMaxJpegSide) {
        result.error = QStringLiteral("the frame's ratio %1 gives a picture too large to store").arg(r);
        return result;
    }

    QImage picture;
    if (!turned) {
        // Decode only the frame, already resampled where the format allows it.
        picture = ImageDecode::decodeRegion(input.bytes, cut, target, &error);
    } else {
        picture = turnedWhole.copy(cut);
        if (picture.size() != target)
            picture = picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (picture.isNull())
        return result; // truncated or unreadable data: nothing to make
    result.bytes = encodeJpeg(picture, 100, &result.error);
    return result;
}

QCoro::Task<CropResult> Crop::image(CropInput input)
{
    // The input is moved into the worker; the coroutine resumes once the future finishes.
    QFuture<CropResult> work = QtConcurrent::run([input = std::move(input)] { return imageNow(input); });
    CropResult result = co_await work;
    co_return result;
}

QCoro::Task<std::optional<QByteArray>> Crop::edit(QByteArray picked, double ratio)
{
    QVariantMap args;
    args.insert(QStringLiteral("bytes"), picked);
    args.insert(QStringLiteral("ratio"), ratio);
    const QString route = kRoute;
    QVariant closed = co_await Navigation::to().toNamed(route, args);
    // Going back, being replaced, or any result that is not a non-empty QByteArray gives nullopt.
    if (closed.typeId() == QMetaType::QByteArray && !closed.toByteArray().isEmpty())
        co_return closed.toByteArray();
    co_return std::nullopt;
}
