/*
 * Edits a crop as a rectangle in upright picture pixels (m_crop) while the frame stays fixed on
 * screen. The constructor reads only the header to learn the picture size and sets the crop to the
 * largest centred rectangle of the ratio. It then starts a preview decode; success sets m_preview
 * and emits ready, failure sets m_failed and emits failed. Drag, arrow keys, wheel, +/- and pinch
 * all end in movePicture or zoom, which build a new rectangle and pass it through setCropRect to
 * be clamped. Double-click and 0 call reset instead. Painting maps m_crop onto the frame with
 * scale().
 */
#include "controls/crop_view.h"

#include "controls/icon_widget.h"
#include "utils/image_decode.h"
#include "utils/image_load.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr double kMargin = 24;        // between the view's edge and the frame
constexpr double kMinCropSide = 32;   // the frame never shows fewer picture pixels than this
constexpr double kWheelStep = 1.0015; // zoom per wheel unit (120 units a notch: about 20 %)

// Rejects NaN, infinities, zero and negatives, so ratio() falls back to the picture's own shape.
bool usable(double r)
{
    return std::isfinite(r) && r > 0;
}

} // namespace

CropView::CropView(const QByteArray &bytes, double ratio, QWidget *parent)
    : QWidget(parent), m_bytes(bytes), m_ratio(ratio)
{
    setObjectName(QStringLiteral("cropView"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    setCursor(Qt::OpenHandCursor);

    // Only the header is read here. If it is invalid, m_full stays empty, no decode starts, and
    // the geometry methods return empty rectangles.
    const ImageDecode::Header head = ImageDecode::header(bytes);
    if (!head.valid()) {
        m_failed = true;
        return;
    }
    // m_full must be set before initialCrop, which reads it.
    m_full = head.uprightSize();
    m_crop = initialCrop();

    // A preview large enough for the screen at a few times zoom, decoded off the interface thread.
    QSize bound(1600, 1200);
    // Twice the screen's physical pixel size, capped at 4096 per side, with 1600x1200 when there
    // is no primary screen. Example: a 1920x1080 screen at pixel ratio 1 gives 3840x2160; at pixel
    // ratio 2 both sides hit the cap, giving 4096x4096.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        bound = (screen->size() * screen->devicePixelRatio() * 2).boundedTo(QSize(4096, 4096));
    ImageLoad *job = ImageLoad::bytes(bytes, bound, this);
    // m_load is a QPointer, so it reads null once deleteLater has removed the job.
    m_load = job;
    // Either outcome schedules the job's deletion. Here update repaints with the preview before
    // ready is emitted.
    connect(job, &ImageLoad::loaded, this, [this, job](const QImage &image) {
        job->deleteLater();
        m_preview = image;
        update();
        emit ready();
    });
    connect(job, &ImageLoad::failed, this, [this, job] {
        job->deleteLater();
        m_failed = true;
        update();
        emit failed();
    });
    job->start();
}

double CropView::ratio() const
{
    // A usable requested ratio wins. Otherwise the picture's own width/height is used, or 1 before
    // the size is known. Example: ratio 0 on a 4000x3000 picture gives 1.333.
    if (usable(m_ratio))
        return m_ratio;
    return m_full.isEmpty() ? 1.0 : double(m_full.width()) / m_full.height();
}

QRectF CropView::initialCrop() const
{
    if (m_full.isEmpty())
        return {};
    // Scales a ratio-by-1 box until it fits the picture, keeping its ratio, then centres it.
    // Example: ratio 1 on 4000x3000 gives 3000x3000 at (500, 0).
    const QSizeF largest = QSizeF(ratio(), 1.0).scaled(QSizeF(m_full), Qt::KeepAspectRatio);
    return QRectF(QPointF((m_full.width() - largest.width()) / 2, (m_full.height() - largest.height()) / 2), largest);
}

double CropView::minCropWidth() const
{
    const double r = ratio();
    // The shorter side of the frame holds at least kMinCropSide pixels (or all the picture has).
    const double shortSide = std::min(kMinCropSide, std::min(initialCrop().width(), initialCrop().height()));
    // Turns the minimum short side into a minimum width. Ratio 2 makes the height the short side,
    // so the width is 32 x 2 = 64; ratio 0.5 makes the width the short side, so it is 32. A 20x10
    // picture at ratio 2 has a short side of only 10, giving width 20.
    return r >= 1 ? shortSide * r : shortSide;
}

QRectF CropView::clamped(QRectF crop) const
{
    if (m_full.isEmpty())
        return {};
    const double r = ratio();
    const QRectF largest = initialCrop();
    // The height is rebuilt from the clamped width, so the ratio holds exactly. Neither side can
    // exceed the largest crop, so sliding the rectangle in from one edge can never push it past
    // the opposite edge.
    double w = std::clamp(crop.width(), std::min(minCropWidth(), largest.width()), largest.width());
    const QPointF c = crop.center();
    QRectF out(0, 0, w, w / r);
    // Keeps the requested centre, then slides the rectangle back inside edge by edge. Example:
    // 4000x3000 at ratio 1, with a 5000-wide request centred at (100, 100), becomes 3000 wide with
    // left -1400, then moves to (0, 0, 3000, 3000).
    out.moveCenter(c);
    if (out.left() < 0)
        out.moveLeft(0);
    if (out.top() < 0)
        out.moveTop(0);
    if (out.right() > m_full.width())
        out.moveRight(m_full.width());
    if (out.bottom() > m_full.height())
        out.moveBottom(m_full.height());
    return out;
}

void CropView::setCropRect(const QRectF &rect)
{
    // Any rectangle from outside is clamped here; movePicture and zoom rely on this to keep the
    // crop inside the picture.
    m_crop = clamped(rect);
    update();
}

void CropView::reset()
{
    m_crop = initialCrop();
    update();
}

QRectF CropView::frameRect() const
{
    if (m_full.isEmpty())
        return {};
    // The picture fitted whole into the view; the frame is the largest of its ratio over it.
    const QRectF area = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const QSizeF fitted = QSizeF(m_full).scaled(area.size(), Qt::KeepAspectRatio);
    const QSizeF frame = QSizeF(ratio(), 1.0).scaled(fitted, Qt::KeepAspectRatio);
    return QRectF(area.center() - QPointF(frame.width() / 2, frame.height() / 2), frame);
}

double CropView::scale() const
{
    const QRectF frame = frameRect();
    // With that frame and a 3000-wide crop, the scale is 552 / 3000 = 0.184. It falls back to 1
    // while the crop is empty.
    return m_crop.width() > 0 ? frame.width() / m_crop.width() : 1.0;
}

CropInput CropView::state() const
{
    CropInput in;
    in.bytes = m_bytes;
    in.frame = m_crop;
    in.ratio = ratio();
    // Compares with the whole picture, not the initial crop. A ratio that differs from the
    // picture's therefore reports a change before any move.
    in.changed = m_crop != QRectF(QPointF(0, 0), QSizeF(m_full));
    in.angle = 0;
    return in;
}

void CropView::movePicture(QPointF screenDelta)
{
    const double s = scale();
    if (s <= 0)
        return;
    // Dragging the picture right moves the crop left in picture space, hence the minus. A 10-pixel
    // key step at scale 0.184 moves the crop about 54 picture pixels.
    setCropRect(m_crop.translated(-screenDelta / s));
}

void CropView::zoom(double factor, QPointF screenAnchor)
{
    if (m_full.isEmpty() || factor <= 0)
        return;
    const QRectF frame = frameRect();
    const double s = scale();
    // The picture point under the anchor stays under it.
    const QPointF pic = m_crop.topLeft() + (screenAnchor - frame.topLeft()) / s;
    const QRectF largest = initialCrop();
    const double w = std::clamp(m_crop.width() / factor, std::min(minCropWidth(), largest.width()), largest.width());
    const double ns = frame.width() / w;
    const QPointF topLeft = pic - (screenAnchor - frame.topLeft()) / ns;
    // setCropRect may still slide the result at a picture edge, so the anchor holds only while the
    // crop stays inside.
    setCropRect(QRectF(topLeft, QSizeF(w, w / ratio())));
}

void CropView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The frame is recomputed from rect() at each paint, so a repaint is all a resize needs.
    update();
}

void CropView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), QColor(0x1B, 0x1B, 0x1F));

    if (m_failed || m_preview.isNull()) {
        // An hourglass shows while decoding and a larger broken-image icon after a failure,
        // centred in the view.
        const int side = m_failed ? 48 : 32;
        const QString icon = m_failed ? QStringLiteral("broken_image") : QStringLiteral("hourglass_empty");
        const QPixmap pm =
            IconWidget::render(IconWidgetType::icon, icon, side, QColor(0x8E, 0x90, 0x99), devicePixelRatioF());
        p.drawPixmap(QPointF(width() / 2.0 - side / 2.0, height() / 2.0 - side / 2.0), pm);
        return;
    }

    const QRectF frame = frameRect();
    const double s = scale();
    // The preview is stretched to the full picture's on-screen size, so its decoded resolution
    // never enters the geometry; the crop's top-left lands on the frame's top-left.
    const QRectF pictureOnScreen(frame.topLeft() - m_crop.topLeft() * s, QSizeF(m_full) * s);
    p.drawImage(pictureOnScreen, m_preview);

    // The mask outside the frame.
    QPainterPath outside;
    // With odd-even filling, the view rect plus the frame rect leaves the frame's inside unshaded.
    outside.addRect(rect());
    outside.addRect(frame);
    outside.setFillRule(Qt::OddEvenFill);
    p.fillPath(outside, QColor(0, 0, 0, 150));

    // The frame, its thirds and its corner handles.
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    // Draws the rule-of-thirds lines at one and two thirds.
    for (int i = 1; i < 3; ++i) {
        const double x = frame.left() + frame.width() * i / 3;
        const double y = frame.top() + frame.height() * i / 3;
        p.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
        p.drawLine(QPointF(frame.left(), y), QPointF(frame.right(), y));
    }
    p.setPen(QPen(Qt::white, 1.5));
    p.drawRect(frame);
    // Handle arms are 22 long, shortened to a third of the frame's short side on small frames.
    const double len = std::min(22.0, std::min(frame.width(), frame.height()) / 3);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // The handles sit on a rect grown by 1.5, so the 4-wide arms lie just outside the frame line.
    // dirs points each arm inward along the frame edges from its corner.
    const QRectF f = frame.adjusted(-1.5, -1.5, 1.5, 1.5);
    const QPointF corners[4] = {f.topLeft(), f.topRight(), f.bottomRight(), f.bottomLeft()};
    const QPointF dirs[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int i = 0; i < 4; ++i) {
        const QPointF c = corners[i];
        p.drawPolyline(QList<QPointF>{c + QPointF(dirs[i].x() * len, 0), c, c + QPointF(0, dirs[i].y() * len)});
    }
}

