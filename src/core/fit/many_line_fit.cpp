#include "core/fit/many_line_fit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

#include "core/fit/banded_cholesky.h"

namespace mw {

namespace {

// Convergence as in fitNonLinear: relative step below kXtol, or scaled gradient below kGtol.
constexpr double kXtol = 1e-10;
constexpr double kGtol = 1e-13;
// Damping beyond which a step is too small to change anything: the cost cannot be reduced
// further, which counts as converged (rounding level).
constexpr double kMaxDamping = 1e16;
// Lines between two polls of the stop request. A line touches up to 2 * reach + 1 points with
// one exponential per shift each, so this is a few hundred microseconds of work at most for
// the usual widths.
constexpr int kPollLines = 32;

// The model and Jacobian at one coefficient vector, line by line: line k reaches the points
// first[k] .. first[k] + count[k] - 1 and its two Jacobian columns over them start at at[k]
// in value (d model / d amplitude) and slope (d model / d centre).
struct Sweep {
  std::vector<double> coef;
  std::vector<long> first, count, at;
  std::vector<double> value, slope;
  std::vector<double> model;  // at every window point
  // d model / d width at every point, one column per free width (Gaussian first), m each.
  std::vector<double> widthColumns;
  LineShapeParameters p;  // with the widths of coef when the widths are fitted
  double cost = 0.0;      // sum of squared residuals; infinity where the model breaks down
};

struct Problem {
  std::span<const double> d;
  LineShape shape;
  LineShapeParameters p;
  int lines;
  bool fitWidth;  // the coefficients after the pairs are the shape's shared widths, MHz
  const FitStopRequested* stopRequested;  // null: never polled
  ShapeWidthUse use = widthUse(shape);
  int widths() const { return fitWidth ? use.count() : 0; }
  bool stopped = false;

