/*
 * Shows pictures from a list of URLs full-screen, one page at a time. Each page tracks its own
 * loading; ensureLoaded starts a network load for the current page and its two neighbours, and the
 * load's progress, loaded and failed signals update that page and repaint. paintEvent draws the
 * previous, current and next pages one width apart, shifted by m_swipe; a drag changes m_swipe, or
 * m_pan first when zoomed, and release either changes page or slides back through the settle
 * animation. Zoom and pan apply to the current page only and reset on every page change; clampPan
 * keeps a zoomed picture's edges from coming inside the screen's edges.
 */
#include "controls/gallery_widget.h"

#include "controls/icon_widget.h"
#include "ui/app_theme.h"
#include "utils/image_load.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr double kTapSlop = 6;     // a press that moves less than this is a tap
constexpr double kBounce = 0.35;   // drag resistance past the first and the last page
constexpr double kZoomStep = 1.25; // +/- and one Ctrl+wheel notch

} // namespace

GalleryWidget::GalleryWidget(const QStringList &urls, int index, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("galleryPage"));
    // paintEvent fills the whole widget black first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    for (const QString &url : urls) {
        Page page;
        page.url = url;
        m_pages.append(page);
    }
    // The index is clamped into range; an empty list keeps 0, and setCurrentIndex, clampPan,
    // zoomBy and maxZoomLevel return early then.
    m_index = m_pages.isEmpty() ? 0 : std::clamp(index, 0, int(m_pages.size()) - 1);

    m_settle = new QVariantAnimation(this);
    m_settle->setDuration(220);
    m_settle->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation frame writes m_swipe and repaints; settle sets the start and end values.
    connect(m_settle, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_swipe = v.toDouble();
        update();
    });

    // The transparent title bar: only the back arrow, in white over the black page.
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("galleryBackButton"));
    m_back->setAutoRaise(true);
    m_back->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    m_back->setIcon(QIcon(IconWidget::render(IconWidgetType::icon, QStringLiteral("arrow_back"), 24, Qt::white, 2.0)));
    m_back->setIconSize(QSize(24, 24));
    m_back->setFixedSize(44, 44);
    m_back->move(8, 8);
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QToolButton::clicked, this, &QWidget::close);
}

GalleryWidget::~GalleryWidget() = default;

GalleryWidget *GalleryWidget::open(const QStringList &urls, int index)
{
    auto *gallery = new GalleryWidget(urls, index);
    // The window deletes itself when closed (Esc, a tap or the back arrow), so the returned
    // pointer is not valid after that.
    gallery->setAttribute(Qt::WA_DeleteOnClose);
    gallery->setWindowFlag(Qt::Window);
    gallery->showFullScreen();
    gallery->activateWindow();
    gallery->setFocus();
    return gallery;
}

void GalleryWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Loading starts on show because the decode bound depends on the widget's size.
    ensureLoaded(m_index);
    ensureLoaded(m_index + 1);
    ensureLoaded(m_index - 1);
}

void GalleryWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new size changes the fitted rectangle, so the pan limits change with it.
    clampPan();
}

void GalleryWidget::ensureLoaded(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    Page &page = m_pages[index];
    // Each page loads at most once: a failed page is not retried, and load is set while the job
    // runs.
    if (page.loaded || page.failed || page.load)
        return;
    // Decoded no larger than the zoom limit needs.
    const QSize screen = (size().isEmpty() ? QSize(1920, 1080) : size()) * devicePixelRatioF();
    // screen is the widget in device pixels, 1920 by 1080 before it has a size; the bound is
    // capped at 8192 per side however large the zoom limit makes it.
    const QSize bound = (screen * kMaxZoom).boundedTo(QSize(8192, 8192));
    ImageLoad *job = ImageLoad::network(page.url, true, bound, this);
    page.load = job;
    const QString url = page.url;
    // A total of 0 or less (size unknown) makes pageProgress answer -1, which draws a fixed
    // quarter arc.
    connect(job, &ImageLoad::progress, this, [this, index](qint64 received, qint64 total) {
        m_pages[index].received = received;
        m_pages[index].total = total;
        update();
    });
    connect(job, &ImageLoad::loaded, this, [this, index, job](const QImage &image) {
        // deleteLater, not delete, because the job is still emitting the signal that runs this.
        job->deleteLater();
        m_pages[index].image = image;
        m_pages[index].loaded = true;
        update();
    });
    connect(job, &ImageLoad::failed, this, [this, index, job] {
        job->deleteLater();
        m_pages[index].failed = true;
        update();
    });
    job->start();
}

// 1 when loaded, 0 out of range, -1 when the size is unknown, else the received share: 512 of 2048
// bytes gives 0.25.
double GalleryWidget::pageProgress(int index) const
{
    if (index < 0 || index >= m_pages.size())
        return 0;
    const Page &page = m_pages[index];
    if (page.loaded)
        return 1.0;
    if (page.total <= 0)
        return -1;
    return std::clamp(double(page.received) / double(page.total), 0.0, 1.0);
}

