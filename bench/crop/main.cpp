// bench_crop [--runs N] [--keep DIR]
//
// Makes a 6000 x 4000 photo-like JPEG, then times, in the same run, the same job done three ways:
// Crop::imageNow (the console's crop: frame-only decode, resample, TurboJPEG 4:4:4 at quality
// 100), `vips thumbnail`, and ImageMagick's `convert` (plain, and with the decoder size hint that
// lets it shrink while decoding). The tools run as processes, so their times include starting up;
// that start-up (the tool printing its version) is measured too and shown separately. Each result
// is decoded to check its size and chroma sampling. Prints medians and the ratios to Crop.
//
// The tools are looked up on PATH: vips, and magick / convert-im6.q16 / convert for ImageMagick
// (QEL_BENCH_VIPS and QEL_BENCH_CONVERT override).
#include "utils/crop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

// Benchmarks one JPEG crop-and-resize done three ways on a generated 6000x4000 photo: the
// console's Crop::imageNow in process, and the vips and ImageMagick command-line tools run as
// child processes. main writes the photo and times each found tool's start-up alone. It then runs
// every case through timeRuns, which makes one untimed warm-up call and returns the median of the
// timed calls. Each result file is read back by describe, which uses sampling to read chroma
// subsampling from the JPEG frame header. One table per case gives median time, start-up, time
// without start-up, and that time's ratio to Crop.
QImage photoLike(QSize size)
{
    // Smooth light and shade, shapes with edges, and sensor-like noise: compresses like a photo.
    QImage img(size, QImage::Format_RGB32);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(70, 120, 190));
    sky.setColorAt(0.5, QColor(220, 200, 160));
    sky.setColorAt(1, QColor(60, 90, 40));
    QPainter p(&img);
    p.fillRect(img.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    // A fixed seed, so every run paints the same shapes and noise and every method gets the same
    // input.
    QRandomGenerator rng(42);
    for (int i = 0; i < 400; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromHsv(rng.bounded(360), 80 + rng.bounded(150), 60 + rng.bounded(190), 160));
        const int r = 20 + rng.bounded(300);
        p.drawEllipse(QPoint(rng.bounded(size.width()), rng.bounded(size.height())), r, r * 2 / 3);
    }
    p.end();
    // Noise pass: each pixel gets one offset in -8..8 (bounded(17) gives 0..16, less 8) added to
    // all three channels and clamped, so a red of 250 plus 8 stays at 255.
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int n = int(rng.bounded(17)) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return img;
}

