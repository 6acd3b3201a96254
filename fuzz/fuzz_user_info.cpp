// Personal details of a user.
#include "fuzz_check.h"
#include "models/user_info.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    checkDecoder(fuzzText(data, size), [](std::string_view t) { return UserInfo::decode(t); });
    return 0;
}
