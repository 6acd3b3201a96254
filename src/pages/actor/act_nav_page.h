#pragma once

#include "ui/nested_nav_page.h"

// The staff section (navigator 6): "/acl" the permission editor, "/opa" adding staff, anything
// else ("/index" included) the staff list.
class ActNavPage final : public NestedNavPage {
    Q_OBJECT
public:
    static constexpr int kId = 6;
    explicit ActNavPage(QWidget *parent = nullptr);
    static QWidget *route(const QString &name, const QVariantMap &args);
};