QString findTool(const char *envName, const QStringList &names)
{
    // The environment variable wins without any check that the path exists. Otherwise the first
    // name found on PATH, in the order given, is used. An empty result means not found, and main
    // then skips that tool's rows.
    const QString forced = qEnvironmentVariable(envName);
    if (!forced.isEmpty())
        return forced;
    for (const QString &n : names) {
        const QString path = QStandardPaths::findExecutable(n);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

bool run(const QString &program, const QStringList &args)
{
    QProcess proc;
    proc.start(program, args);
    // Waits up to 120 s. A timeout, a crash or a nonzero exit prints the tool's stderr and returns
    // false, and timeRuns then gives -1 for the whole row.
    if (!proc.waitForFinished(120000) || proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
        std::fprintf(stderr, "failed: %s %s\n%s\n", qPrintable(program), qPrintable(args.join(' ')),
                     proc.readAllStandardError().constData());
        return false;
    }
    return true;
}

// Chroma sampling of a JPEG as "4:4:4", "4:2:0"... from its frame header.
QString sampling(const QByteArray &jpeg)
{
    // Starts past the two-byte start-of-image marker. It steps from segment to segment by the
    // big-endian length, which counts its own two bytes but not the marker's, hence the 2 added at
    // each step.
    qsizetype i = 2;
    while (i + 4 <= jpeg.size() && uchar(jpeg[i]) == 0xFF) {
        const uchar marker = uchar(jpeg[i + 1]);
        const int length = (uchar(jpeg[i + 2]) << 8) | uchar(jpeg[i + 3]);
        // Start-of-frame markers C0..C2. Past the length come precision, height, width and
        // component count (6 bytes), then three bytes per component. Offset 7 is thus the first
        // (luma) component's sampling byte and offset 10 the second's, and the 15-byte check keeps
        // both inside the data.
        if (marker >= 0xC0 && marker <= 0xC2 && i + 4 + 15 <= jpeg.size()) {
            const uchar y = uchar(jpeg[i + 4 + 7]);
            const uchar cb = uchar(jpeg[i + 4 + 10]);
            // The high nibble is the horizontal factor and the low nibble the vertical one. Equal
            // luma and Cb bytes count as 4:4:4; luma 2x2 gives 4:2:0 and 2x1 gives 4:2:2.
            if (y == cb)
                return QStringLiteral("4:4:4");
            if ((y >> 4) == 2 && (y & 15) == 2)
                return QStringLiteral("4:2:0");
            if ((y >> 4) == 2 && (y & 15) == 1)
                return QStringLiteral("4:2:2");
            return QStringLiteral("other");
        }
        // Start of scan: no frame header came before the entropy-coded data, so the walk stops
        // there. "?" is also returned when the data ends or a byte other than FF begins a segment.
        if (marker == 0xDA)
            break;
        i += 2 + length;
    }
    return QStringLiteral("?");
}

struct Row {
    explicit Row(QString n) : name(std::move(n)) {}
    QString name;
    // -1 marks a row whose timing failed.
    double medianMs = -1;
    double startupMs = 0;
    QString output;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Takes the upper middle value: index 2 both of 5 sorted values and of 4. An empty list gives
    // -1.
    return v.empty() ? -1 : v[v.size() / 2];
}

double timeRuns(int runs, const std::function<bool()> &job)
{
    std::vector<double> ms;
    // The warm-up's result is ignored. The first failing timed call ends the row with -1.
    job(); // warm the file cache and the libraries
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!job())
            return -1;
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

QString describe(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("no output");
    const QByteArray bytes = f.readAll();
    // Decoded only for its width and height. The size is the byte count divided by 1024, rounded
    // down.
    const QImage img = QImage::fromData(bytes);
    return QStringLiteral("%1x%2 %3 %4 KB")
        .arg(img.width())
        .arg(img.height())
        .arg(sampling(bytes))
        .arg(bytes.size() / 1024);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    QString keep;
    const QStringList args = app.arguments();
    // A flag given without a value is ignored. A --runs below 1, or one that is not a number
    // (toInt gives 0), becomes 1.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--keep") && i + 1 < args.size())
            keep = args[++i];
    }
    QTemporaryDir tmp;
    // With --keep, all files are written to that directory and stay there. Otherwise they go to
    // the temporary directory, which is removed when main returns.
    const QString dir = keep.isEmpty() ? tmp.path() : keep;

    const QSize size(6000, 4000);
    const QString input = dir + QStringLiteral("/photo-6000x4000.jpg");
    {
        QImageWriter writer(input, "jpeg");
        writer.setQuality(92);
        if (!writer.write(photoLike(size))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(input));
            return 1;
        }
    }
    QFile in(input);
    in.open(QIODevice::ReadOnly);
    const QByteArray photo = in.readAll();
    std::printf("input: %s, %lld KB, %s; %d timed runs each, medians\n", qPrintable(input),
                static_cast<long long>(photo.size() / 1024), qPrintable(sampling(photo)), runs);
#ifdef NDEBUG
    std::printf("build: optimised\n");
#else
    std::printf("build: debug (the decoders and encoders are the system's optimised libraries either way)\n");
#endif

    const QString vips = findTool("QEL_BENCH_VIPS", {QStringLiteral("vips")});
    const QString convert = findTool(
        "QEL_BENCH_CONVERT", {QStringLiteral("magick"), QStringLiteral("convert-im6.q16"), QStringLiteral("convert")});
    std::printf("vips: %s\nconvert: %s\n\n", vips.isEmpty() ? "(not found)" : qPrintable(vips),
                convert.isEmpty() ? "(not found)" : qPrintable(convert));

    // Start-up is a tool printing its version, timed and reduced to a median like the jobs. The
    // table subtracts it from that tool's time in every case.
    double vipsStart = 0;
    double convertStart = 0;
    if (!vips.isEmpty())
        vipsStart = timeRuns(runs, [&] { return run(vips, {QStringLiteral("--version")}); });
    if (!convert.isEmpty())
        convertStart = timeRuns(runs, [&] { return run(convert, {QStringLiteral("-version")}); });

    struct Case {
        const char *title;
        QRectF frame;
        double ratio;
        QSize out;
        QString vipsSize;
        QStringList vipsExtra;
        QStringList convertOps;
        QStringList convertHinted;
    };
    // frame is in source pixels and goes to Crop with ratio. The hinted convert variant keeps its
    // first two entries (the decoder size hint) for the front of the command, before the input.
    // Its crop is written for the 1500x1000 image the hint asks for: 4000x4000+1000+0 divided by 4
    // gives 1000x1000+250+0.
    const QList<Case> cases{
        {"centre square, ratio 1 -> 600x600",
         QRectF(1000, 0, 4000, 4000),
         1.0,
         QSize(600, 600),
         QStringLiteral("600"),
         {QStringLiteral("--height"), QStringLiteral("600"), QStringLiteral("--crop"), QStringLiteral("centre")},
         {QStringLiteral("-crop"), QStringLiteral("4000x4000+1000+0"), QStringLiteral("+repage"),
          QStringLiteral("-resize"), QStringLiteral("600x600!")},
         {QStringLiteral("-define"), QStringLiteral("jpeg:size=1500x1000"), QStringLiteral("-crop"),
          QStringLiteral("1000x1000+250+0"), QStringLiteral("+repage"), QStringLiteral("-resize"),
          QStringLiteral("600x600!")}},
        {"whole picture, ratio 1.5 -> 900x600",
         QRectF(0, 0, 6000, 4000),
         1.5,
         QSize(900, 600),
         QStringLiteral("900"),
         {QStringLiteral("--height"), QStringLiteral("600")},
         {QStringLiteral("-resize"), QStringLiteral("900x600!")},
         {QStringLiteral("-define"), QStringLiteral("jpeg:size=1500x1000"), QStringLiteral("-resize"),
          QStringLiteral("900x600!")}},
    };

    for (const Case &c : cases) {
        std::printf("== %s\n", c.title);
        QList<Row> rows;

        Row ours{QStringLiteral("Crop.image")};
        const QString oursOut = dir + QStringLiteral("/crop.jpg");
        ours.medianMs = timeRuns(runs, [&] {
            CropInput input;
            input.bytes = photo;
            input.frame = c.frame;
            input.ratio = c.ratio;
            // changed is false only when the frame is the full 6000x4000 rectangle, as in the
            // whole-picture case.
            input.changed = c.frame != QRectF(QPointF(0, 0), QSizeF(size));
            const CropResult r = Crop::imageNow(input);
            QFile out(oursOut);
            // Success needs nonempty bytes and a complete write. The file is overwritten on each
            // run, so describe reads the last one.
            return !r.bytes.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(r.bytes) == r.bytes.size();
        });
        ours.output = describe(oursOut);
        rows << ours;

        if (!vips.isEmpty()) {
            Row r{QStringLiteral("vips thumbnail")};
            const QString out = dir + QStringLiteral("/vips.jpg");
            // The bracketed output options ask for quality 100, no chroma subsampling and stripped
            // metadata. c.vipsSize is thumbnail's width, and the square case adds --height 600
            // with a centre crop.
            QStringList a{QStringLiteral("thumbnail"), input, out + QStringLiteral("[Q=100,subsample-mode=off,strip]"),
                          c.vipsSize};
            a += c.vipsExtra;
            r.medianMs = timeRuns(runs, [&] { return run(vips, a); });
            r.startupMs = vipsStart;
            r.output = describe(out);
            rows << r;
        }
        if (!convert.isEmpty()) {
            const QStringList encode{QStringLiteral("-quality"), QStringLiteral("100"),
                                     QStringLiteral("-sampling-factor"), QStringLiteral("1x1,1x1,1x1"),
                                     QStringLiteral("-strip")};
            // Two convert rows share the encoding: quality 100, 1x1 factors for all three
            // components (4:4:4), metadata stripped.
            for (int hinted = 0; hinted < 2; ++hinted) {
                Row r{hinted ? QStringLiteral("convert, size hint") : QStringLiteral("convert")};
                const QString out =
                    dir + (hinted ? QStringLiteral("/convert-hint.jpg") : QStringLiteral("/convert.jpg"));
                QStringList a;
                // The read hint must come before the input file to affect decoding.
                if (hinted)
                    a << c.convertHinted.mid(0, 2);
                a << input;
                a += hinted ? c.convertHinted.mid(2) : c.convertOps;
                a += encode;
                a << out;
                r.medianMs = timeRuns(runs, [&] { return run(convert, a); });
                r.startupMs = convertStart;
                r.output = describe(out);
                rows << r;
            }
        }

        std::printf("%-20s %10s %12s %14s %12s   %s\n", "", "ms", "start-up ms", "ms w/o start", "x Crop", "output");
        for (const Row &r : rows) {
            // Crop's start-up is 0, so its work time is its median. A tool whose work takes 300 ms
            // against Crop's 100 ms shows 3.00. If Crop's median is -1, every ratio prints 0.
            const double work = r.medianMs - r.startupMs;
            std::printf("%-20s %10.1f %12.1f %14.1f %12.2f   %s\n", qPrintable(r.name), r.medianMs, r.startupMs, work,
                        ours.medianMs > 0 ? work / ours.medianMs : 0.0, qPrintable(r.output));
        }
        std::printf("\n");
    }
    std::printf("x Crop: the tool's time without its start-up divided by Crop.image's (above 1: Crop is faster).\n");
    return 0;
}
