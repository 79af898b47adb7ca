// Two-column spectrum files: a header line, then one point (x MHz, y) per line.
#pragma once

#include <string_view>

#include "core/formats/scan.h"
#include "core/result.h"
#include "core/text/chunks.h"

namespace mw {

// Line 1 is the header; every following line holding two numbers is a point; at most
// maxlines lines (header included) are considered. Fails with NoPoints. A large file is
// parsed in pieces on every core (policy: how it is cut; the result does not depend on it).
Result<ScanRead> readTwoColumn(std::string_view text, int maxlines, const ChunkPolicy& policy = {});

// The point one line (without its line end) holds, when it holds one: the rule every line of
// the file is read by.
bool readTwoColumnPoint(std::string_view line, double& x, double& y);

}  // namespace mw
