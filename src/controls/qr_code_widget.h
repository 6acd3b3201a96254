#pragma once

#include <QImage>
#include <QWidget>

// A QR code of a text in a square box on white. grab() of the box is the picture a screen saves;
// a double-click announces that the user asked for it.
class QrCodeWidget final : public QWidget {
    Q_OBJECT
public:
    explicit QrCodeWidget(const QString &text = {}, int side = 200, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    // The code drawn at one device pixel per unit: side × side pixels, as PNG bytes.
    QByteArray png() const;

    QSize sizeHint() const override { return {m_side, m_side}; }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QString m_text;
    int m_side;
    QImage m_image;
};
