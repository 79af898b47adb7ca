/*
 * Fits spectral lines when some values are held or each line has its own widths. All values, free
 * and held, lie in one full vector described by Layout, and freeAt maps the fitter's short vector
 * onto it. fitSteeredLines builds that layout, runs fitNonLinear with closures that scatter the
 * free values into a copy and call evaluate, then writes the result back into the full vector.
 * freeErrors and the final readout both work from that vector, so the write-back has to come
 * before them.
 */
#include "core/fit/held_line_fit.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/fit/banded_cholesky.h"

namespace mw {

namespace {

// Where each value of the fit sits. The full vector holds per line its centre (points) and
// amplitude, with per-line widths then its Gaussian and Lorentzian width (MHz, those the shape
// has); after the lines, without per-line widths, the shared widths. The free values are the
// entries the fitter varies; the others keep their start.
struct Layout {
  LineShape shape = LineShape::Gaussian;
  LineShapeParameters p;
  ShapeWidthUse use;
  long lines = 0;
  bool perLine = false;
  long stride = 2;    // entries per line
  long sharedAt = 0;  // the first shared width (without per-line widths)
  std::vector<double> full;
  std::vector<long> freeAt;  // the full index of each free value

  // Offsets within one line's entries, after centre (0) and amplitude (1). A shape with both
  // widths has the Gaussian at 2 and the Lorentzian at 3; a shape with only the Lorentzian has it
  // at 2. They are meaningful only for a width the shape uses.
  int gaussianAt() const { return 2; }
  int lorentzAt() const { return use.gaussian ? 3 : 2; }
  // A width the shape does not use is ignored. A NaN width compares false and so counts as not
  // usable.
  bool usable(const LineShapeParameters& q) const {
    return (!use.gaussian || q.linewidth > 0.0) && (!use.lorentz || q.lorentzWidth > 0.0);
  }
};

// The model at window point x for the values f (a full vector); with d, its derivatives by
// every full entry. NaN where a width is not positive (the fitter rejects such a step).
double evaluate(const Layout& l, const double* f, double x, double* d) {
  // With shared widths the stride is 2, so the front of f is already the packed list of centre and
  // amplitude pairs that lineModel takes, and the widths follow it at sharedAt.
  if (!l.perLine) {
    LineShapeParameters q = l.p;
    long at = l.sharedAt;
    if (l.use.gaussian) q.linewidth = f[at++];
    if (l.use.lorentz) q.lorentzWidth = f[at++];
    if (!l.usable(q)) return NAN;
    const int pairs = static_cast<int>(2 * l.lines);
    if (d) {
      double byGauss = 0.0, byLorentz = 0.0;
      lineModelDerivativesAndWidths(l.shape, x, f, pairs, q, d, byGauss, byLorentz);
      // The index is rewound because reading the widths above moved it past them; the derivatives
      // go to the same places the widths came from.
      at = l.sharedAt;
      if (l.use.gaussian) d[at++] = byGauss;
      if (l.use.lorentz) d[at++] = byLorentz;
    }
    return lineModel(l.shape, x, f, pairs, q);
  }
  double sum = 0.0;
  for (long k = 0; k < l.lines; ++k) {
    const double* v = f + k * l.stride;
    LineShapeParameters q = l.p;
    if (l.use.gaussian) q.linewidth = v[l.gaussianAt()];
    if (l.use.lorentz) q.lorentzWidth = v[l.lorentzAt()];
    // One line without a usable width voids the whole sum, since the model at this point has no
    // value then.
    if (!l.usable(q)) return NAN;
    const LineProfile lp = lineProfile(l.shape, v[0] - x, q);
    sum += v[1] * lp.value;
    if (!d) continue;
    double* dk = d + k * l.stride;
    // The profile is taken at centre minus x, so its slope is the derivative by the centre with no
    // change of sign. Centre and widths act through the profile and carry the amplitude as a
    // factor; the derivative by the amplitude is the bare profile.
    dk[0] = v[1] * lp.slope;
    dk[1] = lp.value;
    if (l.use.gaussian) dk[l.gaussianAt()] = v[1] * lp.widthSlope;
    if (l.use.lorentz) dk[l.lorentzAt()] = v[1] * lp.lorentzSlope;
  }
  return sum;
}

// Standard errors of the free values at the result, as lineStandardErrors gives them:
// sqrt(diag((J^T J)^-1) SSR / (m - n)); NaN for a value no point depends on, and for all when
// m <= n or J^T J is singular (note says why).
std::vector<double> freeErrors(const Layout& l, std::span<const double> d, double ssr,
                               std::string& note) {
  // d supplies only the number of points; the derivatives come from the model at l.full, which
  // must already hold the final values.
  const long n = static_cast<long>(l.freeAt.size());
  const long m = static_cast<long>(d.size());
  std::vector<double> sigma(static_cast<std::size_t>(n), NAN);
  if (n == 0) return sigma;
  if (m <= n) {
    note = "no errors: the window's " + std::to_string(m) +
           " points leave no degree of freedom beside the " + std::to_string(n) + " free values";
    return sigma;
  }
  // A first column of 0 for each row stores the full lower triangle, because any two free values
  // may overlap.
  ProfileMatrix a;
  a.shape(std::vector<int>(static_cast<std::size_t>(n), 0));
  std::vector<double> full(l.full.size()), row(static_cast<std::size_t>(n));
  // J^T J is summed one window point at a time, so the Jacobian itself is never stored. full takes
  // the derivatives by all entries, and row picks out those of the free values.
  for (long j = 0; j < m; ++j) {
    evaluate(l, l.full.data(), static_cast<double>(j), full.data());
    for (long i = 0; i < n; ++i) row[i] = full[l.freeAt[i]];
    for (long i = 0; i < n; ++i)
      for (long c = 0; c <= i; ++c)
        a.at(static_cast<int>(i), static_cast<int>(c)) += row[i] * row[c];
  }
  for (double v : a.values)
    if (!std::isfinite(v)) {
      note = "no errors: the model's derivatives are not finite at the result";
      return sigma;
    }
  // A value no point depends on (its line outside the window) is set apart.
  std::vector<bool> unconstrained(static_cast<std::size_t>(n), false);
  // A zero diagonal is a sum of squares that vanished, so the value has no effect on the fit. Its
  // row and column become those of the identity, which lets the factorisation pass the pivot and
  // leaves the other values' errors unchanged; its own error stays NaN.
  for (int i = 0; i < n; ++i) {
    if (a.at(i, i) > 0.0) continue;
    unconstrained[i] = true;
    for (int c = 0; c < i; ++c) a.at(i, c) = 0.0;
    for (int r = i + 1; r < n; ++r) a.at(r, i) = 0.0;
    a.at(i, i) = 1.0;
  }
  if (!factorProfileCholesky(a)) {
    note = "no errors: the covariance is singular (lines that coincide or have no amplitude)";
    return sigma;
  }
  const std::vector<double> diag = inverseDiagonal(a);
  const double variance = ssr / static_cast<double>(m - n);
  for (long i = 0; i < n; ++i)
    if (!unconstrained[i] && diag[i] >= 0.0) sigma[i] = std::sqrt(diag[i] * variance);
  return sigma;
}

}  // namespace

// A held width alone does not count: width holds are read only when each line has its own widths,
// and that case has already returned true.
bool steered(const LineFitSettings& settings) {
  if (settings.perLineWidth) return true;
  for (const LineHold& h : settings.hold)
    if (h.centre || h.amplitude) return true;
  return false;
}

Result<LineFit> fitSteeredLines(std::span<const double> corrected, std::span<const double> start,
                                const LineFitSettings& settings, const FitProgress& progress,
                                const FitStopRequested& stopRequested) {
  Layout l;
  l.shape = settings.shape;
  l.p = settings.lines;
  l.use = widthUse(settings.shape);
  l.lines = static_cast<long>(start.size() / 2);
  l.perLine = settings.perLineWidth;
  const auto lines = static_cast<std::size_t>(l.lines);
  // An empty hold list means that nothing is held; a list that is given must cover each line.
  if (!settings.hold.empty() && settings.hold.size() != lines)
    return fail(ErrorKind::BadArgument, "the held values are not given for every line");
  const auto widthList = [&](const std::vector<double>& w) {
    return w.empty() || w.size() == lines;
  };
  if (l.perLine && (!widthList(settings.gaussianWidths) || !widthList(settings.lorentzWidths)))
    return fail(ErrorKind::BadArgument, "the per-line widths are not given for every line");
  // Three lines of a shape with two widths take 3 * 4 = 12 entries with per-line widths, and 3 * 2
  // + 2 = 8 with shared ones, where the shared widths start at entry 6.
  l.stride = l.perLine ? 2 + l.use.count() : 2;
  l.sharedAt = l.lines * l.stride;
  l.full.assign(static_cast<std::size_t>(l.sharedAt + (l.perLine ? 0 : l.use.count())), 0.0);
  const LineHold none;
  const auto holdOf = [&](long k) -> const LineHold& {
    return settings.hold.empty() ? none : settings.hold[static_cast<std::size_t>(k)];
  };
  // A missing, zero, negative or NaN start width falls back to the shared one. An infinite width
  // passes the comparison, which is why the callers test for finiteness.
  const auto startWidth = [&](const std::vector<double>& w, long k, double shared) {
    const double v = w.empty() ? 0.0 : w[static_cast<std::size_t>(k)];
    return v > 0.0 ? v : shared;
  };
  const bool fitWidth = settings.fitWidth;
  for (long k = 0; k < l.lines; ++k) {
    double* v = l.full.data() + k * l.stride;
    const LineHold& h = holdOf(k);
    v[0] = start[2 * k];
    v[1] = start[2 * k + 1];
    // Indices are added in ascending order, and this order is the order of the fitter's
    // coefficients. For two lines with one shared width being fitted and the first centre held,
    // freeAt is 1, 2, 3, 4.
    if (!h.centre) l.freeAt.push_back(k * l.stride);
    if (!h.amplitude) l.freeAt.push_back(k * l.stride + 1);
    if (!l.perLine) continue;
    if (l.use.gaussian) {
      v[l.gaussianAt()] = startWidth(settings.gaussianWidths, k, l.p.linewidth);
      if (!std::isfinite(v[l.gaussianAt()]))
        return fail(ErrorKind::BadArgument, "a line's width to start from is not finite");
      if (fitWidth && !h.gaussianWidth) l.freeAt.push_back(k * l.stride + l.gaussianAt());
    }
    if (l.use.lorentz) {
      v[l.lorentzAt()] = startWidth(settings.lorentzWidths, k, l.p.lorentzWidth);
      if (!std::isfinite(v[l.lorentzAt()]))
        return fail(ErrorKind::BadArgument,
                    "a line's Lorentzian width to start from is not finite");
      if (fitWidth && !h.lorentzWidth) l.freeAt.push_back(k * l.stride + l.lorentzAt());
    }
  }
  if (!l.perLine) {
    long at = l.sharedAt;
    if (l.use.gaussian) {
      if (fitWidth) l.freeAt.push_back(at);
      l.full[at++] = l.p.linewidth;
    }
    if (l.use.lorentz) {
      if (fitWidth) l.freeAt.push_back(at);
      l.full[at++] = l.p.lorentzWidth;
    }
  }
  const long n = static_cast<long>(l.freeAt.size());
  const long m = static_cast<long>(corrected.size());
  if (n > kSteeredCoefficients)
    return fail(ErrorKind::BadCoefCount,
                "a fit with held values or per-line widths varies at most " +
                    std::to_string(kSteeredCoefficients) + " values at once, and this one has " +
                    std::to_string(n) + ": narrow the window or use a shared width");
  // As many points as free values are enough to fit, but freeErrors then has no degree of freedom
  // left and gives no errors.
  if (m < n)
    return fail(ErrorKind::TooFewPoints, "the fit window holds " + std::to_string(m) +
                                             " points, fewer than the " + std::to_string(n) +
                                             " free values of the " + std::to_string(l.lines) +
                                             " lines");

  // The fitter's values go into a copy of the full vector at their places.
  std::vector<double> values = l.full;
  // Scratch space for the derivatives by all entries, kept outside the closure so that it is not
  // allocated for each point. The closures share it and values, so they cannot be called
  // concurrently.
  std::vector<double> derivatives(l.full.size());
  const auto place = [&l, &values](const double* c) {
    for (std::size_t i = 0; i < l.freeAt.size(); ++i) values[l.freeAt[i]] = c[i];
  };
  const FitModelFunction model = [&](double x, const double* c, int) {
    place(c);
    return evaluate(l, values.data(), x, nullptr);
  };
  const FitJacobianFunction jacobian = [&](double x, const double* c, int, double* d) {
    place(c);
    evaluate(l, values.data(), x, derivatives.data());
    for (std::size_t i = 0; i < l.freeAt.size(); ++i) d[i] = derivatives[l.freeAt[i]];
  };

  LineFit out;
  out.lines.resize(static_cast<std::size_t>(m));
  if (n > 0 && settings.maxIters > 0) {
    std::vector<double> x(static_cast<std::size_t>(m)), free(static_cast<std::size_t>(n));
    for (long j = 0; j < m; ++j) x[j] = static_cast<double>(j);
    for (long i = 0; i < n; ++i) free[i] = l.full[l.freeAt[i]];
    Result<FitRun> run = fitNonLinear(x, corrected, model, free,
                                      {.maxIterations = settings.maxIters,
                                       .jacobian = jacobian,
                                       .progress = progress,
                                       .stopRequested = stopRequested});
    if (!run) return Failed(run.error());
    // A stopped run is reported as cancelled only, not as having reached the iteration limit as
    // well.
    out.cancelled = run->stopped;
    out.iterationLimitReached = !run->converged && !run->stopped;
    for (long i = 0; i < n; ++i) l.full[l.freeAt[i]] = run->coef[i];
    out.lines = std::move(run->fit);
    out.mse = run->mse;
  } else {
    // Nothing to vary (everything held), or no iteration asked for: the start values stand.
    for (long j = 0; j < m; ++j)
      out.lines[j] = evaluate(l, l.full.data(), static_cast<double>(j), nullptr);
    // Holding everything is not an iteration limit; the flag is set here only when no iteration
    // was allowed.
    out.iterationLimitReached = settings.maxIters == 0;
  }
  double ssr = 0.0;
  for (long j = 0; j < m; ++j) ssr += (out.lines[j] - corrected[j]) * (out.lines[j] - corrected[j]);
  // When no fit ran, the mean square has to be formed here. The division needs m above 0, which
  // fitLinesFrom has checked.
  if (n == 0 || settings.maxIters == 0) out.mse = ssr / static_cast<double>(m);

  std::string note;
  const std::vector<double> sigma = freeErrors(l, corrected, ssr, note);
  std::vector<double> errors(l.full.size(), 0.0);  // held values: 0
  for (long i = 0; i < n; ++i) errors[l.freeAt[i]] = sigma[i];
  out.errorsNote = note;
  out.held.resize(lines);
  out.perLineWidth = l.perLine;
  out.widthFitted = fitWidth;
  for (long k = 0; k < l.lines; ++k) {
    const double* v = l.full.data() + k * l.stride;
    const double* e = errors.data() + k * l.stride;
    out.held[k] = holdOf(k);
    out.centres.push_back(v[0]);
    out.amplitudes.push_back(v[1]);
    out.centreErrors.push_back(e[0]);
    out.amplitudeErrors.push_back(e[1]);
    if (!l.perLine) continue;
    // A width the shape does not use is reported as the setting gave it, with error 0, so the
    // lists keep one entry per line.
    out.gaussianWidths.push_back(l.use.gaussian ? v[l.gaussianAt()] : l.p.linewidth);
    out.gaussianWidthErrors.push_back(l.use.gaussian ? e[l.gaussianAt()] : 0.0);
    out.lorentzWidths.push_back(l.use.lorentz ? v[l.lorentzAt()] : l.p.lorentzWidth);
    out.lorentzWidthErrors.push_back(l.use.lorentz ? e[l.lorentzAt()] : 0.0);
  }
  // The single width fields take the first line's values here; the caller has made sure that there
  // is at least one line.
  if (l.perLine) {
    out.linewidth = out.gaussianWidths.front();
    out.lorentzWidth = out.lorentzWidths.front();
    out.linewidthError = out.gaussianWidthErrors.front();
    out.lorentzWidthError = out.lorentzWidthErrors.front();
  } else {
    // The shape must be tested before indexing: when the last width is not used, at is one past
    // the end of the vector.
    long at = l.sharedAt;
    out.linewidth = l.use.gaussian ? l.full[at] : l.p.linewidth;
    out.linewidthError = l.use.gaussian && fitWidth ? errors[at] : 0.0;
    if (l.use.gaussian) ++at;
    out.lorentzWidth = l.use.lorentz ? l.full[at] : l.p.lorentzWidth;
    out.lorentzWidthError = l.use.lorentz && fitWidth ? errors[at] : 0.0;
  }
  return out;
}

}  // namespace mw
