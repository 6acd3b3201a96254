/*
 * Draws a line chart from series whose unusable points are dropped and whose points are sorted by
 * x: setSeries() stores the target data, computes ranges and label steps, and animates m_shown
 * from the old points (or flattened ones) to it. Each paint composes a cached axis picture, a
 * cached line picture (or lines drawn directly while animating) and the touch overlay, which is
 * always drawn fresh. invalidateLayers() marks both caches stale, and they are rebuilt lazily in
 * paintEvent at the current size and device pixel ratio. Pointer moves and arrow keys go through
 * touchAt(), which picks a nearby point in each series and repaints only the old and new overlay
 * areas.
 */
#include "controls/line_chart_widget.h"

#include "ui/app_theme.h"
#include "utils/number_format.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTopRoom = 16;       // above the highest value
constexpr int kRightRoom = 16;     // after the last x
constexpr int kYLabelSpacing = 40; // value labels at least this far apart
constexpr int kXLabelSpacing = 28; // x labels at least this far apart
constexpr int kLabelSize = 12;
constexpr int kTooltipPadX = 8;
constexpr int kTooltipPadY = 6;
constexpr int kTooltipGap = 8; // between the highest touched point and the tooltip
constexpr double kDotRadius = 3;

// 1, 2 or 5 times a power of ten, the smallest not below raw.
double niceStep(double raw)
{
    // Zero, negative, NaN or infinite input gives a step of 1.
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    // Example: raw 37 gives magnitude 10; 10 and 20 are below 37, so 50 is chosen. Raw 0.23 gives
    // magnitude 0.1 and a step of 0.5.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * magnitude >= raw * (1 - 1e-9))
            return m * magnitude;
    return 10 * magnitude;
}

// Steps of a fraction keep no float noise in the places labelled.
double clean(double v)
{
    // Example: 0.1 * 3 is 0.30000000000000004 in doubles, which rounds back to 0.3 here, so a
    // label function sees 0.3.
    return std::round(v * 1e9) / 1e9;
}

// Makes layer an empty picture of this size, keeping its memory when the size is the same.
void reuse(QPixmap &layer, QSize pixels, qreal dpr)
{
    if (layer.size() != pixels)
        layer = QPixmap(pixels);
    layer.setDevicePixelRatio(dpr);
    // The layers are drawn over each other and over the widget's own background, so they must
    // start transparent.
    layer.fill(Qt::transparent);
}

// True when both lists have the same series with the same point counts and the same x values; y
// may differ. Only then can the animation move each point's y in place.
bool sameShape(const QList<ChartSeries> &a, const QList<ChartSeries> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype s = 0; s < a.size(); ++s) {
        if (a[s].points.size() != b[s].points.size())
            return false;
        for (qsizetype i = 0; i < a[s].points.size(); ++i)
            if (a[s].points[i].x() != b[s].points[i].x())
                return false;
    }
    return true;
}

QColor tooltipBackground()
{
    return QColor(0xE6'37'47'4Fu); // blue grey, slightly see-through
}

QFont tooltipTitleFont()
{
    return AppTextStyles::font(12, 400);
}

QFont tooltipValueFont()
{
    return AppTextStyles::font(14, 700);
}

} // namespace

LineChartWidget::LineChartWidget(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("lineChart"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The cached layers are transparent outside what they draw, so the widget's background has to
    // be painted under them.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { onAnimation(value.toDouble()); });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        // When the animation ends, the shown data becomes the target exactly, and the line picture
        // is rebuilt from it because it was skipped while animating.
        m_shown = m_target;
        m_linesValid = false;
        update();
    });
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] {
        // Colours are resolved from the theme when a layer is drawn, so both layers are redrawn
        // with the new theme.
        invalidateLayers();
        update();
    });
}

