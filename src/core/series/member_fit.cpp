// The strongest peak near a prediction and the one-line fit over a linear baseline.
#include "core/series/member_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/analysis/analysis.h"

namespace mw {

namespace {

// Points with lo <= x <= hi as [first, last), for x rising or falling.
std::pair<std::size_t, std::size_t> pointsBetween(std::span<const double> x, double lo, double hi) {
  if (x.empty()) return {0, 0};
  if (x.back() >= x.front()) {
    const auto a = std::lower_bound(x.begin(), x.end(), lo);
    const auto b = std::upper_bound(a, x.end(), hi);
    return {static_cast<std::size_t>(a - x.begin()), static_cast<std::size_t>(b - x.begin())};
  }
  const auto a = std::partition_point(x.begin(), x.end(), [hi](double v) { return v > hi; });
  const auto b = std::partition_point(a, x.end(), [lo](double v) { return v >= lo; });
  return {static_cast<std::size_t>(a - x.begin()), static_cast<std::size_t>(b - x.begin())};
}

constexpr int kCoefficients = 5;  // centre (points), amplitude, width (MHz), b0, b1
constexpr std::size_t kMinFitPoints = 7;

// Inverts the symmetric 5 x 5 matrix a in place (Gauss-Jordan); false when singular.
bool invert(std::array<std::array<double, kCoefficients>, kCoefficients>& a) {
  constexpr int n = kCoefficients;
  std::array<std::array<double, 2 * n>, n> w{};
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) w[r][c] = a[r][c];
    w[r][n + r] = 1.0;
  }
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(w[r][c]) > std::fabs(w[p][c])) p = r;
    if (!(std::fabs(w[p][c]) > 0.0)) return false;
    std::swap(w[p], w[c]);
    const double d = w[c][c];
    for (double& v : w[c]) v /= d;
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = w[r][c];
      if (f == 0.0) continue;
      for (int j = 0; j < 2 * n; ++j) w[r][j] -= f * w[c][j];
    }
  }
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) a[r][c] = w[r][n + c];
  return true;
}

}  // namespace

std::optional<PeakNear> strongestPeakNear(const SeriesTrace& t, double lo, double hi,
                                          const PeakSearchSettings& settings) {
  const std::size_t n = std::min(t.x.size(), t.y.size());
  if (n < 3 || !(lo < hi)) return std::nullopt;
  auto [a, b] = pointsBetween(t.x.first(n), lo, hi);
  const std::size_t margin = static_cast<std::size_t>(std::max(settings.width, 3));
  a = a > margin ? a - margin : 0;
  b = std::min(n, b + margin);
  if (b <= a + 2) return std::nullopt;
  Peaks found;
  if (!detectPeaks(t.y.data() + a, static_cast<long>(b - a), settings.threshold, settings.width,
                   settings.valleys ? kPeakPolarityValleys : kPeakPolarityPeaks, found, 1))
    return std::nullopt;
  std::optional<PeakNear> best;
  for (long k = 0; k < found.count(); ++k) {
    const double p = std::clamp(found.positions[k], 0.0, static_cast<double>(b - a - 1)) +
                     static_cast<double>(a);
    const auto i0 = static_cast<std::size_t>(std::floor(p));
    const auto i1 = std::min(n - 1, i0 + 1);
    const double f = t.x[i0] + (p - std::floor(p)) * (t.x[i1] - t.x[i0]);
    if (!(lo < f && f < hi)) continue;
    const double amp = found.amplitudes[k];
    if (best && (settings.valleys ? amp >= best->amplitude : amp <= best->amplitude)) continue;
    const double dx = i1 > i0 ? t.x[i1] - t.x[i0] : (i0 > 0 ? t.x[i0] - t.x[i0 - 1] : 1.0);
    best = PeakNear{f, amp, found.secondDerivatives[k] / (dx * dx)};
  }
  return best;
}

