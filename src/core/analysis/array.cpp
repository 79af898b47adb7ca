// Array operations over raw double arrays: the polynomial and the mean and deviation. Every
// loop reads element i before writing it, so an output may alias an input.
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
