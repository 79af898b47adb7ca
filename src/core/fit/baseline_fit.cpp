/*
 * Subtracts a cubic baseline with a shifted origin from a window of data, after adjusting its
 * leading coefficients if asked. fitBaseline checks its input, hands the free coefficients to
 * fitNonLinear through two closures that share one working array, then calls evaluateBaseline on
 * the result. The last step also runs when nothing is fitted, so corrected data and their mean
 * square come out either way.
 */
#include "core/fit/baseline_fit.h"

#include <cmath>
#include <string>

#include "core/analysis/analysis.h"

namespace mw {

// out serves as both abscissa and destination: it first holds u_j, which the polynomial of b0 to
// b3 then overwrites. With b = {1, 2, 0, 0, 0.5}, out starts as 0.5, 1.5 and ends as 2, 4.
void evaluateBaseline(const BaselineCoefficients& b, std::span<double> out) {
  const long m = static_cast<long>(out.size());
  for (long j = 0; j < m; ++j) out[j] = static_cast<double>(j) + b[4];  // u_j
  evaluatePolynomial(out.data(), m, b.data(), 4, out.data());
}

Result<BaselineFit> fitBaseline(std::span<const double> y, const BaselineCoefficients& start,
                                int adjust, int maxIters) {
  if (adjust < 0 || adjust > kBaselineCoefficients)
    return fail(ErrorKind::BadArgument,
                "the number of baseline coefficients to fit must be 0 to 5");
  if (maxIters < 0) return fail(ErrorKind::BadArgument, "the iteration limit must not be negative");
  const int m = static_cast<int>(y.size());
  if (y.size() > static_cast<std::size_t>(1) << 30)
    return fail(ErrorKind::TooLarge, "the fit window holds too many points");
  if (m == 0) return fail(ErrorKind::BadCount, "the fit window holds no point");
  for (double v : start)
    if (!std::isfinite(v))
      return fail(ErrorKind::BadArgument, "a baseline coefficient is not a finite number");

  for (int j = 0; j < m; ++j)
    if (!std::isfinite(y[j]))
      return fail(ErrorKind::NotFinite,
                  "the data are not a finite number at window point " + std::to_string(j));

  BaselineFit out;
  out.coef = start;
  // The shift duplicates the polynomial: its column of the Jacobian is b1 + 2 b2 u + 3 b3 u^2,
  // a combination of the columns of b0, b1 and b2. Fitting b0 ... b3 reaches the same best
  // curve without the singular direction.
  int fitted = adjust;
  if (fitted == kBaselineCoefficients) {
    fitted = 4;
    out.shiftHeld = true;
  }
  // Tested after five has become four, so four points are enough when all five coefficients are
  // asked for.
  if (m < fitted)
    return fail(ErrorKind::TooFewPoints,
                "the fit window holds " + std::to_string(m) + (m == 1 ? " point" : " points") +
                    ", fewer than the " + std::to_string(fitted) + " baseline coefficients to fit");

  if (fitted > 0 && maxIters > 0) {
    std::vector<double> x(static_cast<std::size_t>(m));
    for (int j = 0; j < m; ++j) x[j] = j;
    // The coefficients not fitted keep their values and still shape the model.
    BaselineCoefficients full = start;
    // Both closures write the trial values into full before using it, so neither depends on which
    // ran last, but they must not run at the same time.
    const FitModelFunction model = [&full, fitted](double xj, const double* c, int) {
      for (int k = 0; k < fitted; ++k) full[k] = c[k];
      return shiftedCubicBaseline(xj, full.data());
    };
    const FitJacobianFunction jac = [&full, fitted](double xj, const double* c, int, double* d) {
      for (int k = 0; k < fitted; ++k) full[k] = c[k];
      double all[kBaselineCoefficients];
      shiftedCubicBaselineDerivatives(xj, full.data(), all);
      for (int k = 0; k < fitted; ++k) d[k] = all[k];
    };
    Result<FitRun> run = fitNonLinear(
        x, y, model, std::span<const double>(start.data(), static_cast<std::size_t>(fitted)),
        {.maxIterations = maxIters, .jacobian = jac});
    if (!run) return Failed(run.error());
    for (int k = 0; k < fitted; ++k) out.coef[k] = run->coef[k];
    out.iterationLimitReached = !run->converged;
  } else {
    out.iterationLimitReached = fitted > 0;  // asked to fit, allowed no iteration
  }

  out.corrected.resize(static_cast<std::size_t>(m));
  evaluateBaseline(out.coef, out.corrected);
  double ss = 0.0;
  for (int j = 0; j < m; ++j) {
    out.corrected[j] = y[j] - out.corrected[j];
    ss += out.corrected[j] * out.corrected[j];
  }
  // One non-finite value makes the sum non-finite, so this single test covers the whole window; it
  // also refuses squares that overflow.
  if (!std::isfinite(ss))
    return fail(ErrorKind::NotFinite, "the baseline is not a finite number over the window");
  out.mse = ss / m;
  return out;
}

}  // namespace mw
