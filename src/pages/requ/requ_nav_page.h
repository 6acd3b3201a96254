#pragma once

#include "ui/nested_nav_page.h"

// The applications section (navigator 8): "/card" the health-card page, "/info" the application
// detail, anything else the application list.
class RequNavPage final : public NestedNavPage {
    Q_OBJECT
public:
    static constexpr int kId = 8;
    explicit RequNavPage(QWidget *parent = nullptr);
    static QWidget *route(const QString &name, const QVariantMap &args);
};
