// The export's quick reading of Due and Addr texts (the record reader module) against the strict
// decoders: a text it reads, they read too, to the same values; what it declines goes to them.
#include "fuzz_check.h"
#include "models/hd_due_model.h"
#include "models/requ_fast_reader.h"
#include "models/user_info.h"

#include <memory>

// Returns the library object whose newReader gives the quick reader; it is cast to RequFastLibrary
// below.
extern "C" void *qel_json_library();

namespace {

// An absent strict value compares as an empty string, so an empty quick field matches a missing
// one.
void same(std::string_view quick, const std::optional<QString> &strict, const char *what)
{
    if (quick != (strict ? strict->toStdString() : std::string())) {
        std::fprintf(stderr, "the quick reading of %s differs\n", what);
        std::abort();
    }
}

[[noreturn]] void refused(const char *what, const QString &error)
{
    std::fprintf(stderr, "read quickly, refused by the strict decoder of %s: %s\n", what, qPrintable(error));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    // Static, so one reader is made for the whole fuzzing process and reused for every input.
    static const std::unique_ptr<RequFastReader> reader(
        static_cast<RequFastLibrary *>(qel_json_library())->newReader());
    const std::string_view text = fuzzText(data, size);
    DueFields due;
    // Only texts the quick reader accepts are checked. Texts it declines are not compared here.
    if (reader->readDue(text, due)) {
        const Decoded<HdDueModel> strict = HdDueModel::decode(text);
        if (!strict)
            refused("Due", strict.error());
        const HDUserModel &u = *strict->user;
        same(due.acct, u.acct, "acct");
        same(due.nick, u.nick, "nick");
        same(due.ship, u.ship, "ship");
        same(due.name, u.name, "name");
        same(due.idno, u.idno, "idno");
        same(due.addr, u.addr, "addr");
        // Gender and birth are compared by value, not as text through same.
        if (due.gender != u.gender || due.birth != u.birth) {
            std::fputs("the quick reading of gender or birth differs\n", stderr);
            std::abort();
        }
    }
    AddrFields addr;
    // The same input is also tried as an address, independent of the Due result.
    if (reader->readAddr(text, addr)) {
        const Decoded<AddrInfo> strict = AddrInfo::decode(text);
        if (!strict)
            refused("Addr", strict.error());
        same(addr.user, strict->user, "user");
        same(addr.mobile, strict->mobile, "mobile");
        same(addr.city, strict->city, "city");
        same(addr.road, strict->road, "road");
    }
    return 0;
}
