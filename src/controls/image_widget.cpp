#include "controls/image_widget.h"

#include "app/app_theme.h"
#include "controls/icon_widget.h"
#include "utils/image_load.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

void paintImage(QPainter &painter, const QRectF &box, const QImage &image, ImageFit fit)
{
    if (image.isNull() || box.isEmpty())
        return;
    const QSizeF size = image.size();
    QRectF target = box;
    switch (fit) {
    case ImageFit::fill:
        break;
    case ImageFit::contain: {
        const QSizeF fitted = size.scaled(box.size(), Qt::KeepAspectRatio);
        target = QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        break;
    }
    case ImageFit::cover: {
        const QSizeF covered = size.scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        target = QRectF(box.center() - QPointF(covered.width() / 2, covered.height() / 2), covered);
        break;
    }
    }
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

ImageWidget::ImageWidget(const QString &source, ImageWidgetType type, QWidget *parent)
    : QWidget(parent), m_source(source), m_type(type)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

ImageWidget &ImageWidget::setBoxSize(int width, int height)
{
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
    if (source == m_source && type == m_type && !m_dirty)
        return;
    m_source = source;
    m_type = type;
    scheduleReload();
}

QSize ImageWidget::sizeHint() const
{
    return QSize(m_box.width() > 0 ? m_box.width() : 100, m_box.height() > 0 ? m_box.height() : 100);
}

void ImageWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_dirty)
        scheduleReload();
}

void ImageWidget::scheduleReload()
{
    // Size and source often change several times in one pass of layout: load once after it.
    m_dirty = true;
    if (!isVisible() || m_reloadQueued)
        return;
    m_reloadQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_reloadQueued = false;
        if (m_dirty && isVisible())
            reload();
    });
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
    m_dirty = false;
    if (m_load)
        m_load->deleteLater();
    m_load.clear();
    m_image = QImage();

    if (m_type == ImageWidgetType::network && !m_source.contains(QLatin1String("http"))) {
        setState(State::placeholder);
        return;
    }
    if (m_source.isEmpty()) {
        setState(State::failed);
        return;
    }
    const qreal dpr = devicePixelRatioF();
    const QSize bound = (sizeHint().expandedTo(size()) * dpr);
    ImageLoad *job = nullptr;
    switch (m_type) {
    case ImageWidgetType::asset:
        job = ImageLoad::asset(m_source, bound, this);
        break;
    case ImageWidgetType::network: {
        const QImage hit = m_cached ? ImageLoad::memoryCached(m_source, bound) : QImage();
        if (!hit.isNull()) {
            m_image = hit;
            setState(State::shown);
            update();
            return;
        }
        job = ImageLoad::network(m_source, m_cached, bound, this);
        break;
    }
    case ImageWidgetType::file:
        job = ImageLoad::file(m_source, bound, this);
        break;
    }
    m_load = job;
    setState(State::loading);
    connect(job, &ImageLoad::loaded, this, [this, job](const QImage &image) {
        if (m_load != job)
            return;
        m_image = image;
        job->deleteLater();
        setState(State::shown);
        update();
    });
    connect(job, &ImageLoad::failed, this, [this, job] {
        if (m_load != job)
            return;
        job->deleteLater();
        setState(State::failed);
    });
    job->start();
}

void ImageWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    QPainterPath clip;
    clip.addRoundedRect(box, m_radius, m_radius);
    p.setClipPath(clip);
    switch (m_state) {
    case State::shown:
        paintImage(p, box, m_image, m_fit);
        break;
    case State::placeholder:
    case State::loading: {
        const int side = 36;
        const QPixmap pm = IconWidget::render(IconWidgetType::image, kPlaceholder, side, {}, devicePixelRatioF());
        p.drawPixmap(QPointF(box.center().x() - side / 2.0, box.center().y() - side / 2.0), pm);
        break;
    }
    case State::failed: {
        const int side = 20;
        const QPixmap pm = IconWidget::render(IconWidgetType::icon, QStringLiteral("info"), side, QColor(Qt::gray),
                                              devicePixelRatioF());
        p.drawPixmap(QPointF(box.center().x() - side / 2.0, box.center().y() - side / 2.0), pm);
        break;
    }
    }
}

void ImageWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void ImageWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
