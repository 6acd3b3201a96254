/*
 * Draws a ring chart. Each section's share is its usable value over the total. startAngle and
 * sweep turn those shares into degrees clockwise from three o'clock. paintEvent builds each
 * section as an arc of the band between the inner and outer circles, trims the gap from its edges,
 * and then writes the titles at titlePosition. scale shrinks the ring to fit a widget smaller than
 * its natural size but never enlarges it.
 */
#include "controls/ring_chart_widget.h"

#include "ui/app_theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// NaN, infinities, zero and negatives all count as 0, so they take no share and cannot spoil the
// total.
double usable(double value)
{
    return std::isfinite(value) && value > 0 ? value : 0;
}

// A band gap wide along the ray from the centre at angle degrees (clockwise from three o'clock).
QPainterPath ray(double degrees, double length, double gap)
{
    // The band starts at the centre and runs out along +x, with the gap's thickness centred on
    // that axis.
    QPainterPath band;
    band.addRect(QRectF(0, -gap / 2, length, gap));
    QTransform turn;
    // With y pointing down, a positive rotation turns clockwise on screen, which matches the
    // ring's angle convention.
    turn.rotate(degrees);
    return turn.map(band);
}

} // namespace

RingChartWidget::RingChartWidget(Options options, QWidget *parent) : QWidget(parent), m_options(options)
{
    setObjectName(QStringLiteral("ringChart"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets layouts keep the aspect ratio given by heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // qOverload picks the no-argument update(), so a theme change repaints with the new colours.
    connect(&AppTheme::instance(), &AppTheme::changed, this, qOverload<>(&QWidget::update));
}

void RingChartWidget::setSections(QList<RingSection> sections)
{
    m_sections = std::move(sections);
    update();
}

double RingChartWidget::total() const
{
    double sum = 0;
    for (const RingSection &s : m_sections)
        sum += usable(s.value);
    return sum;
}

int RingChartWidget::drawnCount() const
{
    int n = 0;
    for (const RingSection &s : m_sections)
        n += usable(s.value) > 0 ? 1 : 0;
    return n;
}

double RingChartWidget::startAngle(int index) const
{
    const double sum = total();
    double angle = 0;
    // The start is the sum of the sweeps before the section; for values 1 and 3, section 1 starts
    // at 1/4 × 360 = 90.
    for (int i = 0; i < index && i < m_sections.size(); ++i)
        angle += sum > 0 ? usable(m_sections[i].value) / sum * 360 : 0;
    return angle;
}

double RingChartWidget::sweep(int index) const
{
    const double sum = total();
    // A bad index or a total of 0 gives a sweep of 0.
    if (index < 0 || index >= m_sections.size() || sum <= 0)
        return 0;
    // For values 1, 1 and 2, section 2 sweeps 2/4 × 360 = 180 degrees.
    return usable(m_sections[index].value) / sum * 360;
}

double RingChartWidget::scale() const
{
    const double outer = m_options.centerRadius + m_options.radius;
    const double room = std::min(width(), height()) / 2.0;
    // With the default radii, outer is 100; in a 150×100 widget, room is 50 and the scale is 0.5;
    // in larger widgets it stays at 1.
    return outer > 0 ? std::min(1.0, room / outer) : 1.0;
}

QPointF RingChartWidget::titlePosition(int index) const
{
    // This is the section's middle angle in radians; because y points down, a positive sine lies
    // below the centre.
    const double middle = (startAngle(index) + sweep(index) / 2) * M_PI / 180;
    // Titles sit halfway across the band, scaled like the ring.
    const double r = (m_options.centerRadius + m_options.radius / 2) * scale();
    return QPointF(width() / 2.0 + r * std::cos(middle), height() / 2.0 + r * std::sin(middle));
}

int RingChartWidget::heightForWidth(int width) const
{
    // For example, width 300 at ratio 1.5 gives height 200; a ratio of 0 or less gives a square.
    return m_options.aspectRatio > 0 ? int(std::lround(width / m_options.aspectRatio)) : width;
}

QSize RingChartWidget::sizeHint() const
{
    // The default options give a side of 2 × (50 + 50) = 200, so the hint is 300×200.
    const int side = int(std::ceil(2 * (m_options.centerRadius + m_options.radius)));
    return {int(std::lround(side * m_options.aspectRatio)), side};
}

void RingChartWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The origin is moved to the centre, so the rects and the ray bands are built around (0, 0).
    p.translate(width() / 2.0, height() / 2.0);
    const double k = scale();
    const double inner = m_options.centerRadius * k;
    const double outer = (m_options.centerRadius + m_options.radius) * k;
    const QRectF innerRect(-inner, -inner, 2 * inner, 2 * inner);
    const QRectF outerRect(-outer, -outer, 2 * outer, 2 * outer);

    // With nothing drawable, only the two circles are stroked as an empty outline.
    if (drawnCount() == 0) {
        QPainterPath ring;
        ring.addEllipse(outerRect);
        ring.addEllipse(innerRect);
        p.setPen(QPen(AppColors::outlineVariant(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(ring);
        return;
    }
    // A single section is a full ring with no neighbour, so it is not cut.
    const bool gaps = drawnCount() > 1 && m_options.gap > 0;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < m_sections.size(); ++i) {
        const double from = startAngle(i);
        const double span = sweep(i);
        if (span <= 0)
            continue;
        // Qt counts angles anticlockwise; the ring runs clockwise.
        QPainterPath section;
        // Goes clockwise along the outer edge, then back anticlockwise along the inner edge,
        // closing into one band segment.
        section.arcMoveTo(outerRect, -from);
        section.arcTo(outerRect, -from, -span);
        section.arcTo(innerRect, -(from + span), span);
        section.closeSubpath();
        if (gaps)
            section = section.subtracted(ray(from, outer + 1, m_options.gap))
                          .subtracted(ray(from + span, outer + 1, m_options.gap));
        p.setBrush(m_sections[i].color);
        p.drawPath(section);
    }
    // titlePosition gives widget coordinates, so the centring transform must be undone first.
    p.resetTransform();
    p.setPen(Qt::white);
    p.setFont(AppTextStyles::font(m_options.titleSize, 700));
    const QFontMetricsF fm(p.font());
    for (int i = 0; i < m_sections.size(); ++i) {
        if (sweep(i) <= 0 || m_sections[i].title.isEmpty())
            continue;
        const QPointF at = titlePosition(i);
        const double w = fm.horizontalAdvance(m_sections[i].title);
        // The text box is centred on the title point and is 2 pixels wider than the text.
        p.drawText(QRectF(at.x() - w / 2 - 1, at.y() - fm.height() / 2, w + 2, fm.height()), Qt::AlignCenter,
                   m_sections[i].title);
    }
}
