#pragma once

#include "ui/nested_nav_page.h"

// The users section (navigator 7): "/add" a new user, "/info" a user's profile, "/card" the
// health-card page, anything else the user list.
class UserNavPage final : public NestedNavPage {
    Q_OBJECT
public:
    static constexpr int kId = 7;
    explicit UserNavPage(QWidget *parent = nullptr);
    static QWidget *route(const QString &name, const QVariantMap &args);
};
