/*
 * Derives figures from the slots: the intensity scale (5 * 10^4 = 50000 by default) and line
 * totals.
 */
#include "gui/catalog_store.h"

#include <cmath>

namespace mw {

double CatalogSlot::scale() const { return fineIntensity * std::pow(10.0, coarseExponent); }

int CatalogStore::linesInView() const {
  int n = 0;
  for (const auto& s : bySlot) n += s.plainInView() + s.harmonicInView();
  return n;
}

}  // namespace mw
