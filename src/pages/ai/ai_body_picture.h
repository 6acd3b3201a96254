#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QWidget>

class QSvgRenderer;

// A picture area of the body map: one body picture drawn at its place in the theme's colours
// (optionally mirrored), with the marks placed over it as children.
class AiBodyPicture final : public QWidget {
    Q_OBJECT
public:
    // picture: an SVG of assets/ai/body; place: where it lies in the area.
    AiBodyPicture(const QString &picture, const QRectF &place, bool mirrored, QSize areaSize,
                  QWidget *parent = nullptr);
    ~AiBodyPicture() override;

    QString picture() const { return m_picture; }
    bool mirrored() const { return m_mirrored; }
    QRectF place() const { return m_place; }

    // The SVG text with the colours of the line art replaced by the current theme's.
    static QByteArray themedSvg(const QString &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void reload();

    QString m_picture;
    QRectF m_place;
    bool m_mirrored;
    QSvgRenderer *m_renderer = nullptr;
};
