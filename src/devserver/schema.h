#pragma once

#include "db.h"

namespace devserver {

// Creates the tables on a new database; a database of another schema version is refused.
void ensureSchema(Db &db);

// The platform itself is merchant 0.
inline constexpr const char *kPlatformName = "Qel健康平台";

} // namespace devserver
