/*
 * Supplies layout and decoration helpers that wrap or tag a given widget and return what the
 * caller should place. Padding and alignment put the widget in a one-cell grid box. Flex tags are
 * stored as dynamic properties, which flexBox later reads to set stretch factors and spacers in a
 * row or column. DecoratedBox paints a rounded fill, border and blurred shadows, caching each
 * blurred image. MaskFilter and TapFilter attach to a widget as child event filters, either
 * reshaping its mask on resize or turning mouse events into tap and long-press callbacks.
 */
#include "controls/ex_widget.h"

#include "ui/app_theme.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

#include <vector>

namespace {

// Dynamic property names: the flex share, and whether the child should grow to fill that share.
const char *const kFlexProperty = "qel_flex";
const char *const kFlexFillProperty = "qel_flex_fill";

QWidget *wrap(QWidget *child, const QMargins &margins, Qt::Alignment alignment = {})
{
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(margins);
    grid->setSpacing(0);
    grid->addWidget(child, 0, 0, alignment);
    // The wrapper copies the child's size policy and flex tags, so a padded or aligned widget
    // still behaves in a row or column as the child would.
    box->setSizePolicy(child->sizePolicy());
    box->setProperty(kFlexProperty, child->property(kFlexProperty));
    box->setProperty(kFlexFillProperty, child->property(kFlexFillProperty));
    return box;
}

// One pass of a box blur over every channel, along x or y.
void boxBlur(QImage &img, int radius, bool horizontal)
{
    // A window of 2*radius+1 slides along each line, keeping a running sum per byte channel.
    // Pixels past the ends count as zero but the divisor stays the full window, so edges fade
    // toward transparent. Example: radius 2 divides by 5.
    if (radius < 1)
        return;
    const int w = img.width();
    const int h = img.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    std::vector<quint32> src(static_cast<size_t>(length));
    auto *bits = reinterpret_cast<quint32 *>(img.bits());
    // Works in place on 32-bit pixels, so the stride in pixels is bytesPerLine over four. Each
    // line is copied to src first, so the writes don't feed back into the sum.
    const int stride = img.bytesPerLine() / 4;
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < length; ++i)
            src[size_t(i)] = horizontal ? bits[line * stride + i] : bits[i * stride + line];
        int sum[4] = {0, 0, 0, 0};
        const auto add = [&](int i, int sign) {
            if (i < 0 || i >= length)
                return;
            const quint32 p = src[size_t(i)];
            for (int c = 0; c < 4; ++c)
                sum[c] += sign * int((p >> (8 * c)) & 0xff);
        };
        for (int i = -radius; i <= radius; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            quint32 out = 0;
            for (int c = 0; c < 4; ++c)
                out |= quint32(qBound(0, sum[c] / window, 255)) << (8 * c);
            if (horizontal)
                bits[line * stride + i] = out;
            else
                bits[i * stride + line] = out;
            // After pixel i is written, the window slides: the pixel leaving on the left is
            // subtracted and the next one on the right is added.
            add(i - radius, -1);
            add(i + radius + 1, 1);
        }
    }
}

} // namespace

QImage shadowImage(const QSize &shape, int radius, const QColor &color, int blur)
{
    // The shape is padded by blur on every side so the blur has room to spread.
    const int pad = blur;
    QImage img(shape + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(pad, pad, shape.width(), shape.height()), radius, radius);
    }
    // Three horizontal-plus-vertical box passes approximate a Gaussian. Premultiplied pixels let
    // each channel be averaged on its own. Example: blur 8 gives pad 8 and radius 2, so three
    // passes of a 5-wide window.
    const int r = qMax(1, blur / 3);
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(img, r, true);
        boxBlur(img, r, false);
    }
    return img;
}

