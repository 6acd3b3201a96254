#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class ImageLoad;
class QVariantAnimation;
class QToolButton;

// The full-screen gallery: black, with a transparent title bar holding a back arrow. One picture
// per page, starting at the given index; the arrow keys, the mouse wheel and a sideways drag move
// between pages (with a bounce at the ends). A picture shows whole at first and zooms from that
// size up to four times the size that covers the page (Ctrl+wheel, a pinch, +/-, 0 to fit);
// dragging a zoomed picture moves it. While a picture loads, a ring of 30 in the middle shows the
// share received. A click anywhere (without dragging) or Esc closes the gallery.
class GalleryWidget final : public QWidget {
    Q_OBJECT
public:
    GalleryWidget(const QStringList &urls, int index, QWidget *parent = nullptr);
    ~GalleryWidget() override;

    // Shows a gallery full screen and returns it; it deletes itself when closed.
    static GalleryWidget *open(const QStringList &urls, int index = 0);

    int currentIndex() const { return m_index; }
    int count() const { return int(m_pages.size()); }
    void setCurrentIndex(int index, bool animated = true);
    void next() { setCurrentIndex(m_index + 1); }
    void previous() { setCurrentIndex(m_index - 1); }

    // The current page's zoom relative to the whole-picture size (1 = fitted).
    double zoomLevel() const;
    // Zoom limits of the current page, relative to the fitted size.
    double maxZoomLevel() const;
    void zoomBy(double factor, QPointF anchor);
    void resetZoom();

    // Fraction received of the page's picture (0-1), -1 when its size is not known.
    double pageProgress(int index) const;
    bool pageLoaded(int index) const;
    bool pageFailed(int index) const;

    static constexpr double kMaxZoom = 4.0;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Page {
        QString url;
        QImage image;
        qint64 received = 0;
        qint64 total = -1;
        bool loaded = false;
        bool failed = false;
        QPointer<ImageLoad> load;
    };

    void ensureLoaded(int index);
    QRectF fittedRect(const Page &page) const; // whole picture centred in the page
    double coverScale(const Page &page) const; // cover size / fitted size
    QRectF pictureRect(int index) const;       // where the picture is drawn, page-relative
    void clampPan();
    void settle(double target);
    void paintPage(QPainter &p, int index, double dx);

    QList<Page> m_pages;
    int m_index = 0;
    double m_zoom = 1.0; // of the current page, relative to fitted
    QPointF m_pan;       // of the current page's centre, in pixels
    double m_swipe = 0;  // sideways offset while dragging or settling, in pixels
    bool m_pressed = false;
    bool m_dragged = false;
    QPointF m_pressPos;
    QPointF m_lastPos;
    QVariantAnimation *m_settle;
    QToolButton *m_back;
};
