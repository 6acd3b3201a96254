#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

enum class IconWidgetType {
    icon,  // a Material icon by name, e.g. "storefront"
    svg,   // a packaged vector picture, tinted
    image, // a packaged raster picture, fitted whole, optionally tinted
};

// A square icon. Icons come from the Material icon font by their names; pictures from the
// packaged resources (":/assets/...").
class IconWidget final : public QWidget {
    Q_OBJECT
public:
    // A Material icon in the given colour (the secondary colour when invalid).
    static IconWidget *icon(const QString &name, int size = 24, const QColor &color = {}, QWidget *parent = nullptr);
    // A packaged SVG tinted with the colour (the on-surface colour when invalid).
    static IconWidget *svg(const QString &path, int size = 24, const QColor &color = {}, QWidget *parent = nullptr);
    // A packaged raster picture, tinted only when a colour is given.
    static IconWidget *image(const QString &path, int size = 24, const QColor &tint = {}, QWidget *parent = nullptr);

    IconWidget(IconWidgetType type, const QString &source, int size, const QColor &color, QWidget *parent = nullptr);

    IconWidgetType type() const { return m_type; }
    QString source() const { return m_source; }
    void setSource(const QString &source);
    void setColor(const QColor &color);
    QColor effectiveColor() const;

    QSize sizeHint() const override { return {m_size, m_size}; }

    // The Material icon font at a pixel size; the icon name, drawn in it, is the glyph.
    static QFont materialFont(int pixelSize);
    // Renders any kind to a pixmap (for buttons, rails and menus).
    static QPixmap render(IconWidgetType type, const QString &source, int size, const QColor &color,
                          qreal devicePixelRatio = 1.0);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IconWidgetType m_type;
    QString m_source;
    int m_size;
    QColor m_color;
};
