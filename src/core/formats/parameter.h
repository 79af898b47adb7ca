// Parameter-format line lists (".par"): molecule code, frequency (columns 5-15), intensity as
// mantissa and exponent, width, lower energy and six quantum numbers per state.
#pragma once

#include <string_view>

#include "core/formats/catalog_lines.h"
#include "core/result.h"
#include "core/text/chunks.h"

namespace mw {

Result<CatalogRead> readParameterFile(std::string_view text, int maxlines,
                                      const ChunkPolicy& policy = {});

}  // namespace mw
