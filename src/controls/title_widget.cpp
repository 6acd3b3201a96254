/*
 * Paints a form label itself rather than using child widgets: the title right-aligned in its box,
 * then, when a value is set, the value after a 7-pixel gap. sizeHint derives the natural size from
 * font metrics, scale() compares it with the real size, and paintEvent shrinks the painter by that
 * factor so the whole row fits. Theme changes and the colour setters only repaint, while setValue
 * also updates the geometry because the natural width changes with the value.
 */
#include "controls/title_widget.h"

#include "ui/app_theme.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr int kGap = 7;
constexpr int kSize = 15;

QFont titleFont()
{
    return AppTextStyles::font(kSize, 500);
}

QFont valueFont()
{
    return AppTextStyles::font(kSize, 400);
}
} // namespace

TitleWidget::TitleWidget(const QString &title, int titleWidth, const QString &value, int valueWidth, QWidget *parent)
    : QWidget(parent), m_title(title), m_titleWidth(titleWidth), m_value(value), m_valueWidth(valueWidth)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(title);
    connect(&AppTheme::instance(), &AppTheme::changed, this, qOverload<>(&QWidget::update));
}

void TitleWidget::setValue(const QString &value)
{
    m_value = value;
    updateGeometry();
    update();
}

void TitleWidget::setTitleColor(ThemeColor color)
{
    m_titleColor = color;
    update();
}

void TitleWidget::setValueColor(ThemeColor color)
{
    m_valueColor = color;
    update();
}

int TitleWidget::valueBoxWidth() const
{
    // An empty value takes neither a box nor the gap before it.
    if (m_value.isEmpty())
        return 0;
    if (m_valueWidth > 0)
        return m_valueWidth;
    // Rounded up, so a text 83.2 pixels wide gets 84 and is not elided by a truncated width.
    return int(std::ceil(QFontMetricsF(valueFont()).horizontalAdvance(m_value)));
}

QSize TitleWidget::sizeHint() const
{
    const int titleNeeds = int(std::ceil(QFontMetricsF(titleFont()).horizontalAdvance(m_title)));
    // The title box grows past titleWidth when the text needs more: titleWidth 80 with a title
    // needing 96 gives 96.
    const int titleBox = qMax(m_titleWidth, titleNeeds);
    const int valueBox = valueBoxWidth();
    const int width = titleBox + (valueBox > 0 ? kGap + valueBox : 0);
    return {width, QFontMetrics(titleFont()).height()};
}

QSize TitleWidget::minimumSizeHint() const
{
    // Layouts may squeeze the widget to half of titleWidth, for example 50 for titleWidth 100, and
    // paintEvent then draws scaled down.
    return {qMin(sizeHint().width(), m_titleWidth / 2), sizeHint().height()};
}

qreal TitleWidget::scale() const
{
    const QSize natural = sizeHint();
    // A natural width of 0 (empty title and value with titleWidth 0) would divide by zero, so the
    // scale stays 1.
    if (natural.width() <= 0)
        return 1;
    // The smaller of the width and height ratios, capped at 1 so it never enlarges: natural 200 by
    // 20 in a 150 by 20 widget gives 0.75.
    return qMin<qreal>(1.0, qMin(qreal(width()) / natural.width(), qreal(height()) / natural.height()));
}

void TitleWidget::paintEvent(QPaintEvent *)
{
    const QSize natural = sizeHint();
    const qreal s = scale();
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Centres the scaled row vertically: a 20-pixel row at scale 0.75 is 15 high, so it starts 2.5
    // pixels down in a 20-pixel widget.
    p.translate(0, (height() - natural.height() * s) / 2);
    p.scale(s, s);
    // Takes the value box and gap back off the natural width, giving the same title box that
    // sizeHint computed.
    const int titleBox = natural.width() - (valueBoxWidth() > 0 ? kGap + valueBoxWidth() : 0);
    p.setFont(titleFont());
    p.setPen(m_titleColor.resolve());
    p.drawText(QRect(0, 0, titleBox, natural.height()), Qt::AlignRight | Qt::AlignVCenter, m_title);
    if (!m_value.isEmpty()) {
        p.setFont(valueFont());
        p.setPen(m_valueColor.resolve());
        const QFontMetrics fm(valueFont());
        // Elision only shortens the text when a fixed valueWidth is narrower than the value; a
        // natural-width box always fits it.
        const QString shown = fm.elidedText(m_value, Qt::ElideRight, valueBoxWidth());
        p.drawText(QRect(titleBox + kGap, 0, valueBoxWidth(), natural.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   shown);
    }
}