void LineChartWidget::setSeries(QList<ChartSeries> series)
{
    // Cleaning happens before the comparison, so data that only differs in dropped or reordered
    // points does not restart the animation.
    for (ChartSeries &s : series) {
        s.points.removeIf([](const QPointF &p) { return !std::isfinite(p.x()) || !std::isfinite(p.y()); });
        std::stable_sort(s.points.begin(), s.points.end(),
                         [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    }
    if (series == m_target)
        return;
    m_animation->stop();
    // Compared with m_shown, not m_target: mid-animation, the new animation starts from what is on
    // screen right now.
    const bool keepShape = sameShape(m_shown, series);
    m_target = std::move(series);
    // Ranges come first because the flattened starting points below need the new m_minY.
    computeRanges();
    if (keepShape) {
        m_from = m_shown;
    } else {
        // New points rise from the bottom of the new range.
        m_from = m_target;
        for (ChartSeries &s : m_from)
            for (QPointF &p : s.points)
                p.setY(m_minY);
    }
    // Touched entries hold indices and points of the old data.
    clearTouch();
    invalidateLayers();
    // A hidden widget, or an animation time of zero or less, jumps straight to the new data.
    if (m_options.animationMs > 0 && isVisible()) {
        m_shown = m_from;
        m_animation->setDuration(m_options.animationMs);
        m_animation->start();
    } else {
        m_shown = m_target;
    }
    update();
}

void LineChartWidget::setLeftLabels(LabelText text)
{
    m_leftText = std::move(text);
    invalidateLayers();
    update();
}

void LineChartWidget::setBottomLabels(LabelText text)
{
    m_bottomText = std::move(text);
    invalidateLayers();
    update();
}

void LineChartWidget::setTooltipTitle(LabelText text)
{
    m_tooltipTitle = std::move(text);
}

void LineChartWidget::setTooltipValue(LabelText text)
{
    m_tooltipValue = std::move(text);
}

bool LineChartWidget::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

QRectF LineChartWidget::plotRect() const
{
    // Width and height are kept at least 1, so toPixel() and the label counts never work on an
    // empty plot.
    return QRectF(m_options.leftReserved, kTopRoom,
                  std::max(1, width() - m_options.leftReserved - kRightRoom),
                  std::max(1, height() - kTopRoom - m_options.bottomReserved));
}

QPointF LineChartWidget::toPixel(const QPointF &point) const
{
    const QRectF plot = plotRect();
    // Linear map with y flipped. Example: m_minX 0, m_maxX 10, plot left 40 and width 200 put x 5
    // at pixel 140. computeRanges() keeps both spans above zero.
    return {plot.left() + (point.x() - m_minX) / (m_maxX - m_minX) * plot.width(),
            plot.bottom() - (point.y() - m_minY) / (m_maxY - m_minY) * plot.height()};
}

double LineChartWidget::yStep() const
{
    // The range is taken from the data itself, not from m_minY/m_maxY, because computeRanges()
    // calls this before setting them.
    double low = 0, high = 0;
    bool any = false;
    for (const ChartSeries &s : m_target)
        for (const QPointF &p : s.points) {
            low = any ? std::min(low, p.y()) : p.y();
            high = any ? std::max(high, p.y()) : p.y();
            any = true;
        }
    // When every value is the same, the span is that value's size, or 1 for values near zero.
    const double span = high > low ? high - low : std::max(1.0, std::fabs(high));
    // Example: data from 3 to 87 in a plot 280 high gives 7 places, 84 / 7 = 12, and a step of 20.
    const int places = std::max(2, int(plotRect().height() / kYLabelSpacing));
    return niceStep(span / places);
}

double LineChartWidget::xStep() const
{
    const double unit = m_options.xStepUnit > 0 ? m_options.xStepUnit : 1;
    const int places = std::max(1, int(plotRect().width() / kXLabelSpacing));
    // The step is counted in units and kept at least one unit; nice values of 1 and above are
    // whole numbers, so labels fall a whole number of units apart. Example: unit 1, 30 apart,
    // width 540 gives 19 places, 30 / 19 ≈ 1.58 and a step of 2.
    return std::max(1.0, niceStep((m_maxX - m_minX) / places / unit)) * unit;
}

void LineChartWidget::computeRanges()
{
    bool any = false;
    double lowX = 0, highX = 0, lowY = 0, highY = 0;
    for (const ChartSeries &s : m_target)
        for (const QPointF &p : s.points) {
            lowX = any ? std::min(lowX, p.x()) : p.x();
            highX = any ? std::max(highX, p.x()) : p.x();
            lowY = any ? std::min(lowY, p.y()) : p.y();
            highY = any ? std::max(highY, p.y()) : p.y();
            any = true;
        }
    const double unit = m_options.xStepUnit > 0 ? m_options.xStepUnit : 1;
    m_minX = lowX;
    // With a single x or no data, the range is one unit wide so toPixel() never divides by zero.
    m_maxX = highX > lowX ? highX : lowX + unit;
    const double step = yStep();
    // The y range is widened outward to whole steps. With the step of 20 from 3 to 87, it becomes
    // 0 to 100.
    m_minY = std::floor(lowY / step) * step;
    m_maxY = std::ceil(highY / step) * step;
    // No data or flat data at a step boundary: keep one step of height.
    if (m_maxY <= m_minY)
        m_maxY = m_minY + step;
}

QList<LineChartWidget::Tick> LineChartWidget::leftTicks() const
{
    QList<Tick> ticks;
    if (!m_leftText || !hasPoints())
        return ticks;
    const double step = yStep();
    for (int i = 0;; ++i) {
        const double v = clean(m_minY + i * step);
        // The small tolerance keeps the top label at m_maxY despite rounding in m_minY + i * step.
        if (v > m_maxY + step * 1e-6)
            break;
        if (QString text = m_leftText(v); !text.isEmpty())
            ticks.append({v, std::move(text)});
    }
    return ticks;
}

QList<LineChartWidget::Tick> LineChartWidget::bottomTicks() const
{
    QList<Tick> ticks;
    if (!m_bottomText || !hasPoints())
        return ticks;
    const double step = xStep();
    for (int i = 0;; ++i) {
        const double x = clean(m_minX + i * step);
        if (x > m_maxX + step * 1e-6)
            break;
        if (QString text = m_bottomText(x); !text.isEmpty())
            ticks.append({x, std::move(text)});
    }
    return ticks;
}

bool LineChartWidget::hasPoints() const
{
    return std::any_of(m_target.begin(), m_target.end(), [](const ChartSeries &s) { return !s.points.isEmpty(); });
}

QFont LineChartWidget::labelFont() const
{
    return AppTextStyles::font(kLabelSize, 400);
}

void LineChartWidget::invalidateLayers()
{
    m_axisValid = false;
    m_linesValid = false;
}

QPixmap &LineChartWidget::ensureAxisLayer()
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    // The picture is also rebuilt when the widget's size or pixel ratio changed, such as on a move
    // to a screen with another scale.
    if (!m_axisValid || m_axisLayer.size() != pixels || m_axisLayer.devicePixelRatio() != dpr) {
        reuse(m_axisLayer, pixels, dpr);
        QPainter p(&m_axisLayer);
        paintAxes(p);
        m_axisValid = true;
    }
    return m_axisLayer;
}

QPixmap &LineChartWidget::ensureLineLayer()
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    if (!m_linesValid || m_lineLayer.size() != pixels || m_lineLayer.devicePixelRatio() != dpr) {
        reuse(m_lineLayer, pixels, dpr);
        QPainter p(&m_lineLayer);
        paintLines(p, m_shown);
        m_linesValid = true;
    }
    return m_lineLayer;
}

