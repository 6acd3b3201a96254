#pragma once

#include "controls/picture_box.h"

#include <QImage>

enum class ImageWidgetType {
    asset,   // a packaged picture, e.g. "assets/images/holder.png"
    network, // a web address; cached or not as asked
    file,    // a local file
};

// How a picture fills its box.
enum class ImageFit {
    cover,   // fills the box, cut to it
    contain, // whole, letter-boxed
    fill,    // stretched to the box
};

// A picture box with rounded corners. While loading (and for a web source without "http") it
// shows the placeholder picture "assets/images/default.png" at 36; a picture that fails to load
// shows a grey information icon of 20. Pictures are decoded off the interface thread.
class ImageWidget final : public PictureBox {
    Q_OBJECT
public:
    enum class State { placeholder, loading, shown, failed };

    ImageWidget(const QString &source, ImageWidgetType type, QWidget *parent = nullptr);

    // width/height <= 0 leave that side to the layout.
    ImageWidget &setBoxSize(int width, int height);
    ImageWidget &setRadius(double radius);
    ImageWidget &setFit(ImageFit fit);
    ImageWidget &setCached(bool cached);
    void setSource(const QString &source, ImageWidgetType type);

    QString source() const { return m_source; }
    ImageWidgetType type() const { return m_type; }
    State state() const { return m_state; }
    double radius() const { return m_radius; }
    ImageFit fit() const { return m_fit; }
    bool cached() const { return m_cached; }
    QImage image() const { return m_image; }

    QSize sizeHint() const override;

    static inline const QString kPlaceholder = QStringLiteral(":/assets/images/default.png");

signals:
    void stateChanged(ImageWidget::State state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void reload() override;
    void pictureLoaded(const QImage &image) override;
    void pictureFailed() override;

private:
    void setState(State state);

    QString m_source;
    ImageWidgetType m_type;
    double m_radius = 6;
    ImageFit m_fit = ImageFit::cover;
    bool m_cached = false;
    QSize m_box;
    State m_state = State::placeholder;
    QImage m_image;
};

// Draws image into box the way fit says, clipped to the box (shared by the picture controls).
void paintImage(class QPainter &painter, const QRectF &box, const QImage &image, ImageFit fit);
// Draws, centred in box, what stands in for a picture not shown: the placeholder picture at 36
// while it loads, a grey information icon of 20 when it failed.
void paintPictureStandIn(class QPainter &painter, const QRectF &box, bool failed, qreal devicePixelRatio);
