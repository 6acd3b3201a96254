// Questionnaires of topics (projects, symptom cards).
#include "fuzz_check.h"
#include "models/topic_model.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    checkDecoder(fuzzText(data, size), [](std::string_view t) { return TopicsModel::decode(t); });
    return 0;
}
