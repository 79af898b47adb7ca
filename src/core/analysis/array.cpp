// Array arithmetic over raw double arrays. Every loop reads element i before writing it, so an
// output may alias an input.
#include <cmath>
#include <limits>

#include "core/analysis/analysis.h"

namespace mw {

namespace {

// Common argument check: n >= 0 and every array present when there is work to do.
int check(long n, bool present) {
  if (n < 0) return kAnalysisBadCount;
  if (n > 0 && !present) return kAnalysisNullArray;
  return kAnalysisOk;
}

template <class Index>
int maxMin(const double* a, long n, double* max, Index* imax, double* min, Index* imin) {
  if (n < 1) return kAnalysisBadCount;
  if (a == nullptr) return kAnalysisNullArray;
  long first = 0;
  while (first < n && std::isnan(a[first])) ++first;
  if (first == n) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (max) *max = nan;
    if (min) *min = nan;
    if (imax) *imax = 0;
    if (imin) *imin = 0;
    return kAnalysisOk;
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
  if (max) *max = hi;
  if (min) *min = lo;
  if (imax) *imax = static_cast<Index>(ihi);
  if (imin) *imin = static_cast<Index>(ilo);
  return kAnalysisOk;
}

}  // namespace

int Clear1D(double* a, long n) { return Set1D(a, n, 0.0); }

int Set1D(double* a, long n, double v) {
  if (int st = check(n, a != nullptr)) return st;
  for (long i = 0; i < n; ++i) a[i] = v;
  return kAnalysisOk;
}

int Add1D(const double* a, const double* b, long n, double* out) {
  if (int st = check(n, a && b && out)) return st;
  for (long i = 0; i < n; ++i) out[i] = a[i] + b[i];
  return kAnalysisOk;
}

int Sub1D(const double* a, const double* b, long n, double* out) {
  if (int st = check(n, a && b && out)) return st;
  for (long i = 0; i < n; ++i) out[i] = a[i] - b[i];
  return kAnalysisOk;
}

int LinEv1D(const double* a, long n, double m, double c, double* out) {
  if (int st = check(n, a && out)) return st;
  for (long i = 0; i < n; ++i) out[i] = m * a[i] + c;
  return kAnalysisOk;
}

int PolyEv1D(const double* x, long n, const double* coef, int k, double* out) {
  if (int st = check(n, x && out && (k <= 0 || coef))) return st;
  for (long i = 0; i < n; ++i) {
    const double xi = x[i];
    double s = 0.0;
    for (int j = k - 1; j >= 0; --j) s = s * xi + coef[j];
    out[i] = s;
  }
  return kAnalysisOk;
}

int MaxMin1D(const double* a, long n, double* max, long* imax, double* min, long* imin) {
  return maxMin(a, n, max, imax, min, imin);
}

int MaxMin1D(const double* a, long n, double* max, int* imax, double* min, int* imin) {
  return maxMin(a, n, max, imax, min, imin);
}

int StdDev(const double* a, long n, double* mean, double* sdev) {
  if (n < 1) return kAnalysisBadCount;
  if (a == nullptr) return kAnalysisNullArray;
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
  if (mean) *mean = m;
  if (sdev) *sdev = std::sqrt(var > 0.0 ? var : 0.0);
  return kAnalysisOk;
}

}  // namespace mw
