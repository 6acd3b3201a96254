// Renders the console's icon (an SVG) to the PNG sizes of the hicolor icon theme at build time:
//   qel_render_icon <svg> <out-dir> <size>...  writes <out-dir>/<size>/qel-console.png
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Forces offscreen, overriding any set value, so rendering works in a build with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Needs the program name, the svg, the out-dir and at least one size.
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <svg> <out-dir> <size>...\n", argv[0]);
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
        // A transparent fill keeps pixels the SVG does not paint clear in the PNG.
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // The SVG is scaled to fill the square: size 48 renders into (0, 0, 48, 48).
        svg.render(&p, QRectF(0, 0, size, size));
        // Painting is ended before the image is saved.
        p.end();
        const QString dir = QStringLiteral("%1/%2").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        // mkpath also creates missing parents, for example out-dir/48.
        QDir().mkpath(dir);
        if (!img.save(dir + QStringLiteral("/qel-console.png"))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
