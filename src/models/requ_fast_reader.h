#pragma once

// What the record reader module (libqel_json.so, simdjson) offers the export: see
// models/requ_records.h. No Qt types, so that the module needs nothing but the library.

#include <cstdint>
#include <optional>
#include <string_view>

// The beneficiary's values the export writes, as UTF-8; an absent text is empty.
struct DueFields {
    std::string_view acct, nick, ship, name, idno, addr;
    std::optional<std::int64_t> gender, birth;
};

// An express address, as UTF-8; an absent text is empty.
struct AddrFields {
    std::string_view user, mobile, city, road;
};

// What the module does: reads a text or declines it. Views point into the reader and last until
// its next read of the same kind. One reader per thread.
class RequFastReader {
public:
    virtual ~RequFastReader() = default;
    // A non-empty Due whose whole record HdDueModel::decode accepts, with its beneficiary.
    virtual bool readDue(std::string_view text, DueFields &out) = 0;
    // An Addr that AddrInfo::decode reads as a JSON object.
    virtual bool readAddr(std::string_view text, AddrFields &out) = 0;
};

class RequFastLibrary {
public:
    virtual ~RequFastLibrary() = default;
    virtual RequFastReader *newReader() = 0; // the caller deletes it
};

#define QEL_JSON_MODULE "libqel_json.so"
#define QEL_JSON_ENTRY "qel_json_library"
