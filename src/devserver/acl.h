#pragma once

#include <string_view>

namespace devserver {

// The sixteen modules of a rights string, by position.
enum class Mod {
    admin = 0,
    dash,
    requ,
    requAct,
    requExp,
    requRec,
    requView,
    hall,
    shop,
    goods,
    goodsBase,
    goodsSpec,
    goodsPub,
    goodsAd,
    actor,
    user,
};

inline constexpr int kModCount = 16;

// The label staff know the module by.
const char *modLabel(Mod mod);

// Whether a rights string grants a module: position 0 grants everything; strings shorter than
// sixteen positions grant nothing else; position 2 covers the four application modules and
// position 9 the four project modules; a position grants exactly when it is "1".
bool aclGrants(std::string_view acl, Mod mod);

// A rights string as the permission editor writes it: "0" and "1" parts joined by ":", at most 64.
bool isWellFormedAcl(std::string_view acl);

} // namespace devserver
