/*
 * Draws one body picture from an SVG resource, recoloured for the current theme and optionally
 * flipped horizontally. The constructor loads the picture through reload, and each theme change
 * reloads and repaints it.
 */
#include "pages/ai/ai_body_picture.h"

#include "ui/app_theme.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// The colours the pictures are drawn in (the light theme's look), by role.
constexpr const char *kLine = "#5F6B76";
// These colours are searched for in the SVG text, and themedSvg replaces each one with its role's
// themed colour.
constexpr const char *kFill = "#EEF2F7";
constexpr const char *kDetail = "#A3AEB9";
constexpr const char *kHair = "#D5DCE4";

} // namespace

AiBodyPicture::AiBodyPicture(const QString &picture, const QRectF &place, bool mirrored, QSize areaSize,
                             QWidget *parent)
    : QWidget(parent), m_picture(picture), m_place(place), m_mirrored(mirrored)
{
    setObjectName(QStringLiteral("ai_body_picture"));
    setFixedSize(areaSize);
    reload();
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] {
        reload();
        update();
    });
}

AiBodyPicture::~AiBodyPicture() = default;

QByteArray AiBodyPicture::themedSvg(const QString &picture)
{
    QFile file(picture);
    // An unreadable resource gives empty SVG bytes.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    const QColor surface = AppColors::background();
    const QColor line = AppTheme::lerp(AppColors::onSurface(), surface, 0.3);
    const QColor fill = AppTheme::lerp(surface, AppColors::primary(), 0.07);
    // Detail and hair are mixes of the themed line and fill colours, so they follow both.
    const QColor detail = AppTheme::lerp(line, fill, 0.45);
    const QColor hair = AppTheme::lerp(line, fill, 0.8);
    const std::pair<const char *, QColor> roles[] = {{kLine, line}, {kFill, fill}, {kDetail, detail}, {kHair, hair}};
    for (const auto &[from, to] : roles)
        svg.replace(QByteArray(from), to.name().toUpper().toLatin1());
    return svg;
}

void AiBodyPicture::reload()
{
    delete m_renderer;
    m_renderer = new QSvgRenderer(themedSvg(m_picture), this);
}

void AiBodyPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_mirrored) {
        // Translating by the width and scaling x by -1 flips the area about its centre, so m_place
        // is given in unflipped coordinates.
        p.translate(width(), 0);
        p.scale(-1, 1);
    }
    m_renderer->render(&p, m_place);
}
