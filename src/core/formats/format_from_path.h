// Which reader a file goes to, decided from its path alone.
#pragma once

#include <string_view>

namespace mw {

enum class DataFormat { TwoColumn, MultiScan, Scaled };

// The whole path, case-insensitive: ".lwa", ".bwo" or ".hp" anywhere -> MultiScan; else
// ".xsc" anywhere -> Scaled; else TwoColumn.
DataFormat dataFormatFromPath(std::string_view path);
const char* dataFormatName(DataFormat f);  // "two-column", "multi-scan", "scaled"

enum class CatalogFormat { Catalog, Parameter, Tolvane };

// ".par" anywhere after the first character (case-insensitive) -> Parameter; else ".out" the
// same way -> Tolvane; else Catalog.
CatalogFormat catalogFormatFromPath(std::string_view path);
const char* catalogFormatName(CatalogFormat f);  // "catalog", "parameter", "Tolvane"

}  // namespace mw
