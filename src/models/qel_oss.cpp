/*
 * One table holds each bucket's name and whether its objects are named by record id, and all three
 * lookups scan it linearly.
 */
#include "models/qel_oss.h"

#include <array>

namespace {

struct OssRow {
    QelOss oss;
    const char *bucket;
    bool byId;
};

constexpr std::array<OssRow, 7> kRows{{
    {QelOss::user, "qeluser", true},
    {QelOss::shop, "qelshop", true},
    {QelOss::goods, "qelgoods", true},
    {QelOss::cata, "qelcata", true},
    {QelOss::tag, "qeltag", true},
    {QelOss::ban, "qelban", false},
    {QelOss::card, "qelcard", false},
}};

const OssRow &row(QelOss oss)
{
    for (const auto &r : kRows)
        if (r.oss == oss)
            return r;
    // All seven enum values have a row, so only a value cast from outside the enum gets here, and
    // it is given the user row.
    return kRows.front();
}

} // namespace

QString ossBucket(QelOss oss)
{
    return QString::fromLatin1(row(oss).bucket);
}

bool ossById(QelOss oss)
{
    return row(oss).byId;
}

// The match is exact and case-sensitive, so an unknown name gives no value.
std::optional<QelOss> ossFromBucket(const QString &bucket)
{
    for (const auto &r : kRows)
        if (bucket == QLatin1String(r.bucket))
            return r.oss;
    return std::nullopt;
}
