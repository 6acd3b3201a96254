/*
 * Draws the demo's JPEG pictures offscreen with QPainter. Each public function takes the paint
 * lock for its whole body, paints a QImage with gradients and shapes whose hues and placement come
 * from the seed, draws its text in one font family, and encodes the image with jpeg(). The helpers
 * in the anonymous namespace serve all six functions: hue() turns a seed into a colour, font()
 * builds a pixel-sized font, and jpeg() encodes into memory. Since std::mutex is not recursive, a
 * caller that already holds paintLock() must not call any of these functions.
 */
#include "pictures.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <mutex>
#include <random>

namespace devserver::pictures {
namespace {

// The one family that font() asks for, so the CJK labels in document() and signature() are drawn
// with the same face as every other text.
const QString kFamily = QStringLiteral("Noto Sans CJK SC");

QColor hue(int seed, int saturation = 150, int value = 210)
{
    // Multiplying by 47 spreads neighbouring seeds across the hue circle: seed 1 gives 47, seed 2
    // gives 94, seed 8 gives 16 (376 mod 360). The hue stays in 0..359 only for non-negative
    // seeds.
    return QColor::fromHsv((seed * 47) % 360, saturation, value);
}

QByteArray jpeg(const QImage &image, int quality = 86)
{
    QByteArray bytes;
    // QBuffer writes straight into bytes, so once save() returns, the array holds the encoded
    // file. The quality runs from 0 to 100.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

QFont font(int pixelSize, int weight = QFont::Normal)
{
    QFont f(kFamily);
    f.setPixelSize(pixelSize);
    // The weight arrives as an int so that QFont enum values can serve as default arguments, and
    // it is cast back here.
    f.setWeight(QFont::Weight(weight));
    return f;
}

} // namespace

// Text drawing shares font caches; one picture at a time keeps it simple and safe.
std::mutex &paintLock()
{
    // A function-local static is built once, on the first call, and is shared by every picture
    // function and by any outside caller.
    static std::mutex m;
    return m;
}

QByteArray avatar(const QString &name, int seed, int size)
{
    std::lock_guard lock(paintLock());
    // RGB32 has no alpha and the image starts unfilled, so the gradient must cover every pixel
    // before the translucent circle is blended over it.
    QImage image(size, size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size, size);
    g.setColorAt(0, hue(seed, 110, 235));
    g.setColorAt(1, hue(seed + 3, 170, 185));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    // A circle centred near the top-right corner, with a radius of 0.35 of the side, so part of it
    // lies outside the image. Alpha 40 lightens the gradient underneath.
    p.drawEllipse(QPointF(size * 0.8, size * 0.15), size * 0.35, size * 0.35);
    p.setPen(Qt::white);
    // The glyph size is 45% of the side: 240 gives 108 px.
    p.setFont(font(size * 45 / 100, QFont::Bold));
    // Only the first UTF-16 unit of the name is drawn. An empty name leaves the square without a
    // letter.
    p.drawText(image.rect(), Qt::AlignCenter, name.left(1));
    p.end();
    return jpeg(image);
}

QByteArray emblem(const QString &text, int seed, int size)
{
    std::lock_guard lock(paintLock());
    QImage image(size, size, QImage::Format_RGB32);
    // The background is filled first because the rounded badge leaves the corners uncovered.
    image.fill(QColor(250, 250, 247));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The badge is inset by 8% on each side: for a side of 240 it is a 201.6 px square at (19.2,
    // 19.2).
    const QRectF badge(size * 0.08, size * 0.08, size * 0.84, size * 0.84);
    QRadialGradient g(badge.center(), size * 0.5);
    g.setColorAt(0, hue(seed, 90, 245));
    g.setColorAt(1, hue(seed, 190, 170));
    p.setBrush(g);
    // The outline width is size/40, which is 6 px at 240.
    p.setPen(QPen(hue(seed, 200, 140), size / 40.0));
    p.drawRoundedRect(badge, size * 0.22, size * 0.22);
    p.setPen(Qt::white);
    const QString shown = text.left(2);
    // Two characters get 30% of the side (72 px at 240) so that both fit in the badge; a single
    // character gets 42% (100 px).
    p.setFont(font(shown.size() > 1 ? size * 30 / 100 : size * 42 / 100, QFont::Bold));
    p.drawText(badge, Qt::AlignCenter, shown);
    p.end();
    return jpeg(image);
}

QByteArray poster(const QString &title, const QString &subtitle, int seed, QSize size)
{
    std::lock_guard lock(paintLock());
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, hue(seed, 160, 200));
    g.setColorAt(1, hue(seed + 2, 120, 240));
    p.fillRect(image.rect(), g);
    // The generator's seed depends only on the picture's seed, so the same seed gives the same
    // circles on every run. Its own multiplier keeps these circles apart from the shapes that
    // signature() and photo() draw for the same seed.
    std::mt19937 rng(unsigned(seed) * 7919u + 17u);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        // Radii depend only on the height (10 to 45% of it). Centres fall anywhere in the image,
        // so circles may spill over the edges.
        const double r = std::uniform_real_distribution<double>(0.1, 0.45)(rng) * size.height();
        const double x = std::uniform_real_distribution<double>(0, size.width())(rng);
        const double y = std::uniform_real_distribution<double>(0, size.height())(rng);
        // Each later circle is a little more opaque: alpha 30, 36, and so on up to 60 for the
        // sixth.
        p.setBrush(QColor(255, 255, 255, 30 + i * 6));
        p.drawEllipse(QPointF(x, y), r, r);
    }
    const int h = size.height();
    // The title size is the smaller of 26% of the height and 9% of the width, but at least 14: for
    // 800x300 it is min(78, 72) = 72.
    const int titlePx = std::max(14, std::min(h * 26 / 100, size.width() * 9 / 100));
    // A margin of 1/16 of the width on each side: for a width of 800, the text starts at x=50 and
    // is 700 px wide.
    const QRect textArea(size.width() / 16, 0, size.width() * 14 / 16, h);
    p.setPen(Qt::white);
    p.setFont(font(titlePx, QFont::Bold));
    // With a subtitle, the title's box loses its bottom fifth, which lifts its vertical centre;
    // without one, the title is centred in the full height.
    p.drawText(textArea.adjusted(0, 0, 0, subtitle.isEmpty() ? 0 : -h / 5), Qt::AlignVCenter | Qt::AlignLeft, title);
    if (!subtitle.isEmpty()) {
        p.setPen(QColor(255, 255, 255, 220));
        // The subtitle is 45% of the title size, but at least 10: a title of 72 gives 32.
        p.setFont(font(std::max(10, titlePx * 45 / 100)));
        // The subtitle's box starts 45% of the way down and runs to the bottom, so the subtitle
        // centres in the lower part.
        p.drawText(textArea.adjusted(0, h * 45 / 100, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, subtitle);
    }
    p.end();
    return jpeg(image);
}

QByteArray document(const QString &name, const QString &number, bool male, bool front, int seed)
{
    std::lock_guard lock(paintLock());
    // Fixed at 380x240, a ratio of about 1.58:1.
    const QSize size(380, 240);
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(232, 240, 250));
    g.setColorAt(1, QColor(205, 222, 242));
    p.fillRect(image.rect(), g);
    p.setPen(QPen(QColor(150, 170, 200), 2));
    p.setBrush(Qt::NoBrush);
    // The frame is inset 6 px on every side, with rounded corners of 14.
    p.drawRoundedRect(QRectF(6, 6, size.width() - 12, size.height() - 12), 14, 14);
    p.setPen(QColor(40, 60, 90));
    // The front carries the text fields and the portrait area. The back carries the centred
    // heading lines and a red ring.
    if (front) {
        p.setFont(font(16));
        p.drawText(QRect(24, 24, 220, 28), Qt::AlignLeft, QStringLiteral("姓名  ") + name);
        p.drawText(QRect(24, 58, 220, 28), Qt::AlignLeft,
                   QStringLiteral("性别  ") + (male ? QStringLiteral("男") : QStringLiteral("女")));
        p.drawText(QRect(24, 92, 220, 28), Qt::AlignLeft, QStringLiteral("住址  示例市示例区"));
        p.setFont(font(15, QFont::DemiBold));
        p.drawText(QRect(24, 180, 330, 28), Qt::AlignLeft, QStringLiteral("证件号码  ") + number);
        // Portrait area: a translucent light panel, with an ellipse above a rounded block in a
        // muted tint of the seed's hue.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawRoundedRect(QRectF(262, 28, 92, 116), 6, 6);
        p.setBrush(hue(seed, 60, 170));
        p.drawEllipse(QPointF(308, 72), 22, 24);
        p.drawRoundedRect(QRectF(276, 100, 64, 44), 18, 18);
    } else {
        p.setFont(font(22, QFont::Bold));
        p.drawText(QRect(0, 40, size.width(), 40), Qt::AlignHCenter, QStringLiteral("居民身份证"));
        p.setFont(font(14));
        p.drawText(QRect(0, 150, size.width(), 24), Qt::AlignHCenter, QStringLiteral("签发机关  示例市公安局"));
        p.drawText(QRect(0, 178, size.width(), 24), Qt::AlignHCenter,
                   QStringLiteral("有效期限  2020.01.01-2040.01.01"));
        // The brush set before the branch is still NoBrush here, so only the ring is drawn.
        p.setPen(QPen(QColor(200, 60, 60), 3));
        p.drawEllipse(QPointF(60, 70), 30, 30);
    }
    // This applies to both sides. The translate and rotate move the origin to the centre and tilt
    // it by -20 degrees, so the 300x40 box centred on the origin is drawn slanted across the
    // middle in translucent red.
    p.setPen(QColor(200, 80, 80, 140));
    p.setFont(font(26, QFont::Bold));
    p.translate(size.width() / 2.0, size.height() / 2.0);
    p.rotate(-20);
    p.drawText(QRect(-150, -20, 300, 40), Qt::AlignCenter, QStringLiteral("演示样张"));
    p.end();
    return jpeg(image);
}

QByteArray signature(const QString &name, int seed)
{
    std::lock_guard lock(paintLock());
    const int size = 400;
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    std::mt19937 rng(unsigned(seed) * 104729u + 3u);
    // Every control point and end point is moved by up to ±18 px.
    std::uniform_real_distribution<double> jitter(-18, 18);
    p.setPen(QPen(QColor(20, 30, 80), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path(QPointF(50, 220));
    // Eight cubic segments each advance 38 px to the right, from x=50 to x=354. Control points
    // pulled up toward y=150 and down toward y=280 make each segment a wave, and each end point
    // lies near y=210.
    for (int i = 1; i <= 8; ++i)
        path.cubicTo(QPointF(50 + i * 38 - 20, 150 + jitter(rng)), QPointF(50 + i * 38 - 10, 280 + jitter(rng)),
                     QPointF(50 + i * 38, 210 + jitter(rng)));
    p.drawPath(path);
    p.setPen(QPen(QColor(20, 30, 80), 4));
    // The underline's right end varies by at most ±6 px (jitter/3), and it takes one more draw
    // from the same stream.
    p.drawLine(QPointF(70, 300), QPointF(340, 290 + jitter(rng) / 3));
    p.setPen(QColor(120, 120, 120));
    p.setFont(font(18));
    p.drawText(QRect(0, 330, size, 40), Qt::AlignCenter, QStringLiteral("签收人: ") + name);
    p.end();
    return jpeg(image, 80);
}

QByteArray photo(const QString &caption, int seed, QSize size)
{
    std::lock_guard lock(paintLock());
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A vertical gradient: the colour changes from top to bottom only.
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, hue(seed, 60, 245));
    sky.setColorAt(1, hue(seed + 5, 90, 200));
    p.fillRect(image.rect(), sky);
    std::mt19937 rng(unsigned(seed) * 31337u + 11u);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        // Four shapes, each a little brighter (value 160, 175, 190, 205) and each with its hue
        // shifted by two seed steps.
        p.setBrush(hue(seed + i * 2, 120, 160 + i * 15));
        const double w = std::uniform_real_distribution<double>(0.25, 0.6)(rng) * size.width();
        const double x = std::uniform_real_distribution<double>(-0.1, 0.8)(rng) * size.width();
        // Each shape's top sits lower than the last (45, 55, 65 and 75% of the height) and each is
        // as tall as the picture, so it runs past the bottom edge. An x from -10% to 80% of the
        // width lets shapes spill off either side.
        p.drawRoundedRect(QRectF(x, size.height() * (0.45 + i * 0.1), w, size.height()), 30, 30);
    }
    // A 44 px translucent black strip behind the caption. The pen is still NoPen, so the strip has
    // no outline.
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRect(QRect(0, size.height() - 44, size.width(), 44));
    p.setPen(Qt::white);
    p.setFont(font(20));
    // The caption keeps a 14 px margin on the left and right and is centred vertically in the
    // strip.
    p.drawText(QRect(14, size.height() - 44, size.width() - 28, 44), Qt::AlignVCenter | Qt::AlignLeft, caption);
    p.end();
    return jpeg(image, 82);
}

} // namespace devserver::pictures
