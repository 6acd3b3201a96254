#pragma once

#include "db.h"

#include <cstdint>
#include <string_view>

namespace devserver {

// Creates the tables on a new database; a database of another schema version is refused.
void ensureSchema(Db &db);

// The platform itself is merchant 0.
inline constexpr const char *kPlatformName = "Qel健康平台";

// The object kind of a project in placements (tags) and reviews (stars).
inline constexpr int64_t kProjectKind = 4;

// The home-page slots are placements of kind 2 in the groups 10, 20 and 80. Categories never get
// these ids, so that a category's advertisements are never read as a home-page slot.
bool isHomeSlot(int64_t cid);

// Adds a category, passing over the ids of the home-page slots; answers its id.
int64_t insertCata(Db::Lock &db, int64_t parent, std::string_view alias, int64_t hat, int64_t stat, int64_t createAt);

} // namespace devserver