void LineChartWidget::paintAxes(QPainter &p) const
{
    const QRectF plot = plotRect();
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(labelFont());
    p.setPen(m_options.labelColor.resolve());
    const int lineHeight = p.fontMetrics().height();
    for (const Tick &t : leftTicks()) {
        const double y = toPixel({m_minX, t.value}).y();
        // Value labels are right aligned in the left margin, 6 pixels short of the plot, and
        // centred on their value's height.
        p.drawText(QRectF(0, y - lineHeight / 2.0, m_options.leftReserved - 6, lineHeight),
                   Qt::AlignRight | Qt::AlignVCenter, t.text);
    }
    const double labelLength = m_options.bottomReserved - m_options.labelIndent;
    for (const Tick &t : bottomTicks()) {
        const double x = toPixel({t.value, m_minY}).x();
        p.save();
        // The origin is moved under the axis at the label's x, and the painter is turned a quarter
        // clockwise, so the text runs downward in a box bottomReserved - labelIndent long.
        p.translate(x, plot.bottom() + m_options.labelIndent);
        p.rotate(90);
        p.drawText(QRectF(0, -lineHeight / 2.0, labelLength, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, t.text);
        p.restore();
    }
    QPen axis(m_options.axisColor.resolve(), 2);
    axis.setCapStyle(Qt::FlatCap);
    p.setPen(axis);
    p.drawLine(QPointF(plot.left(), plot.bottom()), QPointF(plot.right(), plot.bottom()));
    p.drawLine(QPointF(plot.left(), plot.top()), QPointF(plot.left(), plot.bottom()));
}

void LineChartWidget::paintLines(QPainter &p, const QList<ChartSeries> &series) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double room = m_options.lineWidth;
    // The clip reaches a line width beyond the plot, so a stroke lying on the plot's edge keeps
    // its full width.
    p.setClipRect(plotRect().adjusted(-room, -room, room, room));
    // A line a few pixels wide is swept with the one-pixel antialiased pen, one device pixel apart
    // across and down: it looks the same as the stroke of the wide pen and takes a tenth of its
    // time (the wide stroke fills an outline polygon of every segment).
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const int passes = std::max(1, int(std::lround(m_options.lineWidth * dpr)));
    const bool sweep = passes <= 4;
    QList<QPointF> offsets;
    if (sweep) {
        for (int k = 0; k < passes; ++k) {
            // Offsets are centred on the line. Example: width 2 at ratio 1 gives offsets of -0.5
            // and 0.5 across and down; at ratio 2 it gives -0.75, -0.25, 0.25 and 0.75.
            const double at = (k - (passes - 1) / 2.0) / dpr;
            offsets << QPointF(at, 0);
            if (passes > 1)
                offsets << QPointF(0, at);
        }
    }
    QPolygonF line;
    for (const ChartSeries &s : series) {
        // A series with fewer than two points draws nothing.
        if (s.points.size() < 2)
            continue;
        line.resize(s.points.size());
        for (qsizetype i = 0; i < s.points.size(); ++i)
            line[i] = toPixel(s.points[i]);
        // Wider than 4 device pixels: one stroke with the real pen.
        if (!sweep) {
            QPen pen(s.color, m_options.lineWidth);
            pen.setJoinStyle(Qt::BevelJoin);
            p.setPen(pen);
            p.drawPolyline(line);
            continue;
        }
        QPen pen(s.color, 1);
        pen.setCosmetic(true);
        p.setPen(pen);
        for (const QPointF &offset : std::as_const(offsets))
            p.drawPolyline(line.translated(offset));
    }
    p.restore();
}

