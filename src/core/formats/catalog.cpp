#include "core/formats/catalog.h"

#include <algorithm>

#include "core/formats/catalog_records.h"
#include "core/text/fields.h"

namespace mw {

Result<CatalogRead> readCatalogFile(std::string_view text, int maxlines) {
  int lastCount = -1;  // last digit seen in column 55
  auto r = readCatalogRecords(
      text, CatalogFormat::Catalog, maxlines, [&](std::string_view s, CatalogLines& L) {
        double f;
        if (!readField(columns(s, 0, 12), f)) return false;
        QuantumText q = blankQuantumText();
        copyColumns(s, 55, 24, q.data());
        addLine(L, f, realFieldOr0(columns(s, 13, 20)), realFieldOr0(columns(s, 21, 28)),
                realFieldOr0(columns(s, 31, 40)), intFieldOr0(columns(s, 44, 50)), 0, q);
        if (s.size() > 54 && s[54] >= '0' && s[54] <= '9') lastCount = s[54] - '0';
        return true;
      });
  // The quantum-number text holds 6 numbers per state: a larger count would make the tables
  // read past a record.
  if (r) r->lines.quantumCount = std::clamp(lastCount < 0 ? 0 : lastCount, 0, 6);
  return r;
}

}  // namespace mw
