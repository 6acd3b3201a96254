#pragma once

#include "qshop.pb.h"

#include <QWidget>

class AvatarWidget;
class TextWidget;

// A merchant tile: a card holding the merchant's picture across its width and the name under it.
// Clicking it emits tapped.
class ShopItemWidget final : public QWidget {
    Q_OBJECT
public:
    explicit ShopItemWidget(const qshop::ShopInfo &shop, QWidget *parent = nullptr);

    const qshop::ShopInfo &shop() const { return m_shop; }
    AvatarWidget *avatar() const { return m_avatar; }
    TextWidget *name() const { return m_name; }

signals:
    void tapped(const qshop::ShopInfo &shop);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qshop::ShopInfo m_shop;
    AvatarWidget *m_avatar;
    TextWidget *m_name;
};
