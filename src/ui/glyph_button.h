#pragma once

#include <QAbstractButton>
#include <QColor>

// A flat round button showing one Material icon; the colour resolves each time it paints (an
// invalid colour follows the theme's outline colour).
class GlyphButton final : public QAbstractButton {
    Q_OBJECT
public:
    GlyphButton(const QString &icon, int iconSize, QColor color = {}, QWidget *parent = nullptr);

    void setIcon(const QString &icon);
    QString iconName() const { return m_icon; }
    void setIconSize(int size);
    void setColor(const QColor &color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_icon;
    int m_iconSize;
    QColor m_color;
    bool m_hover = false;
};
