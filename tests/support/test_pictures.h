#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>

// Pictures made for tests, and readers of the JPEG details tests check.
namespace test_pictures {

// A picture whose colour tells where a pixel came from: red grows left to right, green top to
// bottom, blue is constant.
QImage positional(QSize size);
// The colour positional() has at (x, y) of a picture of that size.
QColor positionalAt(QSize size, double x, double y);

QByteArray jpeg(const QImage &image, int quality = 95);
QByteArray png(const QImage &image);

// The JPEG with an Exif block recording orientation (1-8) inserted after its first segment.
QByteArray withOrientation(const QByteArray &jpeg, int orientation);

// The horizontal and vertical sampling factors of each colour component ("11 11 11" is 4:4:4).
QList<QByteArray> jpegSampling(const QByteArray &jpeg);
// True when every quantisation value in the file is 1 (quality 100).
bool jpegQuantAllOnes(const QByteArray &jpeg);

// Largest per-channel difference between two colours.
int colourDistance(const QColor &a, const QColor &b);

} // namespace test_pictures
