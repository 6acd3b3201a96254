/*
 * Splits a route of the form "/info/<id>" or "/info/<id>/<rest>" into id and rest; a route without
 * the "/info/" prefix yields nothing.
 */
#include "utils/route_util.h"

std::optional<ProjectRoute> parseProjectRoute(const QString &route)
{
    static const QString prefix = QStringLiteral("/info/");
    if (!route.startsWith(prefix))
        return std::nullopt;
    const QString rest = route.mid(prefix.size());
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return ProjectRoute{rest, QString()};
    // Only the first slash splits: "/info/7/a/b" gives id "7" and segment "a/b", while "/info/"
    // alone gives an empty id.
    return ProjectRoute{rest.left(slash), rest.mid(slash + 1)};
}
