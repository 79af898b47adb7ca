// Tolvane line lists (".out"): J and the other quantum numbers, frequency (columns 42-53,
// MHz), uncertainty, degeneracy factor, line strength and upper-state energy (cm-1).
#pragma once

#include <string_view>

#include "core/formats/catalog_input.h"
#include "core/formats/catalog_lines.h"
#include "core/result.h"

namespace mw {

// Q is the partition sum that scales the intensities (0, negative or not finite is taken as 1).
Result<CatalogRead> readTolvaneFile(const CatalogInput& in, int maxlines, double Q);

}  // namespace mw
