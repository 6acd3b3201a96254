// Question lists (checkup templates, health cards).
#include "fuzz_check.h"
#include "models/awe_model.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    checkDecoder(fuzzText(data, size), [](std::string_view t) { return AwesModel::decode(t); });
    return 0;
}
