/*
 * Encodes text as a QR code with libqrencode. It either returns the module grid or paints that
 * grid as black squares on a white square image with a quiet border.
 */
#include "utils/qr_code.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace {
constexpr int kQuietModules = 4;
}

QList<bool> QrCode::modules(const QString &text, int *width)
{
    *width = 0;
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library choose the smallest version that fits; case-sensitive 8-bit mode
    // encodes the UTF-8 bytes as they are.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1),
                                                         &QRcode_free);
    if (!code)
        return {};
    *width = code->width;
    QList<bool> out;
    out.reserve(code->width * code->width);
    for (int i = 0; i < code->width * code->width; ++i)
        out.append((code->data[i] & 1) != 0);
    return out;
}

QImage QrCode::image(const QString &text, int side)
{
    int width = 0;
    const QList<bool> dark = modules(text, &width);
    if (width == 0 || side <= 0)
        return {};
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(Qt::white);
    // The image spans the code plus four quiet modules on each side: a 21-module code is 29
    // modules across, so at side 290 each module is 10 pixels.
    const int span = width + 2 * kQuietModules;
    // Whole pixels per module where the side allows it, centred; otherwise scaled.
    const double unit = double(side) / span;
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < width; ++x)
            if (dark.at(y * width + x)) {
                const QPointF topLeft((x + kQuietModules) * unit, (y + kQuietModules) * unit);
                const QPointF bottomRight((x + kQuietModules + 1) * unit, (y + kQuietModules + 1) * unit);
                p.drawRect(QRectF(topLeft, bottomRight));
            }
    return img;
}