namespace {

class MaskFilter final : public QObject {
public:
    // Parented to the widget, so the filter is destroyed with it.
    MaskFilter(QWidget *w, std::function<QPainterPath(const QRect &)> shape) : QObject(w), m_shape(std::move(shape))
    {
        w->installEventFilter(this);
        apply(w);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The mask is reapplied on every resize because the shape depends on the size. Returning
        // false lets the widget still handle the resize.
        if (event->type() == QEvent::Resize)
            apply(static_cast<QWidget *>(watched));
        return false;
    }

private:
    void apply(QWidget *w)
    {
        // A widget with no area gets no mask.
        if (w->width() > 0 && w->height() > 0)
            w->setMask(QRegion(m_shape(w->rect()).toFillPolygon().toPolygon()));
    }
    std::function<QPainterPath(const QRect &)> m_shape;
};

// Taps and long presses on one control; one filter per control holds both.
class TapFilter final : public QObject {
public:
    static TapFilter *of(QWidget *w)
    {
        // Finds an existing filter among the widget's children, so onTap and onLongPress on one
        // widget share one filter and one press state; a new filter is created otherwise.
        for (QObject *child : w->children())
            if (auto *f = dynamic_cast<TapFilter *>(child))
                return f;
        return new TapFilter(w);
    }
    void setTap(std::function<void()> tap)
    {
        m_tap = std::move(tap);
        // The pointing-hand cursor is set only when a tap is given.
        if (m_tap)
            m_widget->setCursor(Qt::PointingHandCursor);
    }
    void setLongPress(std::function<void()> press) { m_longPress = std::move(press); }

    explicit TapFilter(QWidget *w) : QObject(w), m_widget(w)
    {
        w->installEventFilter(this);
        m_timer.setSingleShot(true);
        // Holding 500 ms fires the long press. The timeout clears m_pressed, so the release that
        // follows does not also tap.
        m_timer.setInterval(500);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_pressed = false;
            if (m_longPress)
                m_longPress();
        });
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() == Qt::LeftButton) {
                m_pressed = true;
                if (m_longPress)
                    m_timer.start();
                // The press is swallowed only when a handler exists, so widgets without one still
                // receive it.
                return bool(m_tap) || bool(m_longPress);
            }
            // A right click fires the long press at once.
            if (e->button() == Qt::RightButton && m_longPress) {
                m_longPress();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() != Qt::LeftButton || !m_pressed)
                break;
            m_pressed = false;
            m_timer.stop();
            // A tap needs the release inside the widget; releasing outside drops it.
            if (m_widget->rect().contains(e->position().toPoint()) && m_tap) {
                m_tap();
                return true;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto *e = static_cast<QMouseEvent *>(event);
            // Leaving the widget while held cancels the long press, but returning before release
            // can still tap.
            if (m_pressed && !m_widget->rect().contains(e->position().toPoint()))
                m_timer.stop();
            break;
        }
        case QEvent::ContextMenu:
            // Non-mouse context menus, such as from the keyboard, fire the long press. Mouse ones
            // are left alone, since the right press already fired it.
            if (m_longPress && static_cast<QContextMenuEvent *>(event)->reason() != QContextMenuEvent::Mouse) {
                m_longPress();
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget *m_widget;
    std::function<void()> m_tap;
    std::function<void()> m_longPress;
    QTimer m_timer;
    bool m_pressed = false;
};

// The surface of inkWell: a hover shade and a ripple from the pressed point, under the child.
class InkBox final : public QWidget {
public:
    InkBox(QWidget *child, std::function<void()> tap, int radius) : m_radius(radius)
    {
        auto *grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(child, 0, 0);
        setSizePolicy(child->sizePolicy());
        setAttribute(Qt::WA_Hover);
        m_ripple.setDuration(300);
        m_ripple.setStartValue(0.0);
        m_ripple.setEndValue(1.0);
        connect(&m_ripple, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
        TapFilter::of(this)->setTap(std::move(tap));
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonPress) {
            m_origin = static_cast<QMouseEvent *>(e)->position();
            m_down = true;
            m_ripple.start();
        } else if (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::Leave) {
            m_down = false;
            update();
        } else if (e->type() == QEvent::Enter || e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) {
            update();
        }
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.setClipPath(clip);
        // The hover shade is 5% of onSurface, clipped to the rounded shape like the ripple.
        if (underMouse())
            p.fillPath(clip, ThemeColor(ColorRole::onSurface, 0.05).resolve());
        const qreal t = m_ripple.currentValue().toReal();
        // While held, the ripple stays at 12% alpha; after release it fades as t runs to 1. Its
        // radius grows to the widget's diagonal, which reaches every corner from any point inside.
        if (m_down || (m_ripple.state() == QAbstractAnimation::Running)) {
            const qreal reach = std::hypot(qreal(width()), qreal(height()));
            QColor c = AppColors::onSurface();
            c.setAlphaF(float(0.12 * (m_down ? 1.0 : 1.0 - t)));
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(m_origin, reach * t, reach * t);
        }
    }

private:
    int m_radius;
    QPointF m_origin;
    bool m_down = false;
    QVariantAnimation m_ripple;
};

