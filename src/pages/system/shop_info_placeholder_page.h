#pragma once

#include <QWidget>

// The merchant editor opened from the merchant choice. Its form comes with the merchants section;
// until then it shows its title bar and "关闭", which goes back without saving.
class ShopInfoPlaceholderPage final : public QWidget {
    Q_OBJECT
public:
    explicit ShopInfoPlaceholderPage(QWidget *parent = nullptr);
};
