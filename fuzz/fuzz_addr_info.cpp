// Delivery addresses of applications.
#include "fuzz_check.h"
#include "models/user_info.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    // Raw bytes go to the address decoder. checkDecoder aborts on a failure with no error text or
    // a broken round trip.
    checkDecoder(fuzzText(data, size), [](std::string_view t) { return AddrInfo::decode(t); });
    return 0;
}
