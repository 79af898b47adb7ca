// Scaled single-column files (".xsc"): scan n's heading is line n ("word start end N", MHz),
// its N values follow in free format and are stored multiplied by 1e21.
#pragma once

#include <string_view>

#include "core/formats/scan.h"
#include "core/result.h"

namespace mw {

// Fails with BadScanNumber, EndOfFile or BadHeading.
Result<ScanRead> readScaled(std::string_view text, int wanted);

}  // namespace mw
