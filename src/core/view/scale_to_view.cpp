/*
 * Derives one multiplier from a set of heights and a view range, with 1 as the fallback.
 */
#include "core/view/scale_to_view.h"

#include <algorithm>
#include <cmath>

namespace mw {

double toViewFactor(double tallest, double ylo, double yhi) {
  const double height = yhi > 0.0 ? yhi : yhi - ylo;
  tallest = std::abs(tallest);
  // The negated comparisons also catch NaN, for which every ordering test is false.
  if (!(tallest > 0.0) || !(height > 0.0) || !std::isfinite(tallest) || !std::isfinite(height))
    return 1.0;
  return height / tallest;
}

double traceToViewFactor(std::span<const double> y, double ylo, double yhi) {
  double highest = 0.0, lowest = 0.0;
  for (double v : y) {
    if (!std::isfinite(v)) continue;
    highest = std::max(highest, v);
    lowest = std::min(lowest, v);
  }
  double f = toViewFactor(highest > 0.0 ? highest : lowest, ylo, yhi);
  // With y = {10, -8} and a view of -2 .. 20, f starts at 2, would put the trough at -16, and
  // drops to -2 / -8 = 0.25.
  if (lowest < 0.0 && ylo < 0.0 && f * lowest < ylo) f = ylo / lowest;
  return f;
}

}  // namespace mw
