// The catalog reader for a format, chosen in one place.
#pragma once

#include <string_view>

#include "core/formats/catalog_lines.h"
#include "core/formats/format_from_path.h"
#include "core/result.h"
#include "core/text/chunks.h"

namespace mw {

// Reads at most maxlines lines (maxlines <= 0: every line). Q is the partition sum used by the
// Tolvane format (0 is taken as 1). Fails with NoRecords when no line is a record. A large
// text is read on several cores as the policy says (tests force small pieces); the result
// does not depend on it.
Result<CatalogRead> readCatalog(std::string_view text, CatalogFormat format, int maxlines,
                                double Q = 1.0, const ChunkPolicy& policy = {});

}  // namespace mw
