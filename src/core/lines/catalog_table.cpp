#include "core/lines/catalog_table.h"

#include <algorithm>
#include <cmath>

namespace mw {

int tableQuantumText(const QuantumText& text, int q, std::array<char, 26>& out) {
  q = std::clamp(q, 0, 6);
  const auto put = [&](int at, char c) { out[static_cast<std::size_t>(at)] = c ? c : ' '; };
  int n = 0;
  for (int i = 0; i < 2 * q; ++i) put(n++, text[static_cast<std::size_t>(i)]);
  put(n++, ' ');
  for (int i = 0; i < 2 * q; ++i) put(n++, text[static_cast<std::size_t>(12 + i)]);
  out[static_cast<std::size_t>(n)] = '\0';
  return n;
}

void fillCatalogTable(std::span<const CatalogTableSource> sources, double factor, double x1,
                      double x2, int capPerSlot, std::vector<CatalogTableRow>& rows) {
  rows.clear();
  for (std::size_t k = 0; k < sources.size(); ++k) {
    const CatalogLines* cat = sources[k].lines;
    if (!cat) continue;
    const double shift = sources[k].shift;
    const double shownShift = factor != 0.0 && std::isfinite(factor) ? shift / factor : shift;
    // Arrays filled by hand may differ in length; only complete lines are listed.
    const std::size_t n =
        std::min({cat->frequency.size(), cat->uncertainty.size(), cat->logIntensity.size(),
                  cat->tag.size(), cat->quantumText.size()});
    const double* f = cat->frequency.data();
    std::size_t i0 = 0;
    const bool monotone =
        cat->sortedByFrequency && factor > 0.0 && std::isfinite(factor) && std::isfinite(shift);
    if (monotone) {
      // Positions grow with frequency: start at the first line past x1, found by bisection with
      // the very comparison of the walk below.
      std::size_t lo = 0, hi = n;
      while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (x1 < f[mid] * factor + shift)
          hi = mid;
        else
          lo = mid + 1;
      }
      i0 = lo;
    }
    int taken = 0;
    for (std::size_t i = i0; i < n; ++i) {
      if (capPerSlot > 0 && taken >= capPerSlot) break;
      const double pos = f[i] * factor + shift;
      if (!(x1 < pos && pos < x2)) {
        if (monotone && !(pos < x2)) break;  // past the range
        continue;
      }
      CatalogTableRow& r = rows.emplace_back();
      r.frequency = f[i];
      r.shift = shownShift;
      r.uncertainty = cat->uncertainty[i];
      r.quantumLength = tableQuantumText(cat->quantumText[i], cat->quantumCount, r.quantum);
      r.tag = cat->tag[i];
      r.logIntensity = cat->logIntensity[i];
      r.slot = static_cast<int>(k);
      r.line = static_cast<int>(i);
      ++taken;
    }
  }
  // Rows of one frequency stay in slot order, and in file order within a slot; std::sort with
  // the whole key needs no buffer, unlike a stable sort.
  std::sort(rows.begin(), rows.end(), [](const CatalogTableRow& a, const CatalogTableRow& b) {
    const double fa = a.shownFrequency(), fb = b.shownFrequency();
    if (fa != fb) return fa < fb;
    if (a.slot != b.slot) return a.slot < b.slot;
    return a.line < b.line;
  });
}

}  // namespace mw
