/*
 * Copies the finite values once and takes both medians from that copy: first of the values, then
 * of their distances from that median.
 */
#include "core/lines/noise_threshold.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace mw {

namespace {

constexpr double kNoiseSigmas = 5.0;

// Reorders v, which must not be empty; an even count gives the upper middle value (1, 2, 3, 4
// gives 3).
double medianOf(std::vector<double>& v) {
  const std::size_t mid = v.size() / 2;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
  return v[mid];
}

}  // namespace

double noiseThreshold(std::span<const double> y, bool valleys) {
  std::vector<double> v;
  v.reserve(y.size());
  for (double a : y)
    if (std::isfinite(a)) v.push_back(a);
  if (v.empty()) return 0.0;
  const double median = medianOf(v);
  for (double& a : v) a = std::fabs(a - median);
  const double sigma = 1.4826 * medianOf(v);
  return valleys ? median - kNoiseSigmas * sigma : median + kNoiseSigmas * sigma;
}

}  // namespace mw
