#pragma once

#include <string>

namespace devserver::queries {

// The statements of the long lists and of the rights checks they make, one per case a request can
// ask for, so that each case reads through the index that matches its filter and its order (a
// filter such as "?1 = 0 OR sid = ?1" could not use one). Tests check their query plans.
//
// A page of applications is chosen in the index alone (LIMIT and OFFSET over a covering index), and
// only its own rows are then read from the table.

// Applications: of one merchant or of all (the platform), of one status or all, with a keyword or
// not; a page (LIMIT ?6 OFFSET ?7), or a time range from ?4 to ?5 in one answer (LIMIT ?6).
// Parameters: ?1 merchant, ?2 status, ?3 keyword.
struct RequSelect {
    bool merchant = false;
    bool status = false;
    bool keyword = false;
    bool range = false;
};
std::string requs(const RequSelect &select);

// Projects of one merchant or all, with a keyword or not: ?1 merchant, ?2 keyword, LIMIT ?3 OFFSET ?4.
std::string goodsPage(bool merchant, bool keyword);

// Users, all or those waiting for a certification check, with a keyword or not: ?1 keyword,
// LIMIT ?2 OFFSET ?3.
std::string usersPage(bool waiting, bool keyword);

// Reviews of one object, newest first: ?1 kind, ?2 object, ?3 keyword, LIMIT ?4 OFFSET ?5.
std::string starsPage(bool keyword);

// Health cards of an owner (?1) and kind (?2): records (TP 0) newest first, other kinds (the
// platform's library) in the order they were made; LIMIT ?3 OFFSET ?4.
std::string cardsPage(bool records);

// The step log of one object: ?1 kind, ?2 object.
extern const char *const kActLog;

// Whether a user applied or was the beneficiary of an application: anywhere (?1 user), or at one
// merchant (?2).
extern const char *const kAppliedAnywhere;
extern const char *const kAppliedAt;

} // namespace devserver::queries
