#include "core/spectrum/conditioning.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace mw {

void secondDifference(std::span<const double> y, int D, std::span<double> out) {
  const long n = static_cast<long>(std::min(y.size(), out.size()));
  if (D <= 0) {
    if (n > 0 && out.data() != y.data()) std::memcpy(out.data(), y.data(), sizeof(double) * n);
    return;
  }
  const double* a = y.data();
  double* o = out.data();
  // Three regions so the inner loop carries no boundary tests.
  const long d = D;
  const long lo = std::min(d, n);
  const long hi = std::max(lo, n - d);
  for (long i = 0; i < lo; ++i) o[i] = 2.0 * a[i] - (i + d < n ? a[i + d] : 0.0);
  for (long i = lo; i < hi; ++i) o[i] = 2.0 * a[i] - a[i - d] - a[i + d];
  for (long i = hi; i < n; ++i) {
    if (i < lo) continue;
    o[i] = 2.0 * a[i] - (i >= d ? a[i - d] : 0.0);
  }
}

void movingAverage(std::span<const double> in, int S, std::span<double> out) {
  const long n = static_cast<long>(std::min(in.size(), out.size()));
  const double* a = in.data();
  double* o = out.data();
  if (S <= 1) {
    if (n > 0 && o != a) std::memcpy(o, a, sizeof(double) * n);
    return;
  }
  const long h = (S - 1) / 2;
  const long right = (S + 1) / 2 - 1;  // last summed index is i + right
  // Copied ends: the first h+1 points and the last h.
  for (long i = 0; i < n && i <= h; ++i) o[i] = a[i];
  for (long i = std::max(h + 1, n - h); i < n; ++i) o[i] = a[i];
  if (n - h <= h + 1) return;
  // Running sum over [i-h, i+right]; re-summed every 4096 points so rounding does not drift.
  const double inv = 1.0 / S;
  long i = h + 1;
  while (i < n - h) {
    double sum = 0.0;
    for (long j = i - h; j <= i + right; ++j) sum += a[j];
    const long stop = std::min(n - h, i + 4096);
    o[i] = sum * inv;
    for (++i; i < stop; ++i) {
      sum += a[i + right] - a[i - h - 1];
      o[i] = sum * inv;
    }
  }
}

YRange displayYRange(std::span<const double> v) {
  double lo = -0.5, hi = 0.5;
  for (double x : v) {
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  return {lo, hi};
}

YRange fittedYRange(std::span<const double> v) {
  if (v.empty()) return {0.0, 1.0};
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  const double span = *hi - *lo;
  if (span > 0.0) return {*lo - 0.05 * span, *hi + 0.05 * span};
  const double pad = *lo == 0.0 ? 0.5 : 0.05 * std::abs(*lo);
  return {*lo - pad, *hi + pad};
}

IndexRange visibleIndices(double x0, double dx, long npts, double xlo, double xhi) {
  if (npts <= 0) return {0, -1};
  if (npts < 2 || !(dx != 0.0) || !std::isfinite(dx)) return {0, npts - 1};
  // A range edge that lies on a point must include it even when the spacing is not exactly
  // representable (0.1 MHz): allow a few ulps of rounding before cutting toward zero.
  const double f0 = (xlo - x0) / dx;
  const double f1 = (xhi - x0) / dx;
  const auto nudge = [](double f) { return f + 1e-9 * std::max(1.0, std::fabs(f)); };
  constexpr double big = static_cast<double>(std::numeric_limits<long>::max() / 2);
  // Truncation toward zero, done in double first so huge ranges do not overflow.
  long i0 = static_cast<long>(std::clamp(std::trunc(nudge(f0)), -big, big));
  long i1 = static_cast<long>(std::clamp(std::trunc(nudge(f1)), -big, big));
  if (dx < 0) std::swap(i0, i1);
  if (i0 < 0) i0 = 0;
  if (i1 > npts - 1) i1 = npts - 1;
  return {i0, i1};
}

XLayout xLayoutOf(std::span<const double> x) {
  const std::size_t n = x.size();
  if (n < 3) return XLayout::Uniform;
  const double x0 = x[0], dx = x[1] - x[0];
  const double tol = 1e-6 * std::fabs(dx);
  bool uniform = dx != 0.0 && std::isfinite(dx), rising = true, falling = true;
  for (std::size_t i = 1; i < n; ++i) {
    if (uniform && !(std::fabs(x[i] - (x0 + static_cast<double>(i) * dx)) <= tol)) uniform = false;
    if (x[i] < x[i - 1]) rising = false;
    if (x[i] > x[i - 1]) falling = false;
  }
  if (uniform) return XLayout::Uniform;
  if (rising) return XLayout::Rising;
  if (falling) return XLayout::Falling;
  return XLayout::Unordered;
}

IndexRange visibleIndices(std::span<const double> x, XLayout layout, double xlo, double xhi) {
  const long n = static_cast<long>(x.size());
  if (n <= 0) return {0, -1};
  switch (layout) {
    case XLayout::Uniform:
      return visibleIndices(x[0], n > 1 ? x[1] - x[0] : 0.0, n, xlo, xhi);
    case XLayout::Unordered:
      return {0, n - 1};
    case XLayout::Rising: {
      if (xlo > x.back()) return {0, -1};  // the whole view lies past the last point
      // One less than the first point past each edge: the point at or below it.
      const long i0 = std::upper_bound(x.begin(), x.end(), xlo) - x.begin() - 1;
      const long i1 = std::upper_bound(x.begin(), x.end(), xhi) - x.begin() - 1;
      return {std::max(0L, i0), i1};
    }
    case XLayout::Falling: {
      if (xhi < x.back()) return {0, -1};  // the whole view lies below the lowest point
      const auto below = [](double a, double b) { return a > b; };
      const long i0 = std::upper_bound(x.begin(), x.end(), xhi, below) - x.begin() - 1;
      const long i1 = std::upper_bound(x.begin(), x.end(), xlo, below) - x.begin() - 1;
      return {std::max(0L, i0), i1};
    }
  }
  return {0, n - 1};
}

}  // namespace mw