QStringList LineChartWidget::tooltipLines() const
{
    QStringList lines;
    if (m_touched.isEmpty())
        return lines;
    if (m_tooltipTitle)
        lines << m_tooltipTitle(m_touched.first().point.x());
    for (const Touched &t : m_touched)
        lines << (m_tooltipValue ? m_tooltipValue(t.point.y()) : NumberFormat::decimal(t.point.y()));
    return lines;
}

QRectF LineChartWidget::tooltipRect() const
{
    if (m_touched.isEmpty())
        return {};
    const QStringList lines = tooltipLines();
    const QFontMetrics title(tooltipTitleFont());
    const QFontMetrics value(tooltipValueFont());
    int textWidth = 0;
    int textHeight = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const bool isTitle = m_tooltipTitle && i == 0;
        const QFontMetrics &fm = isTitle ? title : value;
        textWidth = std::max(textWidth, fm.horizontalAdvance(lines[i]));
        textHeight += fm.height();
    }
    // The width is capped, and lines that do not fit are cut with an ellipsis in paintOverlay().
    textWidth = std::min(textWidth, m_options.tooltipMaxWidth);
    const QSizeF box(textWidth + 2 * kTooltipPadX, textHeight + 2 * kTooltipPadY);
    double top = 1e300, bottom = -1e300, x = toPixel(m_touched.first().point).x();
    for (const Touched &t : m_touched) {
        const double y = toPixel(t.point).y();
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // Above the highest touched point; below the lowest when there is no room above.
    double y = top - kTooltipGap - box.height();
    // Example: the highest touched point at y 30 with a box 50 high gives 30 - 8 - 50 = -28, so
    // the box goes 8 below the lowest point instead.
    if (y < 0)
        y = bottom + kTooltipGap;
    // The box is centred on the first touched point's x, then kept inside the widget; a box wider
    // than the widget starts at 0.
    const double left = std::clamp(x - box.width() / 2, 0.0, std::max(0.0, width() - box.width()));
    return QRectF(QPointF(left, std::clamp(y, 0.0, std::max(0.0, height() - box.height()))), box);
}