  bool stopNow() {
    if (!stopped && stopRequested && (*stopRequested)()) stopped = true;
    return stopped;
  }
};

// Fills s for coef. False when a stop was requested (s is then incomplete).
bool sweep(Problem& pb, const std::vector<double>& coef, Sweep& s) {
  const long m = static_cast<long>(pb.d.size());
  s.coef = coef;
  s.first.resize(pb.lines);
  s.count.resize(pb.lines);
  s.at.resize(pb.lines);
  s.p = pb.p;
  bool finite = true;
  if (pb.fitWidth) {
    int at = 2 * pb.lines;
    if (pb.use.gaussian) s.p.linewidth = coef[at++];
    if (pb.use.lorentz) s.p.lorentzWidth = coef[at++];
    // A width that is not positive has no model: such a step is rejected.
    finite = (!pb.use.gaussian || (s.p.linewidth > 0.0 && std::isfinite(s.p.linewidth))) &&
             (!pb.use.lorentz || (s.p.lorentzWidth > 0.0 && std::isfinite(s.p.lorentzWidth))) &&
             std::isfinite(manyLineReachInPoints(pb.shape, s.p));
    if (!finite) s.p = pb.p;  // only so the reaches below stay defined
  }
  const double reach = manyLineReachInPoints(pb.shape, s.p);
  long total = 0;
  for (int k = 0; k < pb.lines; ++k) {
    const double c = coef[2 * k];
    finite = finite && std::isfinite(c) && std::isfinite(coef[2 * k + 1]);
    // Points j with |c - j| <= reach, clamped to the window (in doubles first: c may be huge).
    const double lo = std::max(0.0, std::ceil(c - reach));
    const double hi = std::min(static_cast<double>(m - 1), std::floor(c + reach));
    s.first[k] = lo <= hi ? static_cast<long>(lo) : 0;
    s.count[k] = lo <= hi ? static_cast<long>(hi) - static_cast<long>(lo) + 1 : 0;
    s.at[k] = total;
    total += s.count[k];
  }
  s.value.resize(static_cast<std::size_t>(total));
  s.slope.resize(static_cast<std::size_t>(total));
  s.model.assign(static_cast<std::size_t>(m), 0.0);
  s.widthColumns.assign(static_cast<std::size_t>(pb.widths() * m), 0.0);
  if (!finite) {
    s.cost = INFINITY;
    return true;
  }
  // Line by line in coefficient order, so each point sums its lines in the order lineModel does.
  for (int k = 0; k < pb.lines; ++k) {
    if (k % kPollLines == 0 && pb.stopNow()) return false;
    const double c = coef[2 * k];
    const double a = coef[2 * k + 1];
    double* value = s.value.data() + s.at[k];
    double* slope = s.slope.data() + s.at[k];
    for (long i = 0; i < s.count[k]; ++i) {
      const long j = s.first[k] + i;
      const LineProfile lp = lineProfile(pb.shape, c - static_cast<double>(j), s.p);
      value[i] = lp.value;
      slope[i] = a * lp.slope;
      s.model[j] += a * lp.value;
      if (pb.fitWidth) {
        double* column = s.widthColumns.data() + j;
        if (pb.use.gaussian) {
          *column += a * lp.widthSlope;
          column += m;
        }
        if (pb.use.lorentz) *column += a * lp.lorentzSlope;
      }
    }
  }
  double cost = 0.0;
  for (long j = 0; j < m; ++j) {
    const double r = s.model[j] - pb.d[j];
    cost += r * r;
  }
  s.cost = std::isfinite(cost) ? cost : INFINITY;
  return true;
}

// J^T J (lower profile) and the gradient half J^T r. The lines are taken in order of the first
// point they reach, so that each line's partners (the lines whose reaches overlap its own) are
// its nearest predecessors in that order, however far a line wandered from where it started:
// row lengths then follow the lines near each point, and a crowded stretch costs only there.
// Coefficient row 2q is the centre and 2q + 1 the amplitude of line order[q]; fitted widths
// are the last rows, which reach every column (they change every line).
struct Normal {
  ProfileMatrix matrix;
  std::vector<double> gradient;   // by coefficient, in the caller's order
  std::vector<int> order;         // lines by first point reached; lines reaching none last
  std::vector<int> firstPartner;  // per position: the first position whose reach overlaps
  std::vector<int> rowStart;
};

bool overlap(const Sweep& s, int k, int l) {
  return s.count[k] > 0 && s.count[l] > 0 && s.first[k] < s.first[l] + s.count[l] &&
         s.first[l] < s.first[k] + s.count[k];
}

// The coefficient (in the caller's order) at row i of the normal matrix.
long coefficientAt(const Normal& ne, long i) {
  return i < 2L * static_cast<long>(ne.order.size()) ? 2L * ne.order[i / 2] + i % 2 : i;
}

// Fills the normal equations at s. False when a stop was requested.
bool assemble(Problem& pb, const Sweep& s, Normal& ne) {
  const int lines = pb.lines;
  const int widths = pb.widths();
  const int n = 2 * lines + widths;
  const long m = static_cast<long>(pb.d.size());
  ne.order.resize(lines);
  for (int k = 0; k < lines; ++k) ne.order[k] = k;
  auto key = [&s](int k) { return s.count[k] > 0 ? s.first[k] : LONG_MAX; };
  std::stable_sort(ne.order.begin(), ne.order.end(), [&](int a, int b) { return key(a) < key(b); });
  // In that order every earlier line starts no later, so it overlaps line q exactly when it
  // ends after q's first point; the earliest such line only moves forward with q.
  ne.firstPartner.resize(lines);
  int partner = 0;
  for (int q = 0; q < lines; ++q) {
    const int l = ne.order[q];
    if (s.count[l] == 0) {
      ne.firstPartner[q] = q;
      continue;
    }
    while (partner < q && s.first[ne.order[partner]] + s.count[ne.order[partner]] <= s.first[l])
      ++partner;
    ne.firstPartner[q] = partner;
  }
  ne.rowStart.resize(n);
  for (int q = 0; q < lines; ++q)
    ne.rowStart[2 * q] = ne.rowStart[2 * q + 1] = 2 * ne.firstPartner[q];
  for (int r = 2 * lines; r < n; ++r) ne.rowStart[r] = 0;
  ne.matrix.shape(ne.rowStart);
  ne.gradient.assign(static_cast<std::size_t>(n), 0.0);
  ProfileMatrix& a = ne.matrix;

  for (int q = 0; q < lines; ++q) {
    if (q % kPollLines == 0 && pb.stopNow()) return false;
    const int l = ne.order[q];
    const double* vl = s.value.data() + s.at[l];
    const double* sl = s.slope.data() + s.at[l];
    double gc = 0.0, ga = 0.0;
    for (long i = 0; i < s.count[l]; ++i) {
      const double r = s.model[s.first[l] + i] - pb.d[s.first[l] + i];
      gc += sl[i] * r;
      ga += vl[i] * r;
    }
    ne.gradient[2 * l] = gc;
    ne.gradient[2 * l + 1] = ga;
    for (int r = 0; r < widths; ++r) {  // each width row against this line's two columns
      const double* wl = s.widthColumns.data() + r * m + s.first[l];
      double ws = 0.0, wv = 0.0;
      for (long i = 0; i < s.count[l]; ++i) {
        ws += wl[i] * sl[i];
        wv += wl[i] * vl[i];
      }
      a.at(2 * lines + r, 2 * q) = ws;
      a.at(2 * lines + r, 2 * q + 1) = wv;
    }
    for (int p = ne.firstPartner[q]; p <= q; ++p) {
      const int k = ne.order[p];
      if (!overlap(s, k, l)) continue;
      const long lo = std::max(s.first[k], s.first[l]);
      const long hi = std::min(s.first[k] + s.count[k], s.first[l] + s.count[l]);
      const double* vk = s.value.data() + s.at[k] + (lo - s.first[k]);
      const double* sk = s.slope.data() + s.at[k] + (lo - s.first[k]);
      const double* vl0 = vl + (lo - s.first[l]);
      const double* sl0 = sl + (lo - s.first[l]);
      double ss = 0.0, sv = 0.0, vs = 0.0, vv = 0.0;  // (row l, column k): slope/value pairs
      for (long i = 0; i < hi - lo; ++i) {
        ss += sl0[i] * sk[i];
        sv += sl0[i] * vk[i];
        vs += vl0[i] * sk[i];
        vv += vl0[i] * vk[i];
      }
      a.at(2 * q, 2 * p) = ss;
      a.at(2 * q + 1, 2 * p) = vs;
      a.at(2 * q + 1, 2 * p + 1) = vv;
      if (p < q) a.at(2 * q, 2 * p + 1) = sv;  // for p == q this is the upper triangle
    }
  }
  for (int r = 0; r < widths; ++r) {
    const double* wr = s.widthColumns.data() + r * m;
    for (int c = 0; c <= r; ++c) {
      const double* wc = s.widthColumns.data() + c * m;
      double ww = 0.0;
      for (long j = 0; j < m; ++j) ww += wr[j] * wc[j];
      a.at(2 * lines + r, 2 * lines + c) = ww;
    }
    double gw = 0.0;
    for (long j = 0; j < m; ++j) gw += wr[j] * (s.model[j] - pb.d[j]);
    ne.gradient[2 * lines + r] = gw;
  }
  return true;
}

bool allFinite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

}  // namespace

namespace {

Result<FitRun> fit(std::span<const double> d, LineShape shape, const LineShapeParameters& p,
                   bool fitWidth, std::span<const double> initial, int maxIters,
                   const FitProgress& progress, const FitStopRequested& stopRequested) {
  const long m = static_cast<long>(d.size());
  const long n = static_cast<long>(initial.size());
  const long widths = fitWidth ? widthUse(shape).count() : 0;
  const long pairs = n - widths;
  if (pairs < 2 || pairs % 2 != 0)
    return fail(ErrorKind::BadCoefCount, "the coefficients must be (centre, amplitude) pairs");
  for (long k = pairs; k < n; ++k)
    if (!(initial[k] > 0.0))
      return fail(ErrorKind::BadArgument, "the line width to start from is not positive");
  if (m < n) return fail(ErrorKind::TooFewPoints, "fewer points than coefficients to fit");
  if (n > (1L << 28)) return fail(ErrorKind::BadCoefCount, "too many lines to fit at once");
  if (maxIters < 1) return fail(ErrorKind::BadArgument, "the iteration limit is below 1");
  const ShapeWidthUse use = widthUse(shape);
  if ((use.gaussian && (!(p.linewidth > 0.0) || !std::isfinite(p.linewidth))) ||
      (use.lorentz && (!(p.lorentzWidth > 0.0) || !std::isfinite(p.lorentzWidth))) ||
      p.spacing == 0.0 || !std::isfinite(p.spacing))
    return fail(ErrorKind::BadArgument, "the line width or the point spacing is not usable");
  if (!std::all_of(d.begin(), d.end(), [](double v) { return std::isfinite(v); }) ||
      !std::all_of(initial.begin(), initial.end(), [](double v) { return std::isfinite(v); }))
    return fail(ErrorKind::BadArgument, "a point or an initial guess is not finite");

  Problem pb{
      d, shape, p, static_cast<int>(pairs / 2), fitWidth, stopRequested ? &stopRequested : nullptr};
  FitRun run;
  Sweep now, trial;
  auto finish = [&](Sweep& s, bool converged, bool stopped) -> Result<FitRun> {
    run.coef = std::move(s.coef);
    run.fit = std::move(s.model);
    run.mse = s.cost / static_cast<double>(m);
    run.converged = converged;
    run.stopped = stopped;
    return std::move(run);
  };

  if (!sweep(pb, std::vector<double>(initial.begin(), initial.end()), now)) {
    // Stopped before the model at the start values was complete: describe them all the same.
    const std::vector<double> start(initial.begin(), initial.end());
    pb.stopRequested = nullptr;
    sweep(pb, start, now);
    return finish(now, false, true);
  }
  if (!std::isfinite(now.cost))
    return fail(ErrorKind::NotFinite, "the model gave a value that is not a finite number");

  Normal ne;
  std::vector<double> scale2(static_cast<std::size_t>(n), 0.0);  // D^2, Marquardt's scaling
  std::vector<double> step(static_cast<std::size_t>(n)), next(static_cast<std::size_t>(n));
  std::vector<double> rhs(static_cast<std::size_t>(n));
  ProfileMatrix factor;
  double damping = 1e-3;
  double growth = 2.0;

  for (int iter = 0; iter < maxIters; ++iter) {
    if (!assemble(pb, now, ne)) return finish(now, false, true);
    if (!allFinite(ne.matrix.values) || !allFinite(ne.gradient))
      return fail(ErrorKind::NotFinite,
                  "the model's derivatives are not finite numbers at an accepted point");
    // Scaled gradient test, as GSL's: max |g_i| max(|c_i|, 1) <= gtol max(cost / 2, 1).
    double gmax = 0.0;
    for (long i = 0; i < n; ++i) {
      const long c = coefficientAt(ne, i);
      scale2[c] = std::max(scale2[c], ne.matrix.at(static_cast<int>(i), static_cast<int>(i)));
      gmax = std::max(gmax, std::fabs(ne.gradient[c]) * std::max(std::fabs(now.coef[c]), 1.0));
    }
    if (gmax <= kGtol * std::max(0.5 * now.cost, 1.0)) return finish(now, true, false);

    // Try steps, raising the damping after each rejected one, until the cost goes down.
    bool accepted = false;
    while (!accepted) {
      if (damping > kMaxDamping) return finish(now, true, false);  // no progress possible
      factor = ne.matrix;
      for (long i = 0; i < n; ++i) {
        const long c = coefficientAt(ne, i);
        factor.at(static_cast<int>(i), static_cast<int>(i)) +=
            damping * (scale2[c] > 0.0 ? scale2[c] : 1.0);
      }
      if (!factorProfileCholesky(factor)) {
        damping *= growth;
        growth *= 2.0;
        continue;
      }
      for (long i = 0; i < n; ++i) rhs[i] = -ne.gradient[coefficientAt(ne, i)];
      solveProfileCholesky(factor, rhs);
      for (long i = 0; i < n; ++i) step[coefficientAt(ne, i)] = rhs[i];
      double predicted = 0.0;  // cost decrease of the linear model: -g.step + damping step.D^2.step
      for (long i = 0; i < n; ++i) {
        next[i] = now.coef[i] + step[i];
        predicted += -ne.gradient[i] * step[i] +
                     damping * (scale2[i] > 0.0 ? scale2[i] : 1.0) * step[i] * step[i];
      }
      if (!sweep(pb, next, trial)) return finish(now, false, true);
      const double gain = now.cost - trial.cost;
      if (std::isfinite(trial.cost) && gain > 0.0 && predicted > 0.0) {
        const double rho = gain / predicted;
        const double t = 2.0 * rho - 1.0;
        damping *= std::max(1.0 / 3.0, 1.0 - t * t * t);
        growth = 2.0;
        accepted = true;
      } else {
        damping *= growth;
        growth *= 2.0;
      }
    }
    std::swap(now, trial);
    if (!allFinite(now.slope) || !allFinite(now.widthColumns))
      return fail(ErrorKind::NotFinite,
                  "the model's derivatives are not finite numbers at an accepted point");
    if (progress && !progress(iter + 1)) return finish(now, false, true);
    bool small = true;  // relative step test, as GSL's: |step_i| <= xtol (|c_i| + xtol)
    for (long i = 0; i < n && small; ++i)
      small = std::fabs(step[i]) <= kXtol * (std::fabs(now.coef[i]) + kXtol);
    if (small) return finish(now, true, false);
  }
  return finish(now, false, false);
}

}  // namespace

Result<FitRun> fitManyLines(std::span<const double> d, LineShape shape,
                            const LineShapeParameters& p, std::span<const double> initial,
                            int maxIters, const FitProgress& progress,
                            const FitStopRequested& stopRequested) {
  return fit(d, shape, p, false, initial, maxIters, progress, stopRequested);
}

Result<FitRun> fitManyLinesAndWidth(std::span<const double> d, LineShape shape,
                                    const LineShapeParameters& p, std::span<const double> initial,
                                    int maxIters, const FitProgress& progress,
                                    const FitStopRequested& stopRequested) {
  return fit(d, shape, p, true, initial, maxIters, progress, stopRequested);
}

namespace {

// Cholesky of the rows first .. last - 1 of a on their own (their profile must not reach
// before first) and the diagonal of the inverse of that block. False when it is singular.
bool blockInverseDiagonal(const ProfileMatrix& a, int first, int last, std::vector<double>& diag) {
  std::vector<int> starts;
  for (int i = first; i < last; ++i) starts.push_back(a.start[i] - first);
  ProfileMatrix block;
  block.shape(starts);
  for (int i = first; i < last; ++i)
    for (int j = a.start[i]; j <= i; ++j) block.at(i - first, j - first) = a.at(i, j);
  if (!factorProfileCholesky(block)) return false;
  diag = inverseDiagonal(block);
  return true;
}

}  // namespace

LineErrorEstimate lineErrorEstimate(std::span<const double> d, LineShape shape,
                                    const LineShapeParameters& p, bool fitWidth,
                                    std::span<const double> coef) {
  const long m = static_cast<long>(d.size());
  const long n = static_cast<long>(coef.size());
  LineErrorEstimate out;
  out.sigma.assign(static_cast<std::size_t>(n), NAN);
  const long pairs = n - (fitWidth ? widthUse(shape).count() : 0);
  if (pairs < 2 || pairs % 2 != 0) {
    out.note = "no line to give errors for";
    return out;
  }
  if (m <= n) {
    out.note = "no errors: the window's " + std::to_string(m) +
               " points leave no degree of freedom beside the " + std::to_string(n) +
               " coefficients";
    return out;
  }
  Problem pb{d, shape, p, static_cast<int>(pairs / 2), fitWidth, nullptr};
  Sweep s;
  Normal ne;
  sweep(pb, std::vector<double>(coef.begin(), coef.end()), s);
  if (!std::isfinite(s.cost) || !assemble(pb, s, ne) || !allFinite(ne.matrix.values)) {
    out.note = "no errors: the model or its derivatives are not finite at the result";
    return out;
  }
  // A coefficient no point depends on (a line outside the window) has no error to give: its
  // row is set apart so that it does not make the rest singular.
  ProfileMatrix& a = ne.matrix;
  std::vector<bool> unconstrained(static_cast<std::size_t>(n), false);
  for (int i = 0; i < n; ++i) {
    if (a.at(i, i) > 0.0) continue;
    unconstrained[i] = true;
    for (int j = a.start[i]; j < i; ++j) a.at(i, j) = 0.0;
    a.at(i, i) = 1.0;
  }
  const double variance = s.cost / static_cast<double>(m - n);  // residual variance
  const auto put = [&](int row, double inverse) {
    if (!unconstrained[row] && inverse >= 0.0)
      out.sigma[coefficientAt(ne, row)] = std::sqrt(inverse * variance);
  };
  const ProfileMatrix whole = a;
  if (factorProfileCholesky(a)) {
    const std::vector<double> diag = inverseDiagonal(a);
    for (int i = 0; i < n; ++i) put(i, diag[i]);
    return out;
  }
  // Singular as a whole: two lines that merged, a line of amplitude 0 and the like. Without
  // fitted widths the lines fall into bands that share no point (the rows of a band reach back
  // only within it), and each band's covariance is formed on its own: a singular band leaves
  // only its own lines without errors.
  if (fitWidth) {
    out.note =
        "no errors: the covariance is singular, and the fitted width ties every line to every "
        "other, so it cannot be formed band by band";
    return out;
  }
  const int lines = static_cast<int>(pairs / 2);
  std::vector<double> diag;
  int first = 0;
  long reachedEnd = -1;  // the last point reached by the lines of the band so far
  const auto close = [&](int last) {
    ++out.bands;
    if (blockInverseDiagonal(whole, 2 * first, 2 * last, diag)) {
      for (int i = 2 * first; i < 2 * last; ++i) put(i, diag[i - 2 * first]);
    } else {
      ++out.singularBands;
    }
  };
  for (int q = 0; q < lines; ++q) {
    const int l = ne.order[q];
    if (s.count[l] == 0) continue;  // lines reaching no point come last in the order
    if (q > first && s.first[l] > reachedEnd) {
      close(q);
      first = q;
    }
    reachedEnd = std::max(reachedEnd, s.first[l] + s.count[l] - 1);
  }
  close(lines);
  out.note = out.singularBands == out.bands
                 ? std::string(
                       "no errors: the covariance is singular (lines that coincide or "
                       "have no amplitude)")
                 : "errors band by band: " + std::to_string(out.singularBands) + " of " +
                       std::to_string(out.bands) +
                       " bands of overlapping lines have a singular covariance and their lines "
                       "no errors";
  return out;
}

std::vector<double> lineStandardErrors(std::span<const double> d, LineShape shape,
                                       const LineShapeParameters& p, bool fitWidth,
                                       std::span<const double> coef) {
  return lineErrorEstimate(d, shape, p, fitWidth, coef).sigma;
}

}  // namespace mw
