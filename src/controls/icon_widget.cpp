/*
 * Draws a square icon from one of three sources into a transparent pixmap of the requested size: a
 * Material font glyph named by the source string, an SVG, or a raster picture. The static
 * factories only pick the kind, and render does all the drawing; other controls share render too.
 * paintEvent re-renders on every paint, using the colour from effectiveColor. Theme changes
 * trigger a repaint, so a default colour follows the current theme.
 */
#include "controls/icon_widget.h"

#include "ui/app_theme.h"

#include <QPainter>
#include <QSvgRenderer>

IconWidget *IconWidget::icon(const QString &name, int size, const QColor &color, QWidget *parent)
{
    return new IconWidget(IconWidgetType::icon, name, size, color, parent);
}

IconWidget *IconWidget::svg(const QString &path, int size, const QColor &color, QWidget *parent)
{
    return new IconWidget(IconWidgetType::svg, path, size, color, parent);
}

IconWidget *IconWidget::image(const QString &path, int size, const QColor &tint, QWidget *parent)
{
    return new IconWidget(IconWidgetType::image, path, size, tint, parent);
}

IconWidget::IconWidget(IconWidgetType type, const QString &source, int size, const QColor &color, QWidget *parent)
    : QWidget(parent), m_type(type), m_source(source), m_size(size), m_color(color)
{
    // The widget is always exactly size by size, matching the pixmap that render produces.
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&AppTheme::instance(), &AppTheme::changed, this, qOverload<>(&QWidget::update));
}

void IconWidget::setSource(const QString &source)
{
    m_source = source;
    update();
}

void IconWidget::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QColor IconWidget::effectiveColor() const
{
    // An invalid colour means the kind's theme default, looked up at paint time so it follows
    // theme changes; for images the default stays invalid, which leaves them untinted in render.
    if (m_color.isValid())
        return m_color;
    switch (m_type) {
    case IconWidgetType::icon:
        return AppColors::secondary();
    case IconWidgetType::svg:
        return AppColors::onSurface();
    case IconWidgetType::image:
        return {};
    }
    return {};
}

QFont IconWidget::materialFont(int pixelSize)
{
    return AppTextStyles::iconFont(pixelSize);
}

QPixmap IconWidget::render(IconWidgetType type, const QString &source, int size, const QColor &color,
                           qreal devicePixelRatio)
{
    // Allocated in device pixels and tagged with the ratio, so on a 2x screen a 24 icon is a 48x48
    // pixmap drawn at 24 logical units.
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QRectF box(0, 0, size, size);
    switch (type) {
    case IconWidgetType::icon:
        p.setFont(materialFont(size));
        p.setPen(color);
        // The name itself is drawn as text; the icon font turns it into the glyph.
        p.drawText(box, Qt::AlignCenter, source);
        break;
    case IconWidgetType::svg: {
        QSvgRenderer svg(source);
        svg.setAspectRatioMode(Qt::KeepAspectRatio);
        svg.render(&p, box);
        break;
    }
    case IconWidgetType::image: {
        const QImage img(source);
        if (!img.isNull()) {
            // Fitted inside the square with its shape kept, then centred; a 200x100 picture in a
            // 24 box becomes 24x12, drawn 6 down.
            const QSizeF fitted = QSizeF(img.size()).scaled(box.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(QPointF((size - fitted.width()) / 2, (size - fitted.height()) / 2), fitted), img);
        }
        break;
    }
    }
    if (type != IconWidgetType::icon && color.isValid()) {
        // SourceIn keeps the alpha of what was drawn and replaces its colour, so SVGs and images
        // become a flat silhouette; icon glyphs already got the colour from the pen.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(box, color);
    }
    return pm;
}

void IconWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, render(m_type, m_source, m_size, effectiveColor(), devicePixelRatioF()));
}
