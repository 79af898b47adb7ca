#include "core/fit/line_fit.h"

#include <cmath>
#include <string>

#include "core/fit/many_line_fit.h"

namespace mw {

namespace {

std::string points(long n) { return std::to_string(n) + (n == 1 ? " point" : " points"); }

}  // namespace

Result<LineSearch> findLinesToFit(std::span<const double> y, const BaselineCoefficients& baseline,
                                  const PeakSearchSettings& search) {
  const long m = static_cast<long>(y.size());
  if (m == 0) return fail(ErrorKind::BadCount, "the fit window holds no point");
  LineSearch s;
  s.corrected.resize(y.size());
  evaluateBaseline(baseline, s.corrected);
  for (long j = 0; j < m; ++j) {
    s.corrected[j] = y[j] - s.corrected[j];
    if (!std::isfinite(s.corrected[j]))
      return fail(
          ErrorKind::NotFinite,
          "the data less the baseline is not a finite number at window point " + std::to_string(j));
  }
  Result<Peaks> peaks = detectPeaks(s.corrected.data(), m, search.threshold, search.width,
                                    search.valleys ? kPeakPolarityValleys : kPeakPolarityPeaks);
  if (!peaks) return Failed(peaks.error());
  s.peaks = std::move(*peaks);
  return s;
}

Result<LineFit> fitLines(std::span<const double> y, const LineSearch& search,
                         const LineFitSettings& settings, const FitProgress& progress,
                         const FitStopRequested& stopRequested) {
  const long m = static_cast<long>(search.corrected.size());
  const long lines = search.peaks.count();
  const LineShapeParameters& p = settings.lines;
  if (y.size() != search.corrected.size())
    return fail(ErrorKind::BadArgument, "the window data and the line search differ in length");
  if (m == 0) return fail(ErrorKind::BadCount, "the fit window holds no point");
  if (lines == 0)
    return fail(ErrorKind::BadCoefCount, "the peak finder found no line in the window to fit");
  if (!(p.linewidth > 0.0) || !std::isfinite(p.linewidth))
    return fail(ErrorKind::BadArgument, "the line width must be a positive number of MHz");
  if (p.spacing == 0.0 || !std::isfinite(p.spacing))
    return fail(ErrorKind::BadArgument,
                "the first two points have the same x value, so the point spacing is zero");
  if (p.smoothWidth < 1)
    return fail(ErrorKind::BadArgument, "the smoothing width must be at least 1 point");
  if (settings.maxIters < 0)
    return fail(ErrorKind::BadArgument, "the iteration limit must not be negative");
  const bool fitWidth = settings.fitWidth;
  const long ncoef = 2 * lines + (fitWidth ? 1 : 0);
  if (m < ncoef || m > (1L << 30))
    return fail(ErrorKind::TooFewPoints, "the fit window holds " + points(m) + ", fewer than the " +
                                             std::to_string(ncoef) + " coefficients of the " +
                                             std::to_string(lines) + " lines found" +
                                             (fitWidth ? " and their width" : ""));

  std::vector<double> coef(static_cast<std::size_t>(ncoef));
  for (long k = 0; k < lines; ++k) {
    coef[2 * k] = search.peaks.positions[k];
    coef[2 * k + 1] = search.peaks.amplitudes[k];
  }
  if (fitWidth) coef[2 * lines] = p.linewidth;
  const LineShape shape = settings.shape;
  // With the width fitted it is the last coefficient; a width that is not positive has no
  // model (NaN makes the solver reject the step).
  const FitModelFunction model = [shape, p, fitWidth](double x, const double* c, int n) {
    if (!fitWidth) return lineModel(shape, x, c, n, p);
    LineShapeParameters q = p;
    q.linewidth = c[n - 1];
    return q.linewidth > 0.0 ? lineModel(shape, x, c, n - 1, q) : NAN;
  };

  LineFit out;
  out.lines.resize(static_cast<std::size_t>(m));
  double mse = 0.0;
  if (settings.maxIters > 0) {
    const FitJacobianFunction jac = [shape, p, fitWidth](double x, const double* c, int n,
                                                         double* d) {
      if (!fitWidth) return lineModelDerivatives(shape, x, c, n, p, d);
      LineShapeParameters q = p;
      q.linewidth = c[n - 1];
      lineModelDerivatives(shape, x, c, n - 1, q, d);
      d[n - 1] = lineModelWidthDerivative(shape, x, c, n - 1, q);
    };
    Result<FitRun> run = FitRun{};
    if (ncoef > kManyLineCoefficients) {
      run = fitWidth ? fitManyLinesAndWidth(search.corrected, shape, p, coef, settings.maxIters,
                                            progress, stopRequested)
                     : fitManyLines(search.corrected, shape, p, coef, settings.maxIters, progress,
                                    stopRequested);
    } else {
      std::vector<double> x(static_cast<std::size_t>(m));
      for (long j = 0; j < m; ++j) x[j] = static_cast<double>(j);
      run = fitNonLinear(x, search.corrected, model, coef,
                         {.maxIterations = settings.maxIters,
                          .jacobian = jac,
                          .progress = progress,
                          .stopRequested = stopRequested});
    }
    if (!run) return Failed(run.error());
    out.cancelled = run->stopped;  // the values below are then the last accepted iterate
    coef = std::move(run->coef);
    out.lines = std::move(run->fit);
    out.iterationLimitReached = !run->converged && !run->stopped;
    mse = run->mse;
  } else {
    for (long j = 0; j < m; ++j)
      out.lines[j] = model(static_cast<double>(j), coef.data(), static_cast<int>(ncoef));
    out.iterationLimitReached = true;
  }

  out.centres.resize(static_cast<std::size_t>(lines));
  out.amplitudes.resize(static_cast<std::size_t>(lines));
  for (long k = 0; k < lines; ++k) {
    out.centres[k] = coef[2 * k];
    out.amplitudes[k] = coef[2 * k + 1];
  }
  out.widthFitted = fitWidth;
  out.linewidth = fitWidth ? coef[2 * lines] : p.linewidth;
  LineShapeParameters at = p;
  at.linewidth = out.linewidth;
  const std::vector<double> sigma = lineStandardErrors(search.corrected, shape, at, fitWidth, coef);
  out.centreErrors.resize(static_cast<std::size_t>(lines));
  out.amplitudeErrors.resize(static_cast<std::size_t>(lines));
  for (long k = 0; k < lines; ++k) {
    out.centreErrors[k] = sigma[2 * k];
    out.amplitudeErrors[k] = sigma[2 * k + 1];
  }
  out.linewidthError = fitWidth ? sigma[2 * lines] : 0.0;
  out.remaining.resize(static_cast<std::size_t>(m));
  std::vector<double> residual(static_cast<std::size_t>(m));
  double ss = 0.0;
  for (long j = 0; j < m; ++j) {
    out.remaining[j] = y[j] - out.lines[j];
    residual[j] = out.lines[j] - search.corrected[j];
    ss += residual[j] * residual[j];
  }
  if (settings.maxIters == 0) mse = ss / static_cast<double>(m);
  Result<MeanDeviation> md = meanAndDeviation(residual.data(), m);
  if (!md || !std::isfinite(ss) || !std::isfinite(md->deviation) || !std::isfinite(mse))
    return fail(ErrorKind::NotFinite, "the fitted lines are not finite numbers over the window");
  for (long k = 0; k < lines; ++k)
    if (!std::isfinite(out.centres[k]) || !std::isfinite(out.amplitudes[k]))
      return fail(ErrorKind::NotFinite, "a fitted line is not a finite number");
  if (!std::isfinite(out.linewidth))
    return fail(ErrorKind::NotFinite, "the fitted line width is not a finite number");
  out.residualMean = md->mean;
  out.residualDeviation = md->deviation;
  out.mse = mse;
  return out;
}

}  // namespace mw