class FittedBox final : public QWidget {
public:
    explicit FittedBox(QWidget *child) : m_child(child)
    {
        child->setParent(this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return m_child->sizeHint(); }
    // A zero minimum lets layouts shrink the box below the child; the child keeps its natural size
    // and is clipped by the box.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const QSize natural = m_child->sizeHint();
        // The child is placed at its natural size, left-aligned and centred vertically, whatever
        // size the box gets.
        m_child->setGeometry(0, (height() - natural.height()) / 2, natural.width(), natural.height());
    }

private:
    QWidget *m_child;
};

// Emulates main- and cross-axis alignment with stretch spacers between widgets. Example: three
// children with spaceAround give stretches 1, child, 2, child, 2, child, 1, so the end gaps are
// half the inner ones.
QWidget *flexBox(const QList<QWidget *> &children, const ExListWidget::Flex &flex, bool horizontal)
{
    auto *box = new QWidget;
    auto *layout = new QBoxLayout(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(flex.spacing);

    Qt::Alignment cross;
    switch (flex.cross) {
    case CrossAxisAlignment::start:
        cross = horizontal ? Qt::AlignTop : Qt::AlignLeft;
        break;
    case CrossAxisAlignment::end:
        cross = horizontal ? Qt::AlignBottom : Qt::AlignRight;
        break;
    case CrossAxisAlignment::center:
        cross = horizontal ? Qt::AlignVCenter : Qt::AlignHCenter;
        break;
    // stretch sets no alignment, so the layout sizes each child across the whole cross axis.
    case CrossAxisAlignment::stretch:
        break;
    }

    bool anyFlex = false;
    for (QWidget *c : children)
        anyFlex = anyFlex || ExWidget::flexOf(c) > 0;
    // Free space is spread only when the box takes the whole main axis and no child claims it.
    const bool spread = !anyFlex && flex.size == MainAxisSize::max;
    // Adds a spacer only when spreading, and a stretch of 0 adds nothing.
    const auto gap = [&](int stretch) {
        if (spread && stretch > 0)
            layout->addStretch(stretch);
    };
    const int n = int(children.size());
    // Leading spacer: end and center push the children away from the start.
    switch (flex.main) {
    case MainAxisAlignment::end:
    case MainAxisAlignment::center:
        gap(1);
        break;
    case MainAxisAlignment::spaceAround:
    case MainAxisAlignment::spaceEvenly:
        gap(n > 0 ? 1 : 0);
        break;
    default:
        break;
    }
    for (int i = 0; i < n; ++i) {
        QWidget *c = children[i];
        const int share = ExWidget::flexOf(c);
        // Expanded children get an Expanding policy along the main axis so they grow into their
        // share; flexible ones keep their own policy.
        if (share > 0 && c->property(kFlexFillProperty).toBool()) {
            QSizePolicy policy = c->sizePolicy();
            if (horizontal)
                policy.setHorizontalPolicy(QSizePolicy::Expanding);
            else
                policy.setVerticalPolicy(QSizePolicy::Expanding);
            c->setSizePolicy(policy);
        }
        // share is the child's stretch factor, 0 for untagged children.
        layout->addWidget(c, share, cross);
        if (i + 1 < n) {
            if (flex.main == MainAxisAlignment::spaceBetween || flex.main == MainAxisAlignment::spaceEvenly)
                gap(1);
            else if (flex.main == MainAxisAlignment::spaceAround)
                gap(2);
        }
    }
    // Trailing spacer: start and center keep children off the end, so center ends up with equal
    // spacers on both sides.
    switch (flex.main) {
    case MainAxisAlignment::start:
    case MainAxisAlignment::center:
        gap(1);
        break;
    case MainAxisAlignment::spaceAround:
    case MainAxisAlignment::spaceEvenly:
        gap(n > 0 ? 1 : 0);
        break;
    default:
        break;
    }
    // MainAxisSize::max makes the box Expanding along its main axis; otherwise it is Preferred.
    const QSizePolicy::Policy mainPolicy =
        flex.size == MainAxisSize::max ? QSizePolicy::Expanding : QSizePolicy::Preferred;
    box->setSizePolicy(horizontal ? mainPolicy : QSizePolicy::Preferred,
                       horizontal ? QSizePolicy::Preferred : mainPolicy);
    return box;
}

} // namespace

