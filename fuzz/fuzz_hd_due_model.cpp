// Filled questionnaires of applications, with the beneficiary.
#include "fuzz_check.h"
#include "models/hd_due_model.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    checkDecoder(fuzzText(data, size), [](std::string_view t) { return HdDueModel::decode(t); });
    return 0;
}
