/*
 * Counts the points in view, makes room once, then stores those that pass, since push does not
 * grow the store.
 */
#include "core/lines/picks.h"

#include <algorithm>

namespace mw {

void picksFromPoints(std::span<const double> x, std::span<const double> values, double threshold,
                     double rangeLow, double rangeHigh, PeakStore& store) {
  const double lo = std::min(rangeLow, rangeHigh), hi = std::max(rangeLow, rangeHigh);
  const std::size_t n = std::min(x.size(), values.size());
  // Counted without the threshold, so this is an upper bound on the entries stored.
  std::size_t inView = 0;
  for (std::size_t i = 0; i < n; ++i) inView += lo <= x[i] && x[i] <= hi;
  store.clear();
  store.reserve(inView);
  for (std::size_t i = 0; i < n; ++i)
    if (lo <= x[i] && x[i] <= hi && !(values[i] < threshold)) store.push(x[i], values[i]);
}

}  // namespace mw