QMargins Insets::resolve() const
{
    // The most specific value wins: a side, then horizontal or vertical, then all, then 0.
    // Example: all 8 with left 2 gives (2, 8, 8, 8).
    const int base = all.value_or(0);
    const int h = horizontal.value_or(base);
    const int v = vertical.value_or(base);
    return QMargins(left.value_or(h), top.value_or(v), right.value_or(h), bottom.value_or(v));
}

DecoratedBox::DecoratedBox(QWidget *child, Decoration decoration, QWidget *parent)
    : QWidget(parent), m_child(child), m_decoration(std::move(decoration))
{
    // Reserves room for each shadow: half its blur plus its offset on the side it falls toward,
    // less on the other, keeping the largest value per side. Example: blur 8 and offset (0, 3)
    // give top 1, bottom 7, left and right 4.
    for (const BoxShadow &s : m_decoration.shadows) {
        const int spread = s.blur;
        m_shadowRoom.setLeft(qMax(m_shadowRoom.left(), spread / 2 - s.offset.x()));
        m_shadowRoom.setRight(qMax(m_shadowRoom.right(), spread / 2 + s.offset.x()));
        m_shadowRoom.setTop(qMax(m_shadowRoom.top(), spread / 2 - s.offset.y()));
        m_shadowRoom.setBottom(qMax(m_shadowRoom.bottom(), spread / 2 + s.offset.y()));
    }
    // One cache slot per shadow, filled lazily in paintEvent.
    m_drawnShadows.resize(m_decoration.shadows.size());
    auto *grid = new QGridLayout(this);
    const int border = m_decoration.borderWidth;
    // The child sits inside the shadow room plus the border width.
    grid->setContentsMargins(m_shadowRoom + QMargins(border, border, border, border));
    grid->setSpacing(0);
    if (child) {
        grid->addWidget(child, 0, 0);
        setSizePolicy(child->sizePolicy());
    }
    // Translucent so whatever lies behind shows through the shadow room around the surface.
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&AppTheme::instance(), &AppTheme::changed, this, qOverload<>(&QWidget::update));
}

QRect DecoratedBox::surfaceRect() const
{
    return rect().marginsRemoved(m_shadowRoom);
}

void DecoratedBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect surface = surfaceRect();
    const Decoration &d = m_decoration;
    for (qsizetype i = 0; i < d.shadows.size(); ++i) {
        const BoxShadow &s = d.shadows[i];
        const QColor color = s.color.resolve();
        if (!color.isValid() || color.alpha() == 0)
            continue;
        // Blurring is costly and a box repaints under every change of its child: keep the result.
        DrawnShadow &drawn = m_drawnShadows[i];
        // A shadow is rebuilt only when the surface size or resolved colour changes, as after a
        // resize or theme change.
        if (drawn.image.isNull() || drawn.size != surface.size() || drawn.color != color)
            drawn = {surface.size(), color, shadowImage(surface.size(), d.radius, color, s.blur)};
        // The image is padded by blur on each side, so it is placed blur up and left of the
        // surface and then shifted by the offset.
        p.drawImage(surface.topLeft() + s.offset - QPoint(s.blur, s.blur), drawn.image);
    }
    QPainterPath shape;
    // Insetting by half the border width keeps the stroke within the surface.
    const qreal inset = d.borderWidth / 2.0;
    shape.addRoundedRect(QRectF(surface).adjusted(inset, inset, -inset, -inset), d.radius, d.radius);
    const QColor fill = d.color.resolve();
    if (fill.isValid())
        p.fillPath(shape, fill);
    const QColor border = d.borderColor.resolve();
    if (d.borderWidth > 0 && border.isValid()) {
        p.setPen(QPen(border, d.borderWidth));
        p.drawPath(shape);
    }
}

