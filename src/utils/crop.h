#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

// What the crop screen hands over: the file as picked and the frame the user settled on.
struct CropInput {
    QByteArray bytes;            // the picked file
    QRectF frame;                // left, top, right, bottom in upright picture pixels
    std::optional<double> ratio; // the frame's width / height; 1 when absent
    bool changed = true;         // the frame differs from the whole picture
    double angle = 0;            // extra turn in degrees (the crop screen offers none)
};

struct CropResult {
    QByteArray bytes; // JPEG; empty when nothing could be made of the input
    QString error;    // set when the work failed on the way (the bytes are then empty)
};

// Cropping a picked picture to its frame and shrinking it to a short side of at most 600 pixels,
// then encoding it as JPEG at quality 100 with full-resolution colour (4:4:4).
class Crop {
public:
    static constexpr int kShortSide = 600;
    // The route of the crop screen on the top-level navigator.
    static inline const QString kRoute = QStringLiteral("/avatar_edit");

    // Runs on a worker thread; resumes on the caller's thread.
    static QCoro::Task<CropResult> image(CropInput input);
    // The same work on the calling thread.
    static CropResult imageNow(const CropInput &input);

    // The frame cut to whole pixels (each value truncated towards zero) and to the picture.
    static QRect cutRect(const QRectF &frame, QSize picture);
    // The size the cut picture is resampled to, keyed on ratio: a wide frame (ratio above 1) is
    // brought to 600 high and 600 x ratio wide when taller than 600; any other to 600 wide and
    // 600 / ratio high when wider than 600. Halves round away from zero. A ratio that is not a
    // positive number stands for the cut picture's own proportions.
    static QSize shrinkSize(QSize cut, double ratio);

    // Quality 0-100, 4:4:4; transparent parts are laid on white. Empty on failure.
    static QByteArray encodeJpeg(const QImage &image, int quality = 100, QString *error = nullptr);

    // Opens the crop screen over the current screen for picked bytes and waits until it closes:
    // the cropped bytes when the user saved, nothing when they went back.
    static QCoro::Task<std::optional<QByteArray>> edit(QByteArray picked, double ratio);
};