QRect LineChartWidget::overlayRect() const
{
    if (m_touched.isEmpty())
        return {};
    const QRectF plot = plotRect();
    QRectF area = tooltipRect();
    for (const Touched &t : m_touched) {
        const QPointF at = toPixel(t.point);
        // Each dot with room for its border, plus its indicator line down to the plot's bottom.
        area |= QRectF(at.x() - kDotRadius - 2, at.y() - kDotRadius - 2, 2 * kDotRadius + 4,
                       plot.bottom() - at.y() + kDotRadius + 4);
    }
    // Enlarged to whole pixels with a margin for antialiasing; this is the only area repainted
    // when the touch changes.
    return area.toAlignedRect().adjusted(-2, -2, 2, 2);
}

void LineChartWidget::paintOverlay(QPainter &p) const
{
    if (m_touched.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    QPen indicator(m_options.indicatorColor, 2);
    indicator.setCapStyle(Qt::FlatCap);
    p.setPen(indicator);
    for (const Touched &t : m_touched) {
        const QPointF at = toPixel(t.point);
        p.drawLine(at, QPointF(at.x(), plot.bottom()));
    }
    p.setPen(QPen(m_options.dotBorderColor, 2));
    p.setBrush(m_options.dotColor);
    for (const Touched &t : m_touched)
        p.drawEllipse(toPixel(t.point), kDotRadius, kDotRadius);

    const QRectF box = tooltipRect();
    p.setPen(Qt::NoPen);
    p.setBrush(tooltipBackground());
    p.drawRoundedRect(box, 4, 4);
    const QStringList lines = tooltipLines();
    double y = box.top() + kTooltipPadY;
    const double textWidth = box.width() - 2 * kTooltipPadX;
    for (int i = 0; i < lines.size(); ++i) {
        const bool isTitle = m_tooltipTitle && i == 0;
        const QFont font = isTitle ? tooltipTitleFont() : tooltipValueFont();
        const QFontMetrics fm(font);
        // Value lines follow m_touched in order; with a title, line i belongs to touched entry i -
        // 1.
        const int series = isTitle ? -1 : m_touched[i - (m_tooltipTitle ? 1 : 0)].series;
        // The line's colour, lightened to read on the dark tooltip.
        const QColor color = series < 0 ? QColor(Qt::white) : m_target[series].color.lighter(135);
        p.setFont(font);
        p.setPen(color);
        p.drawText(QRectF(box.left() + kTooltipPadX, y, textWidth, fm.height()), Qt::AlignCenter,
                   fm.elidedText(lines[i], Qt::ElideRight, int(textWidth)));
        y += fm.height();
    }
    p.restore();
}

void LineChartWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, ensureAxisLayer());
    // While animating, m_shown changes every frame, so a cached picture would be thrown away at
    // once; the lines are painted directly.
    if (isAnimating())
        paintLines(p, m_shown);
    else
        p.drawPixmap(0, 0, ensureLineLayer());
    paintOverlay(p);
}