namespace ExWidget {

QWidget *padding(QWidget *w, const Insets &insets)
{
    return wrap(w, insets.resolve());
}

QWidget *width(QWidget *w, int width)
{
    w->setFixedWidth(width);
    return w;
}

QWidget *height(QWidget *w, int height)
{
    w->setFixedHeight(height);
    return w;
}

QWidget *tight(QWidget *w, int height)
{
    w->setFixedSize(100, height);
    return w;
}

QWidget *tightSize(QWidget *w)
{
    w->setFixedSize(30, 30);
    return w;
}

QWidget *constrained(QWidget *w, const Constraints &c)
{
    if (c.width)
        w->setFixedWidth(*c.width);
    if (c.height)
        w->setFixedHeight(*c.height);
    if (c.maxWidth)
        w->setMaximumWidth(*c.maxWidth);
    if (c.maxHeight)
        w->setMaximumHeight(*c.maxHeight);
    return w;
}

QWidget *align(QWidget *w, Qt::Alignment alignment)
{
    QWidget *box = wrap(w, {}, alignment);
    // The wrapper takes Preferred in both directions instead of the child's policy, so the
    // alignment decides where the child sits inside it.
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return box;
}

QWidget *alignLeft(QWidget *w)
{
    return align(w, Qt::AlignLeft | Qt::AlignVCenter);
}

QWidget *alignRight(QWidget *w)
{
    return align(w, Qt::AlignRight | Qt::AlignVCenter);
}

QWidget *alignCenter(QWidget *w)
{
    return align(w, Qt::AlignCenter);
}

QWidget *center(QWidget *w)
{
    return align(w, Qt::AlignCenter);
}

QWidget *expanded(QWidget *w, int flex)
{
    // Shares below 1 become 1, so a tagged widget always has a share.
    w->setProperty(kFlexProperty, qMax(1, flex));
    w->setProperty(kFlexFillProperty, true);
    return w;
}

QWidget *flexible(QWidget *w, int flex)
{
    w->setProperty(kFlexProperty, qMax(1, flex));
    w->setProperty(kFlexFillProperty, false);
    return w;
}

int flexOf(const QWidget *w)
{
    // Untagged widgets read 0, since an invalid property converts to 0.
    return w ? w->property(kFlexProperty).toInt() : 0;
}

QWidget *fittedBox(QWidget *w)
{
    return new FittedBox(w);
}

QWidget *backgroundColor(QWidget *w, ThemeColor color)
{
    return new DecoratedBox(w, Decoration{color, 0, {}, 0, {}});
}

QWidget *decorated(QWidget *w, const Decoration &decoration)
{
    return new DecoratedBox(w, decoration);
}

QWidget *card(QWidget *w)
{
    Decoration d;
    d.color = ColorRole::surface;
    d.radius = 5;
    // Blur 8 with offset (0, 3) reserves 4, 1, 4 and 7 pixels around the surface for the shadow.
    d.shadows = {BoxShadow{ThemeColor(ColorRole::outline, 0.15), QPoint(0, 3), 8}};
    return new DecoratedBox(w, d);
}

QImage shadowImage(const QSize &shape, int radius, const QColor &color, int blur)
{
    // Qualified with :: to reach the file's global function rather than call this one.
    return ::shadowImage(shape, radius, color, blur);
}

QWidget *borderRadius(QWidget *w, int radius)
{
    // The filter is parented to w and lives as long as it does.
    new MaskFilter(w, [radius](const QRect &r) {
        QPainterPath path;
        path.addRoundedRect(QRectF(r), radius, radius);
        return path;
    });
    return w;
}

QWidget *clipOval(QWidget *w)
{
    new MaskFilter(w, [](const QRect &r) {
        QPainterPath path;
        path.addEllipse(QRectF(r));
        return path;
    });
    return w;
}

QWidget *onTap(QWidget *w, std::function<void()> tap)
{
    // Shares the widget's single TapFilter with onLongPress.
    TapFilter::of(w)->setTap(std::move(tap));
    return w;
}

QWidget *onLongPress(QWidget *w, std::function<void()> press)
{
    TapFilter::of(w)->setLongPress(std::move(press));
    return w;
}

QWidget *inkWell(QWidget *w, std::function<void()> tap, int radius)
{
    // The caller places the returned box, not w; w becomes the box's child through its grid.
    return new InkBox(w, std::move(tap), radius);
}

} // namespace ExWidget

namespace ExListWidget {

QWidget *toRow(const QList<QWidget *> &children, const Flex &flex)
{
    return flexBox(children, flex, true);
}

QWidget *toColumn(const QList<QWidget *> &children, const Flex &flex)
{
    return flexBox(children, flex, false);
}

} // namespace ExListWidget
