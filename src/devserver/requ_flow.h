#pragma once

#include "acl.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

// Application statuses.
namespace stat {
inline constexpr int64_t draft = 0, platformReview = 1, merchantReview = 2, awaitShipment = 10, awaitReceipt = 20,
                         completed = 30, closed = 31, returned = 32;
}

// Who may take a step on an application.
struct StepRule {
    Mod right = Mod::requAct;
    // The step is the platform's review: only rights held for the platform count.
    bool platformOnly = false;
};

// Whether an application of approval flow `act` and delivery mode `exp` may move from `from` to
// `next`, and the right that takes:
//   approve  1 -> 2 (flow 2); 2 -> 1 (flow 3); the last review of the flow (2 for flows 2 and 4,
//            otherwise 1) -> 10 for express delivery (Exp 0), else 20
//   reject   1|2 -> 0;  ship 10 -> 20;  receive 20 -> 30;  return 20|30 -> 32;  close 0|1|2|10 -> 31
std::optional<StepRule> requTransition(int64_t from, int64_t next, int64_t act, int64_t exp);

// Whether `next` is a status some step leads to.
bool isStepTarget(int64_t next);

// Whether an application in this status has an archived document (the console offers its download:
// rejected, completed, closed and returned applications).
bool hasArchive(int64_t status);

// A new application number: "R", the local date of `at`, "-" and 12 random letters and digits
// (60 bits, e.g. "R20261215-7QK3M9XJ2PHD"). Its archived document is public to whoever knows the
// number, so numbers are never handed out in sequence.
std::string newApplicationSn(int64_t at);
// Whether a number has that form (numbers of earlier versions were a date and a sequence).
bool isUnguessableSn(std::string_view sn);

std::string statusLabel(int64_t status);
std::string flowLabel(int64_t act);
std::string deliveryLabel(int64_t exp);
std::string kindLabel(int64_t tp);

} // namespace devserver
