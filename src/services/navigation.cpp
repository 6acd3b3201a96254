/*
 * Finds the Navigation registered in Services; without one, to() returns a NoNavigation kept by
 * Services. NoNavigation moves nothing and logs a warning naming the route and navigator; back is
 * silent.
 */
#include "services/navigation.h"

#include "services/services.h"

#include <QtGlobal>

namespace {

// Stands in while no navigation is registered (a console without a window): nothing moves.
class NoNavigation final : public Navigation {
public:
    QCoro::Task<QVariant> toNamed(QString route, QVariantMap, int id) override
    {
        qWarning("qel-console: no navigation to open %s in navigator %d", qPrintable(route), id);
        // The awaiting caller resumes at once with an invalid QVariant, so it must not expect a
        // page's result here.
        co_return QVariant();
    }
    void offNamed(const QString &route, const QVariantMap &, int id) override { warn(route, id); }
    void offAllNamed(const QString &route, const QVariantMap &, int id) override { warn(route, id); }
    void back(const QVariant &, int) override {}

private:
    static void warn(const QString &route, int id)
    {
        qWarning("qel-console: no navigation to show %s in navigator %d", qPrintable(route), id);
    }
};

} // namespace

Navigation &Navigation::to()
{
    Services &services = Services::to("Navigation");
    if (services.navigation)
        return *services.navigation;
    // Created once by Services and reused on later calls.
    return services.local<NoNavigation>();
}

Navigation *Navigation::current()
{
    Services *services = Services::current();
    return services ? services->navigation : nullptr;
}

void Navigation::setCurrent(Navigation *navigation)
{
    // Without Services the assignment is silently dropped, and to() keeps the fallback.
    if (Services *services = Services::current())
        services->navigation = navigation;
}