void LineChartWidget::onAnimation(double t)
{
    // Both setSeries() branches give m_from the same shape as m_target; the check guards the
    // per-index reads below.
    if (!sameShape(m_from, m_target))
        return;
    m_shown = m_target;
    for (qsizetype s = 0; s < m_shown.size(); ++s)
        for (qsizetype i = 0; i < m_shown[s].points.size(); ++i) {
            const double from = m_from[s].points[i].y();
            m_shown[s].points[i].setY(from + (m_target[s].points[i].y() - from) * t);
        }
    m_linesValid = false;
    // Only the plot, with a margin for the line's width, changes during the animation; the axis
    // labels stay.
    update(plotRect().adjusted(-4, -4, 4, 4).toAlignedRect());
}

void LineChartWidget::setTouched(QList<Touched> touched)
{
    const QRect before = overlayRect();
    m_touched = std::move(touched);
    // The old area is repainted too, so the previous tooltip and dots are erased.
    update(before | overlayRect());
}

void LineChartWidget::touchAt(double x)
{
    QList<Touched> touched;
    for (int s = 0; s < m_target.size(); ++s) {
        const QList<QPointF> &points = m_target[s].points;
        if (points.isEmpty())
            continue;
        // The first point at or after x, and the one before it.
        const double dataX = m_minX + (x - plotRect().left()) / plotRect().width() * (m_maxX - m_minX);
        const auto after = std::lower_bound(points.begin(), points.end(), dataX,
                                            [](const QPointF &p, double v) { return p.x() < v; });
        int best = -1;
        double bestDistance = m_options.touchThreshold;
        // Both neighbours are compared in pixels; at equal distance, the later point wins because
        // of the <=.
        for (auto it : {after - 1, after}) {
            if (it < points.begin() || it >= points.end())
                continue;
            const double distance = std::fabs(toPixel(*it).x() - x);
            if (distance <= bestDistance) {
                bestDistance = distance;
                best = int(it - points.begin());
            }
        }
        // A series with no point within touchThreshold pixels adds nothing to the touch.
        if (best >= 0)
            touched.append({s, best, points[best]});
    }
    setTouched(std::move(touched));
}

void LineChartWidget::clearTouch()
{
    if (!m_touched.isEmpty())
        setTouched({});
}

void LineChartWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    computeRanges();
    invalidateLayers();
    // Touched points are data, but the tooltip's place follows the new size.
    m_touched.clear();
}

void LineChartWidget::mouseMoveEvent(QMouseEvent *event)
{
    touchAt(event->position().x());
    QWidget::mouseMoveEvent(event);
}

void LineChartWidget::leaveEvent(QEvent *event)
{
    clearTouch();
    QWidget::leaveEvent(event);
}

void LineChartWidget::keyPressEvent(QKeyEvent *event)
{
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0) {
        // Escape is consumed only when something is touched; otherwise it goes to the base class
        // for the parent to handle.
        if (event->key() == Qt::Key_Escape && !m_touched.isEmpty()) {
            clearTouch();
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    // Moves along the first line that has points.
    for (const ChartSeries &s : m_target) {
        if (s.points.isEmpty())
            continue;
        // Without a touch, Right starts at the first point and Left at the last.
        int index = step > 0 ? 0 : int(s.points.size()) - 1;
        if (!m_touched.isEmpty()) {
            const double x = m_touched.first().point.x();
            const auto at = std::lower_bound(s.points.begin(), s.points.end(), x,
                                             [](const QPointF &p, double v) { return p.x() < v; });
            // The index is found from the touched x in this series. Example: points at x 0, 1 and
            // 2 with x 1 touched give index 1, and Right moves to 2; the ends clamp.
            index = std::clamp(int(at - s.points.begin()) + step, 0, int(s.points.size()) - 1);
        }
        // Going through touchAt() touches the nearby points of every series at that x, as the
        // pointer would.
        touchAt(toPixel(s.points[index]).x());
        return;
    }
    // No series has points, so arrow keys go to the base class.
    QWidget::keyPressEvent(event);
}

void LineChartWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        // The label font and colours are baked into the cached pictures.
        invalidateLayers();
        update();
    }
}
