#pragma once

#include "ui/nested_nav_page.h"

// The projects section (navigator 3): "/info/" + project id [+ "/" + segment] the project editor,
// anything else the project list.
class ProdNavPage final : public NestedNavPage {
    Q_OBJECT
public:
    static constexpr int kId = 3;
    explicit ProdNavPage(QWidget *parent = nullptr);
    static QWidget *route(const QString &name, const QVariantMap &args);
};
