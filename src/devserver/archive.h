#pragma once

#include <cstdint>

namespace devserver {

struct Backend;

// Writes the archived document of an application, "file/<Sn>.pdf": the application, its delivery,
// the project, the beneficiary with the filled questionnaire, and the step log. Safe to call from
// any thread; a failure is logged and leaves any earlier document in place.
bool writeArchive(Backend &backend, int64_t requId);

// At start: applications numbered in an older, guessable form get new numbers (their documents
// move with them), and every document that is owed (a step committed just before a crash) or
// missing is written. Answers how many were written.
int upkeepArchives(Backend &backend);

} // namespace devserver
