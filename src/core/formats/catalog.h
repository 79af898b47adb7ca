// Catalog-format line lists (".cat" and anything not recognised otherwise): frequency
// (columns 1-13, MHz), uncertainty, log intensity, lower energy, tag, the quantum-number count
// in column 55 and the quantum-number text from column 56.
#pragma once

#include <string_view>

#include "core/formats/catalog_lines.h"
#include "core/result.h"
#include "core/text/chunks.h"

namespace mw {

Result<CatalogRead> readCatalogFile(std::string_view text, int maxlines,
                                    const ChunkPolicy& policy = {});

}  // namespace mw
