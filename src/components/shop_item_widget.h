#pragma once

#include "controls/picture_box.h"

#include <QColor>
#include <QImage>
#include <QString>

class QPainter;

// A merchant as its card shows it.
struct ShopItem {
    qint64 id = 0;
    QString alias;
};

// A merchant card: a white card with corner radius 5 and a soft shadow, the merchant's picture
// (bucket shop, named by id) as a square as wide as the card allows, the name under it. Clicking it
// emits tapped. Card paints the same card for views that draw many (the merchant grid).
class ShopItemWidget final : public PictureBox {
    Q_OBJECT
public:
    explicit ShopItemWidget(ShopItem item, QWidget *parent = nullptr);

    const ShopItem &item() const { return m_item; }
    // The picture's public link.
    static QString pictureUrl(qint64 id);

    // The look of one card, with its shadow kept between paints.
    class Card {
    public:
        Card();
        // Room around the card for its shadow (the card is the rest of a tile).
        static QMargins shadowRoom() { return {4, 1, 4, 7}; }
        // The square the picture fills inside a card.
        static QRect pictureRect(const QRect &card);
        // picture: null while it loads or when it failed (the placeholder shows); hot: under the
        // mouse; focused: the keyboard's current card.
        void paint(QPainter &p, const QRect &card, const QString &alias, const QImage &picture, bool hot, bool focused);

    private:
        QImage m_placeholder;
        QImage m_shadow;
        QSize m_shadowSize;
        QColor m_shadowColor;
    };

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void reload() override;
    void pictureLoaded(const QImage &image) override;
    void pictureFailed() override;

private:
    ShopItem m_item;
    Card m_card;
    QImage m_picture;
    bool m_hot = false;
};
