/*
 * Shows one LogoInfo picture in a box, using PictureBox's loading machinery. reload picks the
 * source, pictureLoaded and pictureFailed record the outcome, and paintEvent draws either the
 * loaded image or a bundled fallback picture. The state moves from loading to shown or failed.
 * Every transition repaints, but stateChanged is emitted only on a real change. setLogo and
 * setCached schedule a new load, while the size and corner setters only relayout or repaint.
 */
#include "controls/avatar_widget.h"

#include "controls/image_widget.h"
#include "utils/image_load.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

// Process-wide cache of bundled images keyed by path, so each fallback picture is decoded once and
// reused by later paints. An empty path is cached too, as a null QImage.
const QImage &assetImage(const QString &path)
{
    static QHash<QString, QImage> loaded;
    auto it = loaded.find(path);
    if (it == loaded.end())
        it = loaded.insert(path, QImage(path));
    return *it;
}

} // namespace

AvatarWidget::AvatarWidget(const LogoInfo &logo, int height, QWidget *parent)
    : PictureBox(parent), m_logo(logo), m_height(height)
{
    applySize();
}

AvatarWidget &AvatarWidget::setCached(bool cached)
{
    if (m_cached != cached) {
        m_cached = cached;
        scheduleReload();
    }
    return *this;
}

AvatarWidget &AvatarWidget::setWidthFactor(int factor)
{
    // Factors below 1 are raised to 1, so the box is never narrower than it is high.
    m_widthFactor = std::max(1, factor);
    applySize();
    return *this;
}

AvatarWidget &AvatarWidget::setRadius(double radius)
{
    m_radius = radius;
    update();
    return *this;
}

void AvatarWidget::applySize()
{
    // With no height the layout keeps control of the size, and only the hint is refreshed.
    if (m_height > 0)
        setFixedSize(m_height * m_widthFactor, m_height);
    updateGeometry();
}

void AvatarWidget::setLogo(const LogoInfo &logo)
{
    m_logo = logo;
    scheduleReload();
}

QSize AvatarWidget::sizeHint() const
{
    // Without a fixed height the hint assumes 100: for example 200 by 100 with a width factor of
    // 2.
    const int h = m_height > 0 ? m_height : 100;
    return QSize(h * m_widthFactor, h);
}

QString AvatarWidget::fallbackAsset() const
{
    switch (m_state) {
    case State::loading:
        return kLoadingAsset;
    case State::failed:
        return m_logo.oss == QelOss::user ? kUserFailedAsset : kLoadingAsset;
    case State::shown:
        break;
    }
    return {};
}

void AvatarWidget::setState(State state)
{
    if (m_state != state) {
        m_state = state;
        emit stateChanged(state);
    }
    update();
}

void AvatarWidget::reload()
{
    m_image = QImage();
    setState(State::loading);
    // A picked picture that still has its bytes is decoded locally. Every other case fetches the
    // link, using the cache when m_cached is set.
    if (m_logo.isPicked() && !m_logo._rawBytes.isEmpty())
        startLoad(ImageLoad::bytes(m_logo._rawBytes, decodeBound(), this));
    else
        startNetworkLoad(m_logo.url(), m_cached);
}

void AvatarWidget::pictureLoaded(const QImage &image)
{
    m_image = image;
    setState(State::shown);
}

void AvatarWidget::pictureFailed()
{
    setState(State::failed);
}

void AvatarWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(box, m_radius, m_radius);
        p.setClipPath(clip);
    }
    const QImage &shown = m_state == State::shown ? m_image : assetImage(fallbackAsset());
    paintImage(p, box, shown, ImageFit::fill);
}
