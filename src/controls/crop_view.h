#pragma once

#include "utils/crop.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class ImageLoad;

// The crop editor: the picture fitted into the view under a frame held at a ratio. The frame starts
// as the largest frame of that ratio over the picture and stays put on the screen; the user moves
// the picture under it by dragging (or the arrow keys) and zooms it with the wheel, a pinch or
// +/- (0 or a double-click goes back to the start). The picture always covers the frame.
class CropView final : public QWidget {
    Q_OBJECT
public:
    // ratio: frame width / height; a value that is not a positive number takes the picture's own.
    CropView(const QByteArray &bytes, double ratio, QWidget *parent = nullptr);

    // The picture is on the screen.
    bool isReady() const { return !m_preview.isNull(); }
    bool hasFailed() const { return m_failed; }
    // The upright picture's size in pixels (empty until read).
    QSize pictureSize() const { return m_full; }
    double ratio() const;
    // The part of the picture under the frame, in picture pixels.
    QRectF cropRect() const { return m_crop; }
    void setCropRect(const QRectF &rect);
    // The frame on the screen.
    QRectF frameRect() const;
    // What Crop::image needs.
    CropInput state() const;

    // Moves the picture by a screen distance; zooms by factor about a screen point.
    void movePicture(QPointF screenDelta);
    void zoom(double factor, QPointF screenAnchor);
    void reset();

    QSize sizeHint() const override { return {800, 600}; }

signals:
    void ready();
    void failed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRectF initialCrop() const;
    QRectF clamped(QRectF crop) const;
    double minCropWidth() const;
    double scale() const; // screen pixels per picture pixel

    QByteArray m_bytes;
    double m_ratio;
    QSize m_full;     // upright picture size
    QImage m_preview; // decoded down for the screen
    QRectF m_crop;
    bool m_failed = false;
    bool m_dragging = false;
    QPointF m_lastPos;
    QPointer<ImageLoad> m_load;
};