void CropView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_lastPos = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
    QWidget::mousePressEvent(event);
}

void CropView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        movePicture(event->position() - m_lastPos);
        // m_lastPos advances at each move, so each step passes only the distance since the
        // previous event.
        m_lastPos = event->position();
    }
    QWidget::mouseMoveEvent(event);
}

void CropView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        setCursor(Qt::OpenHandCursor);
    }
    QWidget::mouseReleaseEvent(event);
}

void CropView::mouseDoubleClickEvent(QMouseEvent *event)
{
    reset();
    QWidget::mouseDoubleClickEvent(event);
}

void CropView::wheelEvent(QWheelEvent *event)
{
    // angleDelta counts 120 units for a usual notch. Negative values give a factor below 1 and
    // zoom out, and only the vertical component is used. The event is accepted even when the value
    // is zero, so it does not reach the parent.
    const int units = event->angleDelta().y();
    if (units != 0)
        zoom(std::pow(kWheelStep, units), event->position());
    event->accept();
}

void CropView::keyPressEvent(QKeyEvent *event)
{
    // Keys zoom about the frame centre, so the middle of the crop stays put; 1.2 and 1/1.2 undo
    // each other.
    const QPointF centre = frameRect().center();
    switch (event->key()) {
    case Qt::Key_Left:
        movePicture(QPointF(-10, 0));
        break;
    case Qt::Key_Right:
        movePicture(QPointF(10, 0));
        break;
    case Qt::Key_Up:
        movePicture(QPointF(0, -10));
        break;
    case Qt::Key_Down:
        movePicture(QPointF(0, 10));
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoom(1.2, centre);
        break;
    case Qt::Key_Minus:
        zoom(1 / 1.2, centre);
        break;
    case Qt::Key_0:
        reset();
        break;
    default:
        // Unhandled keys go to the base class and return before accept, so only handled keys are
        // accepted here.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool CropView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The pinch value is taken as a change in scale, giving a factor of 1 + value. A
            // factor of zero or less is ignored by zoom.
            zoom(1.0 + gesture->value(), gesture->position());
            return true;
        }
    }
    return QWidget::event(event);
}
