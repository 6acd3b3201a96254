/*
 * Makes the QR image once per text at the box's side and paints it stretched over white. png()
 * exports the same image, or a white square when there is no code.
 */
#include "controls/qr_code_widget.h"

#include "utils/qr_code.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>

QrCodeWidget::QrCodeWidget(const QString &text, int side, QWidget *parent) : QWidget(parent), m_side(side)
{
    setFixedSize(side, side);
    setText(text);
}

void QrCodeWidget::setText(const QString &text)
{
    m_text = text;
    // Empty text makes no code, so the box paints plain white.
    m_image = text.isEmpty() ? QImage() : QrCode::image(text, m_side);
    update();
}

QByteArray QrCodeWidget::png() const
{
    // With no code, the PNG is a side × side white square.
    QImage img = m_image.isNull() ? QImage(m_side, m_side, QImage::Format_RGB32) : m_image;
    if (m_image.isNull())
        img.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

void QrCodeWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_image.isNull())
        p.drawImage(rect(), m_image);
}

void QrCodeWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}
