#pragma once

#include "ui/nested_nav_page.h"

// The merchants section (navigator 5): "/info" the merchant editor, anything else the merchant list.
class ShopNavPage final : public NestedNavPage {
    Q_OBJECT
public:
    static constexpr int kId = 5;
    explicit ShopNavPage(QWidget *parent = nullptr);
    static QWidget *route(const QString &name, const QVariantMap &args);
};
