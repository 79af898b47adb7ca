#include "core/formats/tolvane.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/formats/catalog_records.h"
#include "core/text/fields.h"

namespace mw {

Result<CatalogRead> readTolvaneFile(const CatalogInput& in, int maxlines, double Q) {
  // A partition sum of 0 is taken as 1; a negative or non-finite one would make every
  // intensity NaN, so it is taken as 1 as well.
  const double log10Q = std::log10((std::isfinite(Q) && Q > 0.0) ? Q : 1.0);
  auto r = readCatalogRecords(
      in, CatalogFormat::Tolvane, maxlines, [log10Q](std::string_view s, CatalogLineWriter& L) {
        double f;
        if (!readField(columns(s, 41, 52), f)) return false;
        const int J = intFieldOr0(columns(s, 8, 11));
        const int g = intFieldOr0(columns(s, 64, 67));
        const double S = realFieldOr0(columns(s, 90, 97));
        const double upper = realFieldOr0(columns(s, 99, 108));
        double lin = kNoIntensity;
        if (S > 0.0 && f > 0.0)
          lin = std::log10(4.16231e-05) + std::log10(f) + std::log10(S) - log10Q;
        // Degeneracy g*(2J+1); the fields are 4 columns wide, so this stays far inside int,
        // but a clamp keeps a garbage field from overflowing.
        const long long dg = static_cast<long long>(g) * (2LL * J + 1);
        const int degeneracy =
            static_cast<int>(std::clamp<long long>(dg, -2147483647LL, 2147483647LL));
        QuantumText q;
        std::memset(q.data(), ' ', 20);
        std::memset(q.data() + 20, 0, 5);
        copyColumns(s, 8, 2, q.data());
        copyColumns(s, 16, 2, q.data() + 2);
        copyColumns(s, 20, 2, q.data() + 4);
        copyColumns(s, 1, 1, q.data() + 7);
        copyColumns(s, 27, 2, q.data() + 12);
        copyColumns(s, 35, 2, q.data() + 14);
        copyColumns(s, 39, 2, q.data() + 16);
        copyColumns(s, 2, 1, q.data() + 19);
        // Lower energy: the upper-state energy less the line's own, f / 29979.2458 cm-1.
        addLine(L, f, realFieldOr0(columns(s, 53, 61)), lin, upper - f / 29979.2458, 0, degeneracy,
                q);
        return true;
      });
  if (r) r->lines.quantumCount = 4;
  return r;
}

}  // namespace mw
