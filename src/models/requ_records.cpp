/*
 * Reads the Due and Addr records of applications into field views, trying the module's fast reader
 * first and falling back to the strict decoders when the module is absent or declines. Each strict
 * reading copies its values into the object's own strings, and the returned views point into them,
 * so a view stays good until the next due() or addr() call refills the same slots.
 */
#include "models/requ_records.h"

#include "models/hd_due_model.h"
#include "models/user_info.h"
#include "utils/runtime_module.h"

namespace {

// One handle for the whole process; each RequRecords asks it for the library in its constructor.
RuntimeModule g_jsonModule(QEL_JSON_MODULE, QEL_JSON_ENTRY, "the record reader");

// Copies the value, or the empty string when absent, into store and views it, so the view outlives
// the decoder's record.
std::string_view keep(std::string &store, const std::optional<QString> &value)
{
    store = value ? value->toStdString() : std::string();
    return store;
}

} // namespace

RequRecords::RequRecords()
{
    if (auto *library = static_cast<RequFastLibrary *>(g_jsonModule.load()))
        m_fast.reset(library->newReader());
}

RequRecords::~RequRecords() = default;

void RequRecords::useStrictOnly()
{
    m_fast.reset();
}

Decoded<std::optional<DueFields>> RequRecords::due(std::string_view text)
{
    // The empty text reaches neither reader.
    if (text.empty())
        return std::optional<DueFields>();
    DueFields fields;
    if (m_fast && m_fast->readDue(text, fields)) {
        ++m_fastReads;
        return std::optional<DueFields>(fields);
    }
    const Decoded<HdDueModel> due = HdDueModel::decode(text);
    if (!due)
        return DecodeError{due.error()};
    const HDUserModel &u = *due->user; // a non-empty text always gives a beneficiary
    fields.acct = keep(m_dueTexts[0], u.acct);
    fields.nick = keep(m_dueTexts[1], u.nick);
    fields.ship = keep(m_dueTexts[2], u.ship);
    fields.name = keep(m_dueTexts[3], u.name);
    fields.idno = keep(m_dueTexts[4], u.idno);
    fields.addr = keep(m_dueTexts[5], u.addr);
    fields.gender = u.gender;
    fields.birth = u.birth;
    return std::optional<DueFields>(fields);
}

Decoded<AddrFields> RequRecords::addr(std::string_view text)
{
    AddrFields fields;
    if (m_fast && m_fast->readAddr(text, fields)) {
        ++m_fastReads;
        return fields;
    }
    const Decoded<AddrInfo> addr = AddrInfo::decode(text);
    if (!addr)
        return DecodeError{addr.error()};
    fields.user = keep(m_addrTexts[0], addr->user);
    fields.mobile = keep(m_addrTexts[1], addr->mobile);
    fields.city = keep(m_addrTexts[2], addr->city);
    fields.road = keep(m_addrTexts[3], addr->road);
    return fields;
}
