/*
 * Lays out and paints an icon followed by one line of text in the theme's text style. sizeHint
 * gives the natural size, scale derives a shrink factor by comparing the widget's real size with
 * it, and paintEvent draws the natural layout under that factor, so the icon and the text shrink
 * together. Every theme change triggers a repaint.
 */
#include "controls/icon_text_widget.h"

#include "ui/app_theme.h"

#include <QPainter>

#include <cmath>

IconTextWidget::IconTextWidget(const QString &text, Options options, QWidget *parent)
    : QWidget(parent), m_text(text), m_options(std::move(options))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text);
    connect(&AppTheme::instance(), &AppTheme::changed, this, qOverload<>(&QWidget::update));
}

void IconTextWidget::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize IconTextWidget::sizeHint() const
{
    const QFontMetricsF fm(AppTextStyles::font(m_options.textSize, m_options.textWeight));
    // Rounded up so a fractional advance cannot clip the last glyph; the gap counts only when
    // there is text, so an icon alone is exactly iconSize wide.
    const int textWidth = int(std::ceil(fm.horizontalAdvance(m_text)));
    const int gap = m_text.isEmpty() ? 0 : m_options.gap;
    return {m_options.iconSize + gap + textWidth, qMax(m_options.iconSize, int(std::ceil(fm.height())))};
}

QSize IconTextWidget::minimumSizeHint() const
{
    // Lets a layout squeeze the widget down to the icon's width (12 with the default options),
    // below which scale() shrinks everything.
    return {qMin(sizeHint().width(), m_options.iconSize), sizeHint().height()};
}

qreal IconTextWidget::scale() const
{
    const QSize natural = sizeHint();
    if (natural.width() <= 0 || natural.height() <= 0)
        return 1;
    // Capped at 1, so extra room never enlarges the content; a natural 80x16 in a 40x20 widget
    // gives min(0.5, 1.25) = 0.5.
    return qMin<qreal>(1.0, qMin(qreal(width()) / natural.width(), qreal(height()) / natural.height()));
}

void IconTextWidget::paintEvent(QPaintEvent *)
{
    const QSize natural = sizeHint();
    const qreal s = scale();
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Centres the scaled content vertically only; leftover horizontal room stays on the right.
    p.translate(0, (height() - natural.height() * s) / 2);
    p.scale(s, s);
    const int iconTop = (natural.height() - m_options.iconSize) / 2;
    const QPixmap icon = IconWidget::render(m_options.iconType, m_options.icon, m_options.iconSize,
                                            m_options.iconColor.resolve(), devicePixelRatioF() * qMax<qreal>(s, 1));
    p.drawPixmap(QRectF(0, iconTop, m_options.iconSize, m_options.iconSize), icon, QRectF(icon.rect()));
    p.setFont(AppTextStyles::font(m_options.textSize, m_options.textWeight));
    p.setPen(m_options.textColor.orElse(ColorRole::onSurface).resolve());
    const int x = m_options.iconSize + m_options.gap;
    p.drawText(QRect(x, 0, natural.width() - x, natural.height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}
