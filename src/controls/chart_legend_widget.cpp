/*
 * Paints the chart legend directly instead of using child widgets. Each entry gets a band
 * kRowHeight high, with a coloured circle at kIndent and its text to the right, elided to the
 * width that is left. Painting and tooltip handling share textRect and shownText, so a tooltip
 * appears exactly for the rows whose drawn text is cut. The widget repaints on theme changes
 * because the text colour is read from the theme at paint time.
 */
#include "controls/chart_legend_widget.h"

#include "ui/app_theme.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int kGap = 10; // between the mark and the text
} // namespace

ChartLegendWidget::ChartLegendWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chartLegend"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&AppTheme::instance(), &AppTheme::changed, this, qOverload<>(&QWidget::update));
}

void ChartLegendWidget::setEntries(QList<LegendEntry> entries)
{
    m_entries = std::move(entries);
    updateGeometry();
    update();
}

QFont ChartLegendWidget::textFont() const
{
    return AppTextStyles::font(14, 400);
}

QRect ChartLegendWidget::textRect(int row) const
{
    // The text starts at 40 + 20 + 10 = 70 and keeps 8 pixels clear on the right. A widget
    // narrower than 78 gets a zero-width rect.
    const int left = kIndent + kMark + kGap;
    return QRect(left, row * kRowHeight, std::max(0, width() - left - 8), kRowHeight);
}

QString ChartLegendWidget::shownText(int row) const
{
    if (row < 0 || row >= m_entries.size())
        return {};
    return QFontMetrics(textFont()).elidedText(m_entries[row].text, Qt::ElideRight, textRect(row).width());
}

QSize ChartLegendWidget::sizeHint() const
{
    // Together with the fixed vertical policy this sets the height: three entries make the legend
    // 96 high.
    return {240, int(m_entries.size()) * kRowHeight};
}

QSize ChartLegendWidget::minimumSizeHint() const
{
    // Leaves room for at least 40 pixels of text after the mark.
    return {kIndent + kMark + kGap + 40, int(m_entries.size()) * kRowHeight};
}

void ChartLegendWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(textFont());
    for (int row = 0; row < m_entries.size(); ++row) {
        // The circle is centred vertically in its band: row 1 has its middle at 48, so the circle
        // spans 38 to 58.
        const int middle = row * kRowHeight + kRowHeight / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(m_entries[row].color);
        p.drawEllipse(QRectF(kIndent, middle - kMark / 2.0, kMark, kMark));
        p.setPen(AppColors::onSurface());
        p.drawText(textRect(row), Qt::AlignLeft | Qt::AlignVCenter, shownText(row));
    }
}

bool ChartLegendWidget::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        // Integer division maps the pointer to a band. Positions below the last row fall outside
        // the list and hide the tooltip.
        const int row = help->pos().y() / kRowHeight;
        if (row >= 0 && row < m_entries.size() && shownText(row) != m_entries[row].text)
            QToolTip::showText(help->globalPos(), m_entries[row].text, this);
        else
            QToolTip::hideText();
        // Every tooltip event is consumed here, so the base class never shows the widget's own
        // toolTip.
        return true;
    }
    return QWidget::event(event);
}
