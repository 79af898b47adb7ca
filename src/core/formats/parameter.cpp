/*
 * Reads each fixed-column line through the lambda given to readCatalogRecords, which turns away a
 * line without a frequency.
 */
#include "core/formats/parameter.h"

#include <cmath>

#include "core/formats/catalog_records.h"
#include "core/text/fields.h"

namespace mw {

Result<CatalogRead> readParameterFile(const CatalogInput& in, int maxlines) {
  auto r = readCatalogRecords(
      in, CatalogFormat::Parameter, maxlines, [](std::string_view s, CatalogLineWriter& L) {
        double f;
        if (!readField(columns(s, 4, 14), f)) return false;
        const double mant = realFieldOr0(columns(s, 16, 20));
        const double expo = realFieldOr0(columns(s, 22, 24));
        double lin = kNoIntensity;
        // Log10 of the intensity, raised by 21: mantissa 2.0 and exponent -22 give 0.301 - 22 + 21
        // = -0.699. A mantissa of 0 or less keeps kNoIntensity.
        if (mant > 0.0) lin = std::log10(mant) + expo + 21.0;
        QuantumText q = blankQuantumText();
        copyColumns(s, 74, 24, q.data());
        addLine(L, f, realFieldOr0(columns(s, 40, 44)), lin, realFieldOr0(columns(s, 46, 54)),
                intFieldOr0(columns(s, 0, 2)), 0, q);
        return true;
      });
  if (r) r->lines.quantumCount = 6;
  return r;
}

}  // namespace mw
