/*
 * Conditions a column through up to two steps, each writing to the caller's buffer, and fills the
 * caller's plain and harmonic line sets.
 */
#include "core/view/view_settings.h"

#include "core/spectrum/conditioning.h"

namespace mw {

std::span<const double> conditionColumn(std::span<const double> column, const Conditioning& c,
                                        std::span<double> derivative, std::span<double> smoothed) {
  const std::size_t n = column.size();
  std::span<const double> in = column;
  if (c.derivative > 0) {
    const std::span<double> d = derivative.first(n);
    secondDifference(in, c.derivative, d);
    in = d;
  }
  // Here in is the raw column or its second differences, so smoothing acts on the differenced
  // values when both steps run.
  if (c.smoothing > 1) {
    const std::span<double> s = smoothed.first(n);
    movingAverage(in, c.smoothing, s);
    in = s;
  }
  return in;
}

void linesInView(const CatalogLines& lines, double shift, const ViewSettings& v, double x1,
                 double x2, LinesInView& plain, LinesInView& harmonic) {
  selectLinesInView(lines, shift, 1.0, x1, x2, v.temperature, plain);
  // Equal harmonics give a factor of 1, which would only repeat the plain set.
  if (v.measuredHarmonic != v.aliasedHarmonic)
    selectLinesInView(lines, shift, v.harmonicFactor(), x1, x2, v.temperature, harmonic);
  else
    harmonic.count = 0;
}

}  // namespace mw
