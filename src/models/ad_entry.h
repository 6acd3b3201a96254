#pragma once

#include <QString>

namespace qcata {
class AdItem;
}

// One promotion placement as the promotion lists show it: the placement (its picture is
// "<id>.jpg" in bucket tag) of a project (its cover is "<oid>.jpg" in bucket goods).
struct AdEntry {
    qint64 id = 0;
    qint64 oid = 0;
    QString alias; // the project's name
    QString tags;  // the project's tags, separated by ","
    qint64 stat = 0; // 1 online, anything else offline

    bool online() const { return stat == 1; }
    bool operator==(const AdEntry &other) const = default;
};

AdEntry adEntryOf(const qcata::AdItem &item);
