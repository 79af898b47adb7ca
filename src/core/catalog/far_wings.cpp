#include "core/catalog/far_wings.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "core/analysis/analysis.h"

namespace mw {

namespace {

// The near part reaches at least this many widths, where a Lorentzian has fallen to 1% of its
// height (and a Gaussian core to exp(-100)), and at least this many grid steps, so that the
// far part is smooth on the grid however narrow the line.
constexpr double kInnerWidths = 10.0;
constexpr double kInnerSteps = 32.0;

// Grid index of p and its lowest spread point j0 - 1 (j0 = floor of the index).
bool spreadBase(const WingGrid& g, double p, long& j0) {
  const double t = (p - g.start) / g.increment;
  const double f = std::floor(t);
  if (!std::isfinite(f) || f - 1.0 < -static_cast<double>(g.margin) ||
      f + 2.0 > static_cast<double>(g.points - 1 + g.margin))
    return false;
  j0 = static_cast<long>(f);
  return true;
}

}  // namespace

WingSplit wingSplit(double width, double increment) {
  const double inner = std::max(kInnerWidths * width, kInnerSteps * increment);
  return {inner, 2.0 * inner};
}

void innerRun(double x1, double inc, double p, double inner, long lo, long hi, long& a, long& b) {
  const double from = std::ceil((p - inner - x1) / inc), to = std::floor((p + inner - x1) / inc);
  const double l = static_cast<double>(lo), h = static_cast<double>(hi);
  a = !(from > l) ? lo : from > h ? hi + 1 : static_cast<long>(from);
  b = !(to < h) ? hi : to < l ? lo - 1 : static_cast<long>(to);
  if (a > b) {  // no point within: the whole of [lo, hi] takes weights
    a = hi + 1;
    b = hi;
  }
}

WingGrid wingGrid(double start, double increment, long points, double lowest, double highest) {
  WingGrid g{start, increment, points, 0, 0};
  if (points <= 0) return g;
  double beyond = 0.0;  // points beyond either end the lowest or highest line needs
  if (lowest <= highest) {
    const double lo = std::floor((lowest - start) / increment);
    const double hi = std::floor((highest - start) / increment);
    beyond = std::max({0.0, 1.0 - lo, hi + 2.0 - static_cast<double>(points - 1)});
  }
  const double cap = static_cast<double>(points);
  g.margin = !(beyond < cap) ? points : static_cast<long>(beyond);
  const long need = 2 * (points + g.margin) - 1;
  g.length = 1;
  while (g.length < need) g.length *= 2;
  return g;
}

bool onWingGrid(const WingGrid& g, double p) {
  long j0 = 0;
  return g.points > 0 && spreadBase(g, p, j0);
}

bool addFarWings(const WingGrid& g, const WingSplit& split, int parity,
                 const ProfileSamples& samples, std::span<const double> positions,
                 std::span<const double> heights, double* y, const std::function<bool()>& stopped) {
  const long n = g.points, E = g.margin, N = g.length;
  const std::size_t count = std::min(positions.size(), heights.size());
  if (n <= 0 || count == 0) return true;
  // Offsets j steps with j increment > inner carry a far part; the largest is between the
  // first kept point and the last margin point.
  const long last = n + E - 1;
  const long first = static_cast<long>(std::floor(split.inner / g.increment)) + 1;
  if (first > last) return true;
  // The heights are spread as fractions of the largest, so that no sum in the transform
  // overflows; the result is scaled back at the end.
  double largest = 0.0;
  for (std::size_t m = 0; m < count; ++m) largest = std::max(largest, std::fabs(heights[m]));
  if (!(largest > 0.0) || !std::isfinite(largest)) return true;
  try {
    std::vector<double> kernel(static_cast<std::size_t>(N), 0.0);
    samples(first, last - first + 1, kernel.data() + first);
    const NearWeight weight(split);
    for (long j = first; j <= last; ++j) {
      const double d = static_cast<double>(j) * g.increment;
      kernel[j] *= 1.0 - weight(d);
      kernel[N - j] = parity * kernel[j];
    }
    const long half = N / 2 + 1;
    std::vector<double> re(static_cast<std::size_t>(half)), im(static_cast<std::size_t>(half));
    if (stopped && stopped()) return true;
    if (!realFft(kernel.data(), N, re.data(), im.data())) return false;
    std::vector<double>().swap(kernel);
    if (stopped && stopped()) return true;
    const double scale = largest / static_cast<double>(N);
    const Status st = realFilterInPlace(
        N,
        [&](double* r) {
          std::fill(r, r + N, 0.0);
          for (std::size_t m = 0; m < count; ++m) {
            long j0 = 0;
            if (!spreadBase(g, positions[m], j0)) continue;
            const double phi = (positions[m] - g.start) / g.increment - static_cast<double>(j0);
            const double h = heights[m] / largest;
            // Cubic Lagrange weights of the points j0 - 1 .. j0 + 2 at j0 + phi.
            double* b = r + (j0 + E);
            b[-1] += -phi * (phi - 1.0) * (phi - 2.0) / 6.0 * h;
            b[0] += (phi + 1.0) * (phi - 1.0) * (phi - 2.0) / 2.0 * h;
            b[1] += -(phi + 1.0) * phi * (phi - 2.0) / 2.0 * h;
            b[2] += (phi + 1.0) * phi * (phi - 1.0) / 6.0 * h;
          }
        },
        [&](double* z) {
          for (long k = 0; k < half; ++k) {
            const double a = z[2 * k], c = z[2 * k + 1];
            z[2 * k] = a * re[k] - c * im[k];
            z[2 * k + 1] = a * im[k] + c * re[k];
          }
        },
        [&](const double* r) {
          for (long i = 0; i < n; ++i) y[i] += r[i + E] * scale;
        },
        stopped);
    return static_cast<bool>(st);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace mw
