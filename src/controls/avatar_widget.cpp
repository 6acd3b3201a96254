#include "controls/avatar_widget.h"

#include "controls/image_widget.h"
#include "utils/image_load.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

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
    : QWidget(parent), m_logo(logo), m_height(height)
{
    setAttribute(Qt::WA_TranslucentBackground);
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

void AvatarWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_dirty)
        scheduleReload();
}

void AvatarWidget::scheduleReload()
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
    m_dirty = false;
    if (m_load)
        m_load->deleteLater();
    m_load.clear();
    m_image = QImage();

    const QSize bound = sizeHint().expandedTo(size()) * devicePixelRatioF();
    ImageLoad *job = nullptr;
    if (m_logo.isPicked() && !m_logo._rawBytes.isEmpty()) {
        job = ImageLoad::bytes(m_logo._rawBytes, bound, this);
    } else {
        const QString url = m_logo.url();
        const QImage hit = m_cached ? ImageLoad::memoryCached(url, bound) : QImage();
        if (!hit.isNull()) {
            m_image = hit;
            setState(State::shown);
            return;
        }
        job = ImageLoad::network(url, m_cached, bound, this);
    }
    m_load = job;
    setState(State::loading);
    connect(job, &ImageLoad::loaded, this, [this, job](const QImage &image) {
        if (m_load != job)
            return;
        job->deleteLater();
        m_image = image;
        setState(State::shown);
    });
    connect(job, &ImageLoad::failed, this, [this, job] {
        if (m_load != job)
            return;
        job->deleteLater();
        setState(State::failed);
    });
    job->start();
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

void AvatarWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void AvatarWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
