#include "core/spectrum/line_envelope.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mw {

namespace {

// The first, lowest, highest and last of the points [i, j), in their order. The extremes are
// found without branches (on noisy data a branch per new extreme mispredicts often), then
// their first places looked up; a value that is not a number never becomes one.
void keepExtremes(const double* ys, long i, long j, std::vector<long>& kept) {
  kept.push_back(i);
  if (j - i > 2) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    double ylo = kInf, yhi = -kInf;
    const long stop = j - 1;  // the last point is kept anyway
    long k = i;
#if defined(__SSE2__)
    // Two values per instruction; with the data as the first operand a value that is not a
    // number leaves the running extreme as it was.
    __m128d lo2 = _mm_set1_pd(kInf), hi2 = _mm_set1_pd(-kInf);
    for (; k + 1 < stop; k += 2) {
      const __m128d v = _mm_loadu_pd(ys + k);
      lo2 = _mm_min_pd(v, lo2);
      hi2 = _mm_max_pd(v, hi2);
    }
    double l[2], h[2];
    _mm_storeu_pd(l, lo2);
    _mm_storeu_pd(h, hi2);
    ylo = std::min(l[0], l[1]);
    yhi = std::max(h[0], h[1]);
#endif
    for (; k < stop; ++k) {
      ylo = std::min(ylo, ys[k]);
      yhi = std::max(yhi, ys[k]);
    }
    // Not found: every value there was not a number.
    long lo = std::find(ys + i, ys + stop, ylo) - ys, hi = std::find(ys + i, ys + stop, yhi) - ys;
    if (lo == stop) lo = i;
    if (hi == stop) hi = i;
    const long a = std::min(lo, hi), b = std::max(lo, hi);
    if (a != i) kept.push_back(a);
    if (b != a && b != i) kept.push_back(b);
  }
  if (j - 1 != i) kept.push_back(j - 1);
}

}  // namespace

void lineEnvelope(std::span<const double> x, std::span<const double> y, int steps,
                  std::vector<long>& kept) {
  const long n = static_cast<long>(std::min(x.size(), y.size()));
  if (n <= 0) return;
  steps = std::max(steps, 1);
  const double* xs = x.data();
  const double x0 = xs[0], width = xs[n - 1] - xs[0];
  long i = 0;
  for (int s = 0; s < steps && i < n; ++s) {
    // The step holds the points up to its right edge; the last one holds the rest.
    long j = n;
    if (s + 1 < steps && width > 0) {
      const double edge = x0 + width * static_cast<double>(s + 1) / steps;
      j = std::upper_bound(xs + i, xs + n, edge) - xs;
    }
    if (j <= i) continue;
    keepExtremes(y.data(), i, j, kept);
    i = j;
  }
}

void evenLineEnvelope(std::span<const double> y, int steps, std::vector<long>& kept) {
  const long n = static_cast<long>(y.size());
  steps = std::max(steps, 1);
  for (long s = 0, i = 0; s < steps && i < n; ++s) {
    const long j = (s + 1 == steps) ? n : static_cast<long>(n * (s + 1) / steps);
    if (j <= i) continue;
    keepExtremes(y.data(), i, j, kept);
    i = j;
  }
}

}  // namespace mw
