// The catalog reader for a format, chosen in one place.
#pragma once

#include <string_view>

#include "core/formats/catalog_lines.h"
#include "core/formats/format_from_path.h"
#include "core/result.h"

namespace mw {

// Reads at most maxlines lines (maxlines <= 0: every line). Q is the partition sum used by the
// Tolvane format (0 is taken as 1). Fails with NoRecords when no line is a record.
Result<CatalogRead> readCatalog(std::string_view text, CatalogFormat format, int maxlines,
                                double Q = 1.0);

}  // namespace mw
