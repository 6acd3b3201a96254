#pragma once

#include <QImage>
#include <QString>

// QR codes drawn with libqrencode: dark modules on white with a quiet zone of four modules.
namespace QrCode {

// The code of text (UTF-8, error correction M) drawn into a square of side pixels; a null image
// when the text cannot be encoded (too long, say).
QImage image(const QString &text, int side);

// The modules of the code: width × width booleans, row by row (dark = true); empty when the text
// cannot be encoded.
QList<bool> modules(const QString &text, int *width);

} // namespace QrCode
