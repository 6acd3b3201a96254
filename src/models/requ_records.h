#pragma once

// The export's reading of the records each application carries: the beneficiary in Due and the
// express address in Addr. Most texts are read by simdjson in a module of ours (libqel_json.so),
// loaded with the first export; that reading takes only texts that the strict decoders
// (HdDueModel::decode, AddrInfo::decode) read the same way and declines every other one, which then
// goes to those decoders. The rules, the values and the error texts are therefore theirs.

#include "models/json_decode.h"
#include "models/requ_fast_reader.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The records of applications for one thread: quickly where the module can, else with the strict
// decoders. Views last until the next call of the same kind.
class RequRecords {
public:
    // Loads the module the first time (blocks: not on the GUI thread); without it every text goes to
    // the strict decoders.
    RequRecords();
    ~RequRecords();
    RequRecords(const RequRecords &) = delete;
    RequRecords &operator=(const RequRecords &) = delete;

    // The beneficiary of a Due text as HdDueModel::decode reads it (nothing for the empty text), or
    // that decoder's error.
    Decoded<std::optional<DueFields>> due(std::string_view text);
    // The address as AddrInfo::decode reads it, or that decoder's error.
    Decoded<AddrFields> addr(std::string_view text);

    // Whether the module answers, and how many texts it has read (tests, benchmarks).
    bool fast() const { return bool(m_fast); }
    int fastReads() const { return m_fastReads; }
    // Without the module from here on (tests compare both readings).
    void useStrictOnly();

private:
    std::unique_ptr<RequFastReader> m_fast;
    int m_fastReads = 0;
    // The strict decoders' values, when they read the text.
    std::string m_dueTexts[6];
    std::string m_addrTexts[4];
};
