#pragma once

// Applications as the backend sends them, for the application benchmarks: every status and flow,
// express addresses and pickup notes, and a filled questionnaire of about 700 bytes in Due.

#include "qcart.pb.h"

#include <string>
#include <vector>

namespace requ_sample {

// The n-th application (the same n always gives the same one).
qcart::RequInfo application(int n);
// total applications in pages of pageSize, each page serialised as a GetRequsResp.
std::vector<std::string> pages(int total, int pageSize);

// The 22 cells of the n-th application's spreadsheet row, worked out from what made it rather
// than read back from its texts; age (column 15) and quantity (column 19) as numbers in `numbers`.
struct Row {
    std::vector<std::string> texts; // 22; the two number columns empty
    double age = 0;
    double quantity = 0;
};
Row row(int n, int ageOn);

} // namespace requ_sample