Result<MemberFit> fitMemberLine(const SeriesTrace& t, double lo, double hi, LineShape shape,
                                double startCentre, double startAmplitude, double startWidth) {
  const std::size_t n = std::min(t.x.size(), t.y.size());
  const auto [a, b] = pointsBetween(t.x.first(n), lo, hi);
  if (b < a + kMinFitPoints)
    return fail(ErrorKind::TooFewPoints, "the range " + std::to_string(lo) + " ... " +
                                             std::to_string(hi) + " MHz holds " +
                                             std::to_string(b - a) + " points; a line fit needs 7");
  const std::size_t m = b - a;
  std::vector<double> xs(m), ys(m);
  for (std::size_t j = 0; j < m; ++j) {
    xs[j] = static_cast<double>(j);
    ys[j] = t.y[a + j];
    if (!std::isfinite(ys[j]))
      return fail(ErrorKind::NotFinite, "a value in the fitted range is not a finite number");
  }
  const double x0 = t.x[a];
  const double spacing = (t.x[b - 1] - t.x[a]) / static_cast<double>(m - 1);  // MHz per point
  if (!(std::fabs(spacing) > 0.0))
    return fail(ErrorKind::BadArgument, "the fitted range has no point spacing");
  LineShapeParameters base;
  base.smoothWidth = std::max(1, t.smoothWidth);
  base.spacing = std::fabs(spacing);
  const auto params = [base](double width) {
    LineShapeParameters p = base;
    p.linewidth = std::max(std::fabs(width), 1e-9);
    return p;
  };
  const auto model = [shape, params](double x, const double* c, int) {
    return c[3] + c[4] * x + c[1] * lineProfile(shape, c[0] - x, params(c[2])).value;
  };
  FitOptions options;
  options.maxIterations = 200;
  options.jacobian = [shape, params](double x, const double* c, int, double* d) {
    const LineProfile pr = lineProfile(shape, c[0] - x, params(c[2]));
    d[0] = c[1] * pr.slope;
    d[1] = pr.value;
    d[2] = c[1] * pr.widthSlope;
    d[3] = 1.0;
    d[4] = x;
  };
  // Start: the line's centre and height over a flat baseline at the range's edge level.
  const double edge = (ys.front() + ys.back()) / 2.0;
  const double startPoints = (startCentre - x0) / spacing;
  const double peakUnit = lineProfile(shape, 0.0, params(startWidth)).value;
  const double startAmp = peakUnit != 0.0 ? (startAmplitude - edge) / peakUnit : startAmplitude;
  const std::array<double, kCoefficients> start = {startPoints, startAmp, std::fabs(startWidth),
                                                   edge, 0.0};
  Result<FitRun> run = fitNonLinear(xs, ys, model, start, options);
  if (!run) return Failed(run.error());
  const std::vector<double>& c = run->coef;
  if (!(c[0] >= 0.0 && c[0] <= static_cast<double>(m - 1)) || !std::isfinite(c[1]))
    return fail(ErrorKind::BadArgument, "the fitted line left the range: no line there");
  // Standard errors: sqrt(diag((J^T J)^-1) SSR / (m - 5)) at the result.
  std::array<std::array<double, kCoefficients>, kCoefficients> jtj{};
  double ssr = 0.0;
  double d[kCoefficients];
  for (std::size_t j = 0; j < m; ++j) {
    options.jacobian(xs[j], c.data(), kCoefficients, d);
    for (int r = 0; r < kCoefficients; ++r)
      for (int q = 0; q < kCoefficients; ++q) jtj[r][q] += d[r] * d[q];
    const double res = ys[j] - run->fit[j];
    ssr += res * res;
  }
  double centreError = NAN;
  if (invert(jtj) && jtj[0][0] >= 0.0)
    centreError =
        std::sqrt(jtj[0][0] * ssr / static_cast<double>(m - kCoefficients)) * std::fabs(spacing);
  MemberFit out;
  out.centre = x0 + c[0] * spacing;
  out.centreError = centreError;
  out.amplitude = c[1];
  out.width = std::fabs(c[2]);
  out.offset = c[3];
  out.slope = c[4];
  out.lo = std::min(t.x[a], t.x[b - 1]);
  out.hi = std::max(t.x[a], t.x[b - 1]);
  out.converged = run->converged;
  return out;
}

Result<MemberFit> fitPeak(const SeriesTrace& t, const PeakNear& peak, LineShape shape, double rowLo,
                          double rowHi) {
  const std::size_t n = std::min(t.x.size(), t.y.size());
  const double spacing = n >= 2 ? std::fabs(t.x[n - 1] - t.x[0]) / static_cast<double>(n - 1) : 1.0;
  // Curvature of A exp(-(d/w)^2) at its top is -2A/w^2; of A (1 - 2e^2) exp(-e^2) it is
  // -6A/w^2 (both in MHz).
  const double k = shape == LineShape::Gaussian ? 2.0 : 6.0;
  double width = 3.0 * spacing;
  if (peak.curvature != 0.0 && peak.amplitude / peak.curvature < 0.0)
    width = std::sqrt(-k * peak.amplitude / peak.curvature);
  width = std::clamp(width, 2.0 * spacing, std::max(2.0 * spacing, (rowHi - rowLo) / 4.0));
  const double reach = (shape == LineShape::Gaussian ? 3.0 : 4.0) * width +
                       0.5 * std::max(1, t.smoothWidth) * spacing;
  const double lo = std::max(rowLo, peak.frequency - reach);
  const double hi = std::min(rowHi, peak.frequency + reach);
  return fitMemberLine(t, lo, hi, shape, peak.frequency, peak.amplitude, width);
}

}  // namespace mw
