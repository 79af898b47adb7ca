/*
 * Sorts paths into data and catalog formats by searching the whole string for tags, the first test
 * that matches deciding, and turns each format into a fixed display name.
 */
#include "core/formats/format_from_path.h"

#include "core/text/ascii.h"

namespace mw {

namespace {

bool has(std::string_view path, std::string_view tag, std::size_t from = 0) {
  return findNoCase(path, tag, from) != std::string_view::npos;
}

}  // namespace

DataFormat dataFormatFromPath(std::string_view path) {
  // Folder names count too: "run.hp/a.xsc" is MultiScan, because this test comes before the ".xsc"
  // one.
  if (has(path, ".lwa") || has(path, ".bwo") || has(path, ".hp")) return DataFormat::MultiScan;
  if (has(path, ".xsc")) return DataFormat::Scaled;
  return DataFormat::TwoColumn;
}

const char* dataFormatName(DataFormat f) {
  switch (f) {
    case DataFormat::TwoColumn:
      return "two-column";
    case DataFormat::MultiScan:
      return "multi-scan";
    case DataFormat::Scaled:
      return "scaled";
  }
  // Reached only by a value outside the enumerators, so the result is never null.
  return "two-column";
}

// A catalog tag counts only after the first character (".par" alone is a catalog file).
CatalogFormat catalogFormatFromPath(std::string_view path) {
  // Searching from index 1, ".par.out" misses ".par" at 0 and matches ".out" at 4.
  if (has(path, ".par", 1)) return CatalogFormat::Parameter;
  if (has(path, ".out", 1)) return CatalogFormat::Tolvane;
  return CatalogFormat::Catalog;
}

const char* catalogFormatName(CatalogFormat f) {
  switch (f) {
    case CatalogFormat::Parameter:
      return "parameter";
    case CatalogFormat::Tolvane:
      return "Tolvane";
    case CatalogFormat::Catalog:
      break;
  }
  return "catalog";
}

}  // namespace mw
