#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Moving between screens, as controllers see it. Id 0 is the top-level stack of screens; the
// sections' nested navigators have their own ids (projects 3, merchants 5, staff 6, users 7,
// applications 8).
class Navigation {
public:
    virtual ~Navigation() = default;

    static Navigation &to();
    static Navigation *current();
    static void setCurrent(Navigation *navigation);

    // Opens route above the current screen; completes with what back() passed when it closes.
    virtual QCoro::Task<QVariant> toNamed(QString route, QVariantMap args = {}, int id = 0) = 0;
    // Replaces the current screen.
    virtual void offNamed(const QString &route, const QVariantMap &args = {}, int id = 0) = 0;
    // Replaces every open screen.
    virtual void offAllNamed(const QString &route, const QVariantMap &args = {}, int id = 0) = 0;
    // Closes the current screen.
    virtual void back(const QVariant &result = {}, int id = 0) = 0;
};
