#pragma once

#include <string>

namespace devserver {

struct Backend;
struct DataDir;

// Fills a new data folder with the demo: the platform and merchants, staff with varied rights,
// users in every certification state, categories three levels deep, projects of every kind with
// questionnaires and placements, applications in every status and flow with their step logs and
// archived documents, health cards, the symptom library, checkup templates, reviews, and a picture
// for every picture a screen shows. Writes demo-accounts.txt and makes the seeded platform
// administrator the super-administrator.
bool seedDemo(Backend &backend, DataDir &dir, std::string *error);

} // namespace devserver
