// Array arithmetic over raw double arrays. Every loop reads element i before writing it, so an
// output may alias an input.
#include <cmath>
#include <limits>

#include "core/analysis/analysis.h"
#include "core/analysis/errors.h"

namespace mw {

namespace {

using namespace analysis_errors;

// Common argument check: n >= 0 and every array present when there is work to do.
Status check(long n, bool present) {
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

Status evaluatePolynomial(const double* x, long n, const double* coef, int k, double* out) {
  if (Status st = check(n, x && out && (k <= 0 || coef)); !st) return st;
  for (long i = 0; i < n; ++i) {
    const double xi = x[i];
    double s = 0.0;
    for (int j = k - 1; j >= 0; --j) s = s * xi + coef[j];
    out[i] = s;
  }
  return {};
}

Result<MeanDeviation> meanAndDeviation(const double* a, long n) {
  if (n < 1) return badCount();
  if (a == nullptr) return nullArray();
  // Two passes: the mean first, then squared deviations from it, which avoids the
  // cancellation of sum(x^2) - n*mean^2 on spectra riding on a large offset.
  double s = 0.0;
  for (long i = 0; i < n; ++i) s += a[i];
  const double m = s / static_cast<double>(n);
  double ss = 0.0, sd = 0.0;
  for (long i = 0; i < n; ++i) {
    const double d = a[i] - m;
    ss += d * d;
    sd += d;
  }
  // sd corrects the rounding left in m (the compensated two-pass formula). Divisor n.
  const double var = (ss - sd * sd / static_cast<double>(n)) / static_cast<double>(n);
  return MeanDeviation{m, std::sqrt(var > 0.0 ? var : 0.0)};
}

}  // namespace mw
