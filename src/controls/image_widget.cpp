#include "controls/image_widget.h"

#include "controls/icon_widget.h"
#include "ui/app_theme.h"
#include "utils/image_load.h"

#include <QPainter>
#include <QPainterPath>

void paintImage(QPainter &painter, const QRectF &box, const QImage &image, ImageFit fit)
{
    // A null image or a zero-sized box draws nothing and leaves the painter untouched.
    if (image.isNull() || box.isEmpty())
        return;
    const QSizeF size = image.size();
    QRectF target = box;
    switch (fit) {
    case ImageFit::fill:
        break;
    case ImageFit::contain: {
        const QSizeF fitted = size.scaled(box.size(), Qt::KeepAspectRatio);
        // Contain: a 400x200 picture in a 100x100 box becomes 100x50 at y 25, leaving bands above
        // and below.
        target = QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        break;
    }
    case ImageFit::cover: {
        // Cover: the same picture scales to 200x100 and is placed at x -50, so the clip below cuts
        // off both sides.
        const QSizeF covered = size.scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        target = QRectF(box.center() - QPointF(covered.width() / 2, covered.height() / 2), covered);
        break;
    }
    }
    // Saving around the clip keeps it out of the caller's later drawing; IntersectClip keeps any
    // clip the caller already set, such as a rounded path.
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

void paintPictureStandIn(QPainter &painter, const QRectF &box, bool failed, qreal devicePixelRatio)
{
    const int side = failed ? 20 : 36;
    const QPixmap pm =
        failed
            ? IconWidget::render(IconWidgetType::icon, QStringLiteral("info"), side, QColor(Qt::gray), devicePixelRatio)
            : IconWidget::render(IconWidgetType::image, ImageWidget::kPlaceholder, side, {}, devicePixelRatio);
    painter.drawPixmap(QPointF(box.center().x() - side / 2.0, box.center().y() - side / 2.0), pm);
}

ImageWidget::ImageWidget(const QString &source, ImageWidgetType type, QWidget *parent)
    : PictureBox(parent), m_source(source), m_type(type)
{
}

ImageWidget &ImageWidget::setBoxSize(int width, int height)
{
    // An unchanged size returns early, so repeated calls during layout start no reload.
    if (m_box == QSize(width, height))
        return *this;
    m_box = QSize(width, height);
    if (width > 0)
        setFixedWidth(width);
    if (height > 0)
        setFixedHeight(height);
    scheduleReload();
    return *this;
}

ImageWidget &ImageWidget::setRadius(double radius)
{
    m_radius = radius;
    update();
    return *this;
}

ImageWidget &ImageWidget::setFit(ImageFit fit)
{
    m_fit = fit;
    update();
    return *this;
}

ImageWidget &ImageWidget::setCached(bool cached)
{
    if (m_cached != cached) {
        m_cached = cached;
        scheduleReload();
    }
    return *this;
}

void ImageWidget::setSource(const QString &source, ImageWidgetType type)
{
    // The same source and type are skipped only when no reload is pending; otherwise the call
    // still goes through to scheduleReload.
    if (source == m_source && type == m_type && !reloadPending())
        return;
    m_source = source;
    m_type = type;
    scheduleReload();
}

QSize ImageWidget::sizeHint() const
{
    // A side left to the layout hints 100.
    return QSize(m_box.width() > 0 ? m_box.width() : 100, m_box.height() > 0 ? m_box.height() : 100);
}

void ImageWidget::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    update();
    emit stateChanged(state);
}

void ImageWidget::reload()
{
    m_image = QImage();
    // A network source without "http" anywhere in it is never fetched and shows the placeholder,
    // not the failure icon; this check comes first, so an empty network source is a placeholder
    // too.
    if (m_type == ImageWidgetType::network && !m_source.contains(QLatin1String("http"))) {
        setState(State::placeholder);
        return;
    }
    if (m_source.isEmpty()) {
        setState(State::failed);
        return;
    }
    setState(State::loading);
    switch (m_type) {
    case ImageWidgetType::asset:
        startLoad(ImageLoad::asset(m_source, decodeBound(), this));
        break;
    case ImageWidgetType::network:
        // Network loads go through the base class with the cache flag; asset and file loads are
        // created here, bounded by decodeBound and parented to this widget.
        startNetworkLoad(m_source, m_cached);
        break;
    case ImageWidgetType::file:
        startLoad(ImageLoad::file(m_source, decodeBound(), this));
        break;
    }
}

void ImageWidget::pictureLoaded(const QImage &image)
{
    m_image = image;
    // setState repaints only on a change; this update also repaints when a new picture replaces
    // one already shown.
    setState(State::shown);
    update();
}

void ImageWidget::pictureFailed()
{
    setState(State::failed);
}

void ImageWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    QPainterPath clip;
    clip.addRoundedRect(box, m_radius, m_radius);
    p.setClipPath(clip);
    if (m_state == State::shown)
        paintImage(p, box, m_image, m_fit);
    else
        paintPictureStandIn(p, box, m_state == State::failed, devicePixelRatioF());
}
