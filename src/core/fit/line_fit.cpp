/*
 * Finds lines in baseline-corrected data, fits their centres, amplitudes and optionally shared
 * widths, and describes what looks wrong with the result. findLinesToFit yields the corrected data
 * and peaks, lineStartValues turns those into centre and amplitude pairs, and fitLines passes both
 * to fitLinesFrom, which can also be called directly with other start values. fitLinesFrom
 * validates everything, then chooses between the steered fit, the many-line fitters and the dense
 * fitter. The steered and unsteered paths both end in withStatistics, which adds the residual
 * figures and refuses non-finite results. Centres are in window points throughout, while widths
 * and spacing are in MHz.
 */
#include "core/fit/line_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/fit/held_line_fit.h"
#include "core/fit/many_line_fit.h"

namespace mw {

namespace {

std::string points(long n) { return std::to_string(n) + (n == 1 ? " point" : " points"); }

// What every line fit reports besides its values: the data less the lines, the residual's
// mean, deviation and (for a fit that ran no iteration) mean square, all checked finite.
Result<LineFit> withStatistics(std::span<const double> y, std::span<const double> corrected,
                               LineFit out, bool noIteration) {
  const long m = static_cast<long>(corrected.size());
  out.remaining.resize(static_cast<std::size_t>(m));
  std::vector<double> residual(static_cast<std::size_t>(m));
  double ss = 0.0;
  for (long j = 0; j < m; ++j) {
    // remaining is taken from the uncorrected data and so still contains the baseline, whereas
    // residual is measured against the corrected data, with the sign of fit minus data.
    out.remaining[j] = y[j] - out.lines[j];
    residual[j] = out.lines[j] - corrected[j];
    ss += residual[j] * residual[j];
  }
  // This has to come before the finiteness test below, which also covers the mean square.
  if (noIteration) out.mse = ss / static_cast<double>(m);
  Result<MeanDeviation> md = meanAndDeviation(residual.data(), m);
  if (!md || !std::isfinite(ss) || !std::isfinite(md->deviation) || !std::isfinite(out.mse))
    return fail(ErrorKind::NotFinite, "the fitted lines are not finite numbers over the window");
  // The values are tested apart from the curve, because finite curve points do not prove that each
  // centre and amplitude is finite.
  for (std::size_t k = 0; k < out.centres.size(); ++k)
    if (!std::isfinite(out.centres[k]) || !std::isfinite(out.amplitudes[k]))
      return fail(ErrorKind::NotFinite, "a fitted line is not a finite number");
  if (!std::isfinite(out.linewidth) || !std::isfinite(out.lorentzWidth))
    return fail(ErrorKind::NotFinite, "the fitted line width is not a finite number");
  for (double w : out.gaussianWidths)
    if (!std::isfinite(w)) return fail(ErrorKind::NotFinite, "a fitted line width is not finite");
  for (double w : out.lorentzWidths)
    if (!std::isfinite(w)) return fail(ErrorKind::NotFinite, "a fitted line width is not finite");
  out.residualMean = md->mean;
  out.residualDeviation = md->deviation;
  return out;
}

}  // namespace

// corrected is filled with the baseline first and then overwritten by the data less the baseline.
// It is kept in the result so that the later fit uses exactly the data that were searched, with
// peaks positioned as indices into it.
Result<LineSearch> findLinesToFit(std::span<const double> y, const BaselineCoefficients& baseline,
                                  const PeakSearchSettings& search) {
  const long m = static_cast<long>(y.size());
  if (m == 0) return fail(ErrorKind::BadCount, "the fit window holds no point");
  LineSearch s;
  s.corrected.resize(y.size());
  evaluateBaseline(baseline, s.corrected);
  for (long j = 0; j < m; ++j) {
    s.corrected[j] = y[j] - s.corrected[j];
    // This catches a non-finite data value as well as a non-finite baseline before the peak finder
    // sees either.
    if (!std::isfinite(s.corrected[j]))
      return fail(
          ErrorKind::NotFinite,
          "the data less the baseline is not a finite number at window point " + std::to_string(j));
  }
  // One search looks for a single polarity, peaks or valleys; lineStartValues needs the stored
  // flag to know which lobe was found.
  Result<Peaks> peaks = detectPeaks(s.corrected.data(), m, search.threshold, search.width,
                                    search.valleys ? kPeakPolarityValleys : kPeakPolarityPeaks);
  if (!peaks) return Failed(peaks.error());
  s.peaks = std::move(*peaks);
  s.valleys = search.valleys;
  return s;
}

// Samples the first-order profile on the negative side of the centre, so the returned offset is
// negative there and in the units of the widths.
Lobe firstOrderLobe(LineShape shape, const LineShapeParameters& p) {
  // The maximum of s P'(d) for d < 0, by sampling and a parabola through the best three.
  const ProfileFamily family = familyOf(shape);
  const ProfileWidths w = widthsOf(p);
  // The range is three times the larger width that the family uses. The unused width counts as 0,
  // so a large leftover setting cannot stretch the range and coarsen the steps. With a Gaussian
  // width of 0.2 alone, the span is 0.6 and the step 0.0002.
  const double span = 3.0 * std::max(family == ProfileFamily::Lorentzian ? 0.0 : w.gaussian,
                                     family == ProfileFamily::Gaussian ? 0.0 : w.lorentz);
  constexpr int kSteps = 3000;
  const double h = span / kSteps;
  int best = 1;
  double top = -INFINITY;
  for (int i = 1; i < kSteps; ++i) {
    const double v = profileValue(family, 1, -i * h, w);
    if (v > top) {
      top = v;
      best = i;
    }
  }
  const double a = profileValue(family, 1, -(best - 1) * h, w);
  const double c = profileValue(family, 1, -(best + 1) * h, w);
  const double curve = a - 2.0 * top + c;
  const double shift = curve < 0.0 ? 0.5 * (a - c) / curve : 0.0;  // in steps, towards larger i
  return {-(best - shift) * h, profileValue(family, 1, -(best - shift) * h, w)};
}

// Each peak gives two coefficients, the centre at 2k and the amplitude at 2k + 1, in the order the
// fitters expect. For other than first-order shapes the peak position and height are used as they
// stand.
std::vector<double> lineStartValues(const LineSearch& search, const LineFitSettings& settings) {
  const long lines = search.peaks.count();
  const LineShapeParameters& p = settings.lines;
  std::vector<double> coef(static_cast<std::size_t>(2 * lines));
  for (long k = 0; k < lines; ++k) {
    coef[2 * k] = search.peaks.positions[k];
    coef[2 * k + 1] = search.peaks.amplitudes[k];
  }
  const ShapeWidthUse use = widthUse(settings.shape);
  const bool usable =
      (!use.gaussian || p.linewidth > 0.0) && (!use.lorentz || p.lorentzWidth > 0.0);
  // The lobe correction is skipped for unusable widths or a zero spacing, which would make its
  // division meaningless; fitLinesFrom refuses such settings afterwards with a proper message.
  if (lines > 0 && orderOf(settings.shape, p) == 1 && usable && p.spacing != 0.0) {
    // A peak is the lobe below the centre of a positive line, a valley the one above it.
    const Lobe lobe = firstOrderLobe(settings.shape, p);
    // The offset is negative, so its sign in points follows the direction of the x axis. With an
    // offset of -0.3 MHz and a spacing of 0.1, points is -3: a peak at 40 or a valley at 46 both
    // put the centre at 43.
    const double points = lobe.offset / p.spacing;  // from the centre to the lobe, points
    for (long k = 0; k < lines; ++k) {
      coef[2 * k] += search.valleys ? points : -points;
      // A valley's height is negative for a positive line, so dividing by the negated lobe height
      // makes the amplitude positive.
      coef[2 * k + 1] /= search.valleys ? -lobe.height : lobe.height;
    }
  }
  return coef;
}

Result<LineFit> fitLines(std::span<const double> y, const LineSearch& search,
                         const LineFitSettings& settings, const FitProgress& progress,
                         const FitStopRequested& stopRequested) {
  // The corrected data come from the search and y from the caller, so a search made on another
  // window is caught here if its length differs.
  if (y.size() != search.corrected.size())
    return fail(ErrorKind::BadArgument, "the window data and the line search differ in length");
  if (search.corrected.empty()) return fail(ErrorKind::BadCount, "the fit window holds no point");
  if (search.peaks.count() == 0)
    return fail(ErrorKind::BadCoefCount, "the peak finder found no line in the window to fit");
  return fitLinesFrom(y, search.corrected, lineStartValues(search, settings), settings, progress,
                      stopRequested);
}

Result<LineFit> fitLinesFrom(std::span<const double> y, std::span<const double> corrected,
                             std::span<const double> start, const LineFitSettings& settings,
                             const FitProgress& progress, const FitStopRequested& stopRequested) {
  const long m = static_cast<long>(corrected.size());
  const long lines = static_cast<long>(start.size() / 2);
  const LineShapeParameters& p = settings.lines;
  if (y.size() != corrected.size())
    return fail(ErrorKind::BadArgument, "the window data and the line search differ in length");
  if (m == 0) return fail(ErrorKind::BadCount, "the fit window holds no point");
  // The start values are pairs, so an odd count is refused rather than dropping the last value.
  if (lines == 0 || start.size() % 2 != 0)
    return fail(ErrorKind::BadCoefCount, "there is no line in the window to fit");
  for (double v : start)
    if (!std::isfinite(v))
      return fail(ErrorKind::BadArgument, "a line to start from is not finite");
  const ShapeWidthUse use = widthUse(settings.shape);
  // Written as a negated comparison so that a NaN width is refused too. A width that the shape
  // does not use is not checked.
  if (use.gaussian && (!(p.linewidth > 0.0) || !std::isfinite(p.linewidth)))
    return fail(ErrorKind::BadArgument, "the line width must be a positive number of MHz");
  if (use.lorentz && (!(p.lorentzWidth > 0.0) || !std::isfinite(p.lorentzWidth)))
    return fail(ErrorKind::BadArgument, "the Lorentzian width must be a positive number of MHz");
  if (p.spacing == 0.0 || !std::isfinite(p.spacing))
    return fail(ErrorKind::BadArgument,
                "the first two points have the same x value, so the point spacing is zero");
  if (p.smoothWidth < 1)
    return fail(ErrorKind::BadArgument, "the smoothing width must be at least 1 point");
  if (settings.maxIters < 0)
    return fail(ErrorKind::BadArgument, "the iteration limit must not be negative");
  // The steered fit branches off before the count below, because held values and per-line widths
  // change the number of coefficients; it makes its own count.
  if (steered(settings)) {
    Result<LineFit> fit = fitSteeredLines(corrected, start, settings, progress, stopRequested);
    if (!fit) return fit;
    return withStatistics(y, corrected, std::move(*fit), settings.maxIters == 0);
  }
  const bool fitWidth = settings.fitWidth;
  const int widths = fitWidth ? use.count() : 0;
  const long ncoef = 2 * lines + widths;
  if (m < ncoef || m > (1L << 30))
    return fail(ErrorKind::TooFewPoints, "the fit window holds " + points(m) + ", fewer than the " +
                                             std::to_string(ncoef) + " coefficients of the " +
                                             std::to_string(lines) + " lines found" +
                                             (widths == 1   ? " and their width"
                                              : widths == 2 ? " and their two widths"
                                                            : ""));

  std::vector<double> coef(start.begin(), start.end());
  // The vector grows to make room for the fitted widths behind the pairs. Three lines with two
  // fitted widths give 8 coefficients: pairs at 0 to 5, the Gaussian width at 6 and the Lorentzian
  // at 7.
  coef.resize(static_cast<std::size_t>(ncoef));
  {
    long at = 2 * lines;
    if (fitWidth && use.gaussian) coef[at++] = p.linewidth;
    if (fitWidth && use.lorentz) coef[at++] = p.lorentzWidth;
  }
  const LineShape shape = settings.shape;
  // With the widths fitted they are the last coefficients (Gaussian, then Lorentzian); a width
  // that is not positive has no model (NaN makes the solver reject the step).
  const auto withWidths = [p, use, widths](const double* c, int n) {
    LineShapeParameters q = p;
    int at = n - widths;
    if (widths > 0 && use.gaussian) q.linewidth = c[at++];
    if (widths > 0 && use.lorentz) q.lorentzWidth = c[at++];
    return q;
  };
  const auto usable = [use](const LineShapeParameters& q) {
    return (!use.gaussian || q.linewidth > 0.0) && (!use.lorentz || q.lorentzWidth > 0.0);
  };
  // Only the first n - widths coefficients are pairs, so the trailing widths must be left out of
  // the count passed to lineModel, or they would be read as another line.
  const FitModelFunction model = [shape, p, widths, withWidths, usable](double x, const double* c,
                                                                        int n) {
    if (widths == 0) return lineModel(shape, x, c, n, p);
    const LineShapeParameters q = withWidths(c, n);
    return usable(q) ? lineModel(shape, x, c, n - widths, q) : NAN;
  };

  LineFit out;
  out.lines.resize(static_cast<std::size_t>(m));
  double mse = 0.0;
  if (settings.maxIters > 0) {
    const FitJacobianFunction jac = [shape, p, widths, use, withWidths](double x, const double* c,
                                                                        int n, double* d) {
      if (widths == 0) return lineModelDerivatives(shape, x, c, n, p, d);
      const LineShapeParameters q = withWidths(c, n);
      double byGauss = 0.0, byLorentz = 0.0;
      lineModelDerivativesAndWidths(shape, x, c, n - widths, q, d, byGauss, byLorentz);
      int at = n - widths;
      // The widths' derivatives go in the same order as the widths in the coefficient vector,
      // Gaussian first.
      if (use.gaussian) d[at++] = byGauss;
      if (use.lorentz) d[at++] = byLorentz;
    };
    // A placeholder that either branch below replaces.
    Result<FitRun> run = FitRun{};
    // Above this many coefficients the many-line fitters take over; they are given the shape and
    // settings directly instead of the model and Jacobian closures. Both routes return the same
    // kind of run, so the code after them does not depend on the choice.
    if (ncoef > kManyLineCoefficients) {
      run = fitWidth ? fitManyLinesAndWidth(corrected, shape, p, coef, settings.maxIters, progress,
                                            stopRequested)
                     : fitManyLines(corrected, shape, p, coef, settings.maxIters, progress,
                                    stopRequested);
    } else {
      std::vector<double> x(static_cast<std::size_t>(m));
      for (long j = 0; j < m; ++j) x[j] = static_cast<double>(j);
      run = fitNonLinear(x, corrected, model, coef,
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
    // With no iteration allowed, the curve is drawn from the start values. mse stays 0 here and is
    // filled in by withStatistics.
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
  // Reads the widths back out of the final coefficients, or returns the settings' widths when none
  // were fitted. The error estimate needs them at the solution, so this comes first.
  const LineShapeParameters at = withWidths(coef.data(), static_cast<int>(ncoef));
  out.linewidth = at.linewidth;
  out.lorentzWidth = at.lorentzWidth;
  LineErrorEstimate errors = lineErrorEstimate(corrected, shape, at, fitWidth, coef);
  const std::vector<double>& sigma = errors.sigma;
  out.errorsNote = std::move(errors.note);
  out.centreErrors.resize(static_cast<std::size_t>(lines));
  out.amplitudeErrors.resize(static_cast<std::size_t>(lines));
  for (long k = 0; k < lines; ++k) {
    out.centreErrors[k] = sigma[2 * k];
    out.amplitudeErrors[k] = sigma[2 * k + 1];
  }
  {
    // The width errors follow the pairs in sigma. The index moves only when the Gaussian error is
    // read, so a shape with only the Lorentzian width finds its error at the first place.
    long k = 2 * lines;
    out.linewidthError = fitWidth && use.gaussian ? sigma[k++] : 0.0;
    out.lorentzWidthError = fitWidth && use.lorentz ? sigma[k++] : 0.0;
  }
  out.mse = mse;
  return withStatistics(y, corrected, std::move(out), settings.maxIters == 0);
}

// Returns one sentence per problem, and an empty list when none applies. It judges a finished fit
// and does not change it.
std::vector<std::string> lineFitProblems(const LineFit& fit, long points, double spacing) {
  std::vector<std::string> problems;
  long outside = 0;
  long first = -1;
  for (std::size_t k = 0; k < fit.centres.size(); ++k) {
    const double c = fit.centres[k];
    // Both end points count as inside: in a window of 100 points a centre at 99 passes and one at
    // 99.5 does not. A NaN centre fails both comparisons and counts as outside.
    if (c >= 0.0 && c <= static_cast<double>(points - 1)) continue;
    if (first < 0) first = static_cast<long>(k);
    ++outside;
  }
  if (outside > 0)
    problems.push_back(std::to_string(outside) + (outside == 1 ? " line" : " lines") +
                       " left the window (line " + std::to_string(first + 1) + " at point " +
                       std::to_string(fit.centres[static_cast<std::size_t>(first)]) + " of 0 to " +
                       std::to_string(points - 1) + ")");
  // The absolute value is needed because x may run downwards: 200 points at -0.05 MHz span 10 MHz.
  const double windowMhz = static_cast<double>(points) * std::fabs(spacing);
  const auto wide = [&](const char* what, double w) {
    char text[200];
    std::snprintf(text, sizeof text, "the %s width ran to %.6g MHz, past the window's %.6g MHz",
                  what, w, windowMhz);
    problems.push_back(text);
  };
  // With per-line widths the single fields hold only the first line's values, so the lists are
  // searched for the widest; with shared widths the lists are empty and the single values stand.
  double widest = fit.linewidth, widestLorentz = fit.lorentzWidth;
  for (double w : fit.gaussianWidths) widest = std::max(widest, w);
  for (double w : fit.lorentzWidths) widestLorentz = std::max(widestLorentz, w);
  if (fit.widthFitted && widest > windowMhz) wide("line", widest);
  if (fit.widthFitted && widestLorentz > windowMhz) wide("Lorentzian", widestLorentz);
  // Held values have no error to give; a fit that varied nothing has none at all.
  bool anyError = false, anyFree = fit.held.empty() || fit.widthFitted;
  for (std::size_t k = 0; k < fit.centres.size(); ++k) {
    // An unsteered fit leaves held empty, so a default entry stands in and the index stays in
    // range.
    const LineHold h = k < fit.held.size() ? fit.held[k] : LineHold{};
    if (!h.centre) anyError = anyError || std::isfinite(fit.centreErrors[k]);
    if (!h.amplitude) anyError = anyError || std::isfinite(fit.amplitudeErrors[k]);
    anyFree = anyFree || !h.centre || !h.amplitude;
  }
  // When nothing was free to vary, missing errors are expected, so the message below is
  // suppressed.
  anyError = anyError || !anyFree;
  // A fit of many lines (hundreds fitted to a crowded or noisy window) stays a fit without
  // errors: its errorsNote says why they are missing.
  const bool few = 2 * static_cast<long>(fit.centres.size()) <= kManyLineCoefficients;
  if (!fit.centres.empty() && !anyError && few)
    problems.push_back("the covariance could not be formed" +
                       (fit.errorsNote.empty() ? std::string() : " (" + fit.errorsNote + ")"));
  return problems;
}

}  // namespace mw
