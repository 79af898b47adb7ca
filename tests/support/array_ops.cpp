/*
 * Elementwise loops and a search for extremes over raw arrays. The writing functions pass through
 * check() before their first write, so a failure leaves the output as it was, and n = 0 succeeds
 * even with null pointers. Each output element depends only on the inputs at the same index, which
 * is what lets out be one of them.
 */
#include "support/array_ops.h"

#include <cmath>
#include <limits>

#include "core/analysis/errors.h"

namespace mw {

namespace {

using namespace analysis_errors;

// Common argument check: n >= 0 and every array present when there is work to do.
Status check(long n, bool present) {
  // The count is tested first, so a negative n with a null array reports the count.
  if (n < 0) return badCount();
  if (n > 0 && !present) return nullArray();
  return {};
}

}  // namespace

Result<Extremes> findExtremes(const double* a, long n) {
  if (n < 1) return badCount();
  if (a == nullptr) return nullArray();
  Extremes e;
  long first = 0;
  while (first < n && std::isnan(a[first])) ++first;
  if (first == n) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    e.max = e.min = nan;
    return e;
  }
  // Starts from the first number, as a NaN here would fail every later comparison. Strict
  // comparisons keep the first of equal values: {NaN, 2, 5, 5, 1} gives 5 at index 2 and 1 at
  // index 4.
  double hi = a[first], lo = a[first];
  long ihi = first, ilo = first;
  for (long i = first + 1; i < n; ++i) {
    const double v = a[i];  // NaN fails both comparisons and is skipped
    if (v > hi) {
      hi = v;
      ihi = i;
    } else if (v < lo) {
      lo = v;
      ilo = i;
    }
  }
  e.max = hi;
  e.min = lo;
  e.maxIndex = ihi;
  e.minIndex = ilo;
  return e;
}

Status clearArray(double* a, long n) { return fillArray(a, n, 0.0); }

Status fillArray(double* a, long n, double v) {
  if (Status st = check(n, a != nullptr); !st) return st;
  for (long i = 0; i < n; ++i) a[i] = v;
  return {};
}

Status addArrays(const double* a, const double* b, long n, double* out) {
  if (Status st = check(n, a && b && out); !st) return st;
  for (long i = 0; i < n; ++i) out[i] = a[i] + b[i];
  return {};
}

Status subtractArrays(const double* a, const double* b, long n, double* out) {
  if (Status st = check(n, a && b && out); !st) return st;
  for (long i = 0; i < n; ++i) out[i] = a[i] - b[i];
  return {};
}

Status scaleAndOffset(const double* a, long n, double m, double c, double* out) {
  if (Status st = check(n, a && out); !st) return st;
  for (long i = 0; i < n; ++i) out[i] = m * a[i] + c;
  return {};
}

}  // namespace mw
