// Two-column spectrum files: a header line, then one point (x MHz, y) per line.
#pragma once

#include <string_view>

#include "core/formats/scan.h"
#include "core/result.h"

namespace mw {

// Line 1 is the header; every following line holding two numbers is a point; at most
// maxlines lines (header included) are considered. Fails with NoPoints.
Result<ScanRead> readTwoColumn(std::string_view text, int maxlines);

}  // namespace mw
