#pragma once

#include "backend.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

// What the caller of one call may read and change. Every route asks here, so that a kind of
// record follows one rule for every call that touches it; a new call on a kind takes its rule
// from the same place.
//
// Modules: the super-administrator holds every right; rights held for the platform (merchant 0)
// cover every merchant; otherwise the rights string held for the merchant counts.
class Rights {
public:
    Rights(Db::Lock &db, const Call &call) : m_db(db), m_call(call) {}

    bool isSuperAdmin() const;
    bool may(Mod mod, int64_t sid) const;
    bool mayOnPlatform(Mod mod) const;
    // The module is granted for some merchant (or the platform).
    bool mayAnywhere(Mod mod) const;
    // Staff of the platform: any rights record for merchant 0.
    bool isPlatformStaff() const;

    // ---------------------------------------------------------------- per kind of record

    // Applications of a merchant (sid 0: of every merchant): requView there.
    bool mayReadApplications(int64_t sid) const { return may(Mod::requView, sid); }
    // One application and its step log: requView for its merchant. False when there is none.
    bool mayReadApplication(int64_t requId) const;

    // A user's profile, health cards and documents: that user himself, the platform's user right,
    // or requView for a merchant the user applied to or was the beneficiary of an application at
    // (the application detail shows the beneficiary's health cards).
    bool mayReadUser(int64_t uid) const;
    // Users in bulk (the user list), new users, account flags: the platform's user right.
    bool mayManageUsers() const { return mayOnPlatform(Mod::user); }
    // A password, with a session: only the caller's own. So the super-administrator's password is
    // changed by him alone (or through a reset code sent to him).
    bool mayChangePassword(int64_t uid) const { return m_call.caller && m_call.caller->uid == uid; }

    // A rights string: one's own for any merchant; another's with the actor right for the merchant.
    bool mayReadAcl(int64_t uid, int64_t sid) const;
    // The staff of a merchant with their rights strings, and changes to them: the actor right there.
    bool mayManageStaff(int64_t sid) const { return may(Mod::actor, sid); }

    // Health cards. Owner 0 is the platform (symptom library, checkup templates): read by everyone
    // signed in, written by platform staff. A user's cards: read as the user's profile, written by
    // the user and the platform's user right.
    bool mayReadCard(int64_t owner) const;
    bool mayWriteCard(int64_t owner) const;

    // Writing or removing an object of the store, by what it belongs to:
    //   qeluser/<uid>.jpg   that user, or the platform's user right
    //   qelshop/<sid>.jpg   shop for that merchant
    //   qelgoods/<gid>.jpg  goodsBase for the project's merchant
    //   qelban/<gid>-<n>    goodsBase for the project's merchant (no such project: the platform's)
    //   qelcata/…           hall
    //   qeltag/<tag>.jpg    hall, or goodsAd for the merchant of the placed project (the promotion
    //                       tab sets its own pictures)
    //   other list pictures (qelban carousel pictures, qelcard documents, qelstar review pictures)
    //                       belong to whoever uploaded them first; a carousel picture, once a
    //                       project of a merchant lists it, to goodsBase for that merchant; a
    //                       document also to the platform's user right.
    bool mayWriteObject(std::string_view bucket, std::string_view name) const;

private:
    std::optional<std::string> aclFor(int64_t sid) const;
    bool mayWriteListObject(std::string_view bucket, std::string_view name) const;

    Db::Lock &m_db;
    const Call &m_call;
};

std::string deniedMessage(Mod mod);

// Records the caller as the uploader of a list picture that has no owner yet (Presign). Owners are
// kept after a removal, so that a name another record still lists cannot be taken over.
void claimObject(Db::Lock &db, const Call &call, std::string_view bucket, std::string_view name);

// Gives the carousel pictures a project lists, which the caller uploaded and no merchant holds yet,
// to the project's merchant.
void bindProjectPictures(Db::Lock &db, const Call &call, int64_t sid, std::string_view bannerJson);

// The merchant of a placed project, or -1.
int64_t placedMerchant(Db::Lock &db, int64_t tagId);

} // namespace devserver
