// Catalog-format line lists (".cat" and anything not recognised otherwise): frequency
// (columns 1-13, MHz), uncertainty, log intensity, lower energy, tag, the quantum-number count
// in column 55 and the quantum-number text from column 56.
#pragma once

#include <string_view>

#include "core/formats/catalog_input.h"
#include "core/formats/catalog_lines.h"
#include "core/result.h"

namespace mw {

Result<CatalogRead> readCatalogFile(const CatalogInput& in, int maxlines);

}  // namespace mw