bool GalleryWidget::pageLoaded(int index) const
{
    return index >= 0 && index < m_pages.size() && m_pages[index].loaded;
}

bool GalleryWidget::pageFailed(int index) const
{
    return index >= 0 && index < m_pages.size() && m_pages[index].failed;
}

QRectF GalleryWidget::fittedRect(const Page &page) const
{
    if (page.image.isNull())
        return {};
    // Fitted whole and centred: a 4000 by 3000 picture in 1920 by 1080 becomes 1440 by 1080 at x
    // 240.
    const QSizeF fitted = QSizeF(page.image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

double GalleryWidget::coverScale(const Page &page) const
{
    const QRectF fitted = fittedRect(page);
    if (fitted.isEmpty())
        return 1.0;
    // The zoom at which the fitted picture fills the widget: for 1440 by 1080 in 1920 by 1080 it
    // is max(1.33, 1), about 1.33, so maxZoomLevel counts kMaxZoom from a filled screen.
    return std::max(width() / fitted.width(), height() / fitted.height());
}

double GalleryWidget::zoomLevel() const
{
    return m_zoom;
}

double GalleryWidget::maxZoomLevel() const
{
    if (m_pages.isEmpty())
        return kMaxZoom;
    return kMaxZoom * coverScale(m_pages[m_index]);
}

// index must be in range; neighbours are drawn fitted, only the current page gets zoom and pan.
QRectF GalleryWidget::pictureRect(int index) const
{
    const Page &page = m_pages[index];
    const QRectF fitted = fittedRect(page);
    if (index != m_index || fitted.isEmpty())
        return fitted;
    QRectF zoomed(0, 0, fitted.width() * m_zoom, fitted.height() * m_zoom);
    zoomed.moveCenter(QPointF(width() / 2.0, height() / 2.0) + m_pan);
    return zoomed;
}

void GalleryWidget::clampPan()
{
    if (m_pages.isEmpty())
        return;
    const QRectF fitted = fittedRect(m_pages[m_index]);
    if (fitted.isEmpty()) {
        m_pan = {};
        return;
    }
    // A side larger than the page may move until its edge meets the page's edge.
    const double spareX = std::max(0.0, (fitted.width() * m_zoom - width()) / 2);
    const double spareY = std::max(0.0, (fitted.height() * m_zoom - height()) / 2);
    m_pan.setX(std::clamp(m_pan.x(), -spareX, spareX));
    m_pan.setY(std::clamp(m_pan.y(), -spareY, spareY));
}

void GalleryWidget::zoomBy(double factor, QPointF anchor)
{
    if (m_pages.isEmpty() || m_pages[m_index].image.isNull())
        return;
    const double before = m_zoom;
    // Never below 1, so the picture cannot get smaller than fitted.
    m_zoom = std::clamp(m_zoom * factor, 1.0, maxZoomLevel());
    const double applied = m_zoom / before;
    // The point under the anchor stays under it.
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + m_pan;
    // A point at anchor lies (anchor - centre) from the picture's centre and that distance grows
    // by applied, so the centre moves by (centre - anchor) × (applied - 1). Example: centre 960,
    // anchor 1160, applied 2: pan moves -200, the centre is at 760 and the point at 760 + 400 =
    // 1160. applied rather than factor keeps this right when the zoom was clamped.
    m_pan += (centre - anchor) * (applied - 1);
    clampPan();
    update();
}

void GalleryWidget::resetZoom()
{
    m_zoom = 1.0;
    m_pan = {};
    update();
}

void GalleryWidget::setCurrentIndex(int index, bool animated)
{
    if (m_pages.isEmpty())
        return;
    const int target = std::clamp(index, 0, int(m_pages.size()) - 1);
    if (target == m_index) {
        settle(0); // bounce back
        return;
    }
    // Keep what is on the screen where it is, then slide to the new page.
    const double offset = m_swipe + (target > m_index ? width() : -width()) * std::abs(target - m_index);
    m_index = target;
    m_zoom = 1.0;
    m_pan = {};
    ensureLoaded(m_index);
    ensureLoaded(m_index + 1);
    ensureLoaded(m_index - 1);
    if (animated && isVisible()) {
        m_swipe = offset;
        settle(0);
    } else {
        m_swipe = 0;
        update();
    }
}

void GalleryWidget::settle(double target)
{
    // Stopping first makes a slide already running restart from where m_swipe is now.
    m_settle->stop();
    m_settle->setStartValue(m_swipe);
    m_settle->setEndValue(target);
    m_settle->start();
}

void GalleryWidget::paintPage(QPainter &p, int index, double dx)
{
    if (index < 0 || index >= m_pages.size())
        return;
    const Page &page = m_pages[index];
    const QRectF pageRect(dx, 0, width(), height());
    if (!pageRect.intersects(rect()))
        return;
    if (page.loaded) {
        p.drawImage(pictureRect(index).translated(dx, 0), page.image);
        return;
    }
    const QPointF centre = pageRect.center();
    if (page.failed) {
        const int side = 48;
        const QPixmap pm = IconWidget::render(IconWidgetType::icon, QStringLiteral("broken_image"), side,
                                              QColor(0x8E, 0x90, 0x99), devicePixelRatioF());
        p.drawPixmap(centre - QPointF(side / 2.0, side / 2.0), pm);
        return;
    }
    // The progress ring, 30 by 30.
    const QRectF ring(centre - QPointF(15, 15), QSizeF(30, 30));
    const double share = pageProgress(index);
    p.setPen(QPen(QColor(255, 255, 255, 50), 3));
    p.drawEllipse(ring.adjusted(1.5, 1.5, -1.5, -1.5));
    p.setPen(QPen(AppColors::highlight(), 3, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree; 90 × 16 is the top and a negative span runs clockwise.
    if (share >= 0)
        p.drawArc(ring.adjusted(1.5, 1.5, -1.5, -1.5), 90 * 16, -int(share * 360 * 16));
    else
        p.drawArc(ring.adjusted(1.5, 1.5, -1.5, -1.5), 90 * 16, -90 * 16);
}

void GalleryWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), Qt::black);
    paintPage(p, m_index - 1, m_swipe - width());
    paintPage(p, m_index, m_swipe);
    paintPage(p, m_index + 1, m_swipe + width());
}

void GalleryWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_dragged = false;
        m_pressPos = m_lastPos = event->position();
        // A press during a slide finishes it at once, so a drag starts from a page at rest.
        if (m_settle->state() == QAbstractAnimation::Running) {
            // A page still sliding in is taken as arrived.
            m_settle->stop();
            m_swipe = m_settle->endValue().toDouble();
            update();
        }
    }
    QWidget::mousePressEvent(event);
}

void GalleryWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPointF pos = event->position();
    // Below kTapSlop in Manhattan distance it is still a tap: 3 right and 2 down is 5, under 6,
    // and release would close.
    if (!m_dragged && (pos - m_pressPos).manhattanLength() < kTapSlop)
        return;
    m_dragged = true;
    QPointF delta = pos - m_lastPos;
    m_lastPos = pos;
    // Only while no swipe is under way; once the page has moved, further motion keeps swiping.
    if (m_zoom > 1.0 && m_swipe == 0) {
        // A zoomed picture moves first; what it cannot take turns the page.
        const QPointF before = m_pan;
        m_pan += delta;
        clampPan();
        // delta keeps what the pan could not take: with a limit of 480 and the pan at 470, a move
        // of 30 pans 10 and leaves 20 for the swipe.
        delta -= m_pan - before;
        if (std::abs(delta.x()) < 0.5) {
            update();
            return;
        }
        delta.setY(0);
    }
    const bool pastEnd =
        (m_index == 0 && m_swipe + delta.x() > 0) || (m_index == m_pages.size() - 1 && m_swipe + delta.x() < 0);
    // Past the first or last page only kBounce of the motion counts: a 100 pixel drag moves 35.
    m_swipe += pastEnd ? delta.x() * kBounce : delta.x();
    update();
}

void GalleryWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (!m_dragged) {
        close(); // a tap anywhere closes
        return;
    }
    // A quarter of the width: in a 1920 widget a swipe beyond 480 either way changes page.
    const double threshold = width() / 4.0;
    if (m_swipe < -threshold && m_index < m_pages.size() - 1)
        setCurrentIndex(m_index + 1);
    else if (m_swipe > threshold && m_index > 0)
        setCurrentIndex(m_index - 1);
    else
        settle(0);
}

void GalleryWidget::wheelEvent(QWheelEvent *event)
{
    // Vertical wheel first, else horizontal; 120 units are one notch, so Ctrl with one notch zooms
    // by 1.25, two by 1.5625, and negative values zoom out; without Ctrl, scrolling down goes to
    // the next page.
    const int units = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (units == 0) {
        event->ignore();
        return;
    }
    if (event->modifiers() & Qt::ControlModifier)
        zoomBy(std::pow(kZoomStep, units / 120.0), event->position());
    else if (units < 0)
        next();
    else
        previous();
    event->accept();
}

void GalleryWidget::keyPressEvent(QKeyEvent *event)
{
    const QPointF centre(width() / 2.0, height() / 2.0);
    // Only the keys handled here are accepted; the rest go to QWidget.
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        previous();
        break;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        next();
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomBy(kZoomStep, centre);
        break;
    case Qt::Key_Minus:
        zoomBy(1 / kZoomStep, centre);
        break;
    case Qt::Key_0:
        resetZoom();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool GalleryWidget::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is taken as the change in scale: 0.1 zooms by 1.1 about the
            // gesture's position.
            zoomBy(1.0 + gesture->value(), gesture->position());
            return true;
        }
    }
    return QWidget::event(event);
}
