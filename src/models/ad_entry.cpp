/*
 * Copies one protobuf promotion item into the plain AdEntry, turning its texts into QString.
 */
#include "models/ad_entry.h"

#include "qcata.pb.h"

AdEntry adEntryOf(const qcata::AdItem &item)
{
    AdEntry entry;
    entry.id = item.id();
    entry.oid = item.oid();
    entry.alias = QString::fromStdString(item.alias());
    entry.tags = QString::fromStdString(item.tags());
    entry.stat = item.stat();
    return entry;
}
