// Parameter-format line lists (".par"): molecule code, frequency (columns 5-15), intensity as
// mantissa and exponent, width, lower energy and six quantum numbers per state.
#pragma once

#include <string_view>

#include "core/formats/catalog_input.h"
#include "core/formats/catalog_lines.h"
#include "core/result.h"

namespace mw {

Result<CatalogRead> readParameterFile(const CatalogInput& in, int maxlines);

}  // namespace mw
