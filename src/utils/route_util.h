#pragma once

#include <QString>

#include <optional>

// "/info/" + project id, optionally followed by "/" + a second segment, opens the project editor.
struct ProjectRoute {
    QString id;
    QString segment;
};

// The editor's arguments for a projects-section route, or nothing for any other route (the list).
std::optional<ProjectRoute> parseProjectRoute(const QString &route);
