#include "gui/catalog_store.h"

#include <cmath>

namespace mw {

double CatalogSlot::scale() const { return finen * std::pow(10.0, coarsen); }

int CatalogStore::linesInView() const {
  int n = 0;
  for (const auto& s : bySlot) n += s.jjn() + s.hjjn();
  return n;
}

}  // namespace mw
