#pragma once

#include <QString>

#include <optional>

// The buckets of the object store. The first five hold one picture per record, named by the
// record's id; the last two hold lists of pictures with their own names.
enum class QelOss {
    user,  // user avatars
    shop,  // merchant logos
    goods, // a project's main picture
    cata,  // category icons
    tag,   // placement pictures
    ban,   // a project's banner and description pictures
    card,  // pictures inside health records, signatures of application steps
};

// "qel" followed by the value's name, e.g. "qeluser".
QString ossBucket(QelOss oss);
// True for the buckets whose objects are named by record id.
bool ossById(QelOss oss);
// The value whose bucket name this is.
std::optional<QelOss> ossFromBucket(const QString &bucket);
