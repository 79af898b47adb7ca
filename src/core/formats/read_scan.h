// The data reader for a format, chosen in one place.
#pragma once

#include <string_view>

#include "core/formats/format_from_path.h"
#include "core/formats/multi_scan.h"
#include "core/formats/scaled.h"
#include "core/formats/scan.h"
#include "core/formats/two_column.h"
#include "core/result.h"

namespace mw {

// TwoColumn ignores `wanted`; the others ignore `maxlines`.
Result<ScanRead> readScan(DataFormat format, std::string_view text, int wanted, int maxlines);

}  // namespace mw
