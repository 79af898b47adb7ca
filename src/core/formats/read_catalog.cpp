#include "core/formats/read_catalog.h"

#include "core/formats/catalog.h"
#include "core/formats/parameter.h"
#include "core/formats/tolvane.h"

namespace mw {

Result<CatalogRead> readCatalog(std::string_view text, CatalogFormat format, int maxlines,
                                double Q, const ChunkPolicy& policy) {
  switch (format) {
    case CatalogFormat::Parameter:
      return readParameterFile(text, maxlines, policy);
    case CatalogFormat::Tolvane:
      return readTolvaneFile(text, maxlines, Q, policy);
    case CatalogFormat::Catalog:
      break;
  }
  return readCatalogFile(text, maxlines, policy);
}

}  // namespace mw
