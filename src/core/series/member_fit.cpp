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
  // The direction is judged from the end points alone, so x must be monotonic. Both searches for
  // the end start at a, so the range can be empty but never reversed.
  if (x.back() >= x.front()) {
    const auto a = std::lower_bound(x.begin(), x.end(), lo);
    const auto b = std::upper_bound(a, x.end(), hi);
    return {static_cast<std::size_t>(a - x.begin()), static_cast<std::size_t>(b - x.begin())};
  }
  // Falling x: skip what lies above hi, then take what is not below lo. For x = 5, 4, 3, 2 with lo
  // = 3 and hi = 4 this gives [1, 3), the points 4 and 3.
  const auto a = std::partition_point(x.begin(), x.end(), [hi](double v) { return v > hi; });
  const auto b = std::partition_point(a, x.end(), [lo](double v) { return v >= lo; });
  return {static_cast<std::size_t>(a - x.begin()), static_cast<std::size_t>(b - x.begin())};
}

constexpr int kMaxCoefficients = 6;  // centre (points), amplitude, up to two widths, b0, b1
constexpr std::size_t kMinFitPoints = 8;
using Matrix = std::array<std::array<double, kMaxCoefficients>, kMaxCoefficients>;

// Inverts the leading n x n block of a in place (Gauss-Jordan); false when singular.
bool invert(Matrix& a, int n) {
  // The work is done on a copy with the identity matrix to its right, so a keeps its contents when
  // the inversion fails.
  std::array<std::array<double, 2 * kMaxCoefficients>, kMaxCoefficients> w{};
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) w[r][c] = a[r][c];
    w[r][n + r] = 1.0;
  }
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(w[r][c]) > std::fabs(w[p][c])) p = r;
    // Written as a negated comparison so that a NaN pivot counts as singular too.
    if (!(std::fabs(w[p][c]) > 0.0)) return false;
    std::swap(w[p], w[c]);
    const double d = w[c][c];
    for (int j = 0; j < 2 * n; ++j) w[c][j] /= d;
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

// The derivative order actually used: 2 for the second-derivative Gaussian whatever its derivative
// field says, otherwise the field limited to 0 ... 2.
int orderOfShape(const MemberShape& s) {
  return s.shape == LineShape::SecondDerivativeGaussian ? 2 : std::clamp(s.derivative, 0, 2);
}

}  // namespace

std::optional<PeakNear> strongestPeakNear(const SeriesTrace& t, double lo, double hi,
                                          const PeakSearchSettings& settings) {
  const std::size_t n = std::min(t.x.size(), t.y.size());
  if (n < 3 || !(lo < hi)) return std::nullopt;
  auto [a, b] = pointsBetween(t.x.first(n), lo, hi);
  // The detector needs neighbours on both sides of a point, so the range is widened before the
  // search; peaks found in the margin are dropped again by the frequency test below. An interval
  // that falls between two samples also gets points to search this way.
  const std::size_t margin = static_cast<std::size_t>(std::max(settings.width, 3));
  // The comparison comes first because the unsigned difference would wrap near the start of the
  // scan.
  a = a > margin ? a - margin : 0;
  b = std::min(n, b + margin);
  if (b <= a + 2) return std::nullopt;
  Peaks found;
  if (!detectPeaks(t.y.data() + a, static_cast<long>(b - a), settings.threshold, settings.width,
                   settings.valleys ? kPeakPolarityValleys : kPeakPolarityPeaks, found, 1))
    return std::nullopt;
  std::optional<PeakNear> best;
  for (long k = 0; k < found.count(); ++k) {
    // Detector positions are fractional indices counted from a. They are limited to the searched
    // points, then shifted to indices of the whole trace, which keeps i0 within x.
    const double p = std::clamp(found.positions[k], 0.0, static_cast<double>(b - a - 1)) +
                     static_cast<double>(a);
    const auto i0 = static_cast<std::size_t>(std::floor(p));
    const auto i1 = std::min(n - 1, i0 + 1);
    // Linear interpolation between neighbours: p = 12.25 with x[12] = 100 and x[13] = 100.2 gives
    // 100.05 MHz. On the last point i1 equals i0 and f is that point's x.
    const double f = t.x[i0] + (p - std::floor(p)) * (t.x[i1] - t.x[i0]);
    if (!(lo < f && f < hi)) continue;
    const double amp = found.amplitudes[k];
    // Equal amplitudes keep the extremum found first.
    if (best && (settings.valleys ? amp >= best->amplitude : amp <= best->amplitude)) continue;
    // Converts the curvature from per point squared to per MHz squared: -2 at a spacing of 0.1 MHz
    // becomes -200. The square makes the sign of a falling x irrelevant.
    const double dx = i1 > i0 ? t.x[i1] - t.x[i0] : (i0 > 0 ? t.x[i0] - t.x[i0 - 1] : 1.0);
    best = PeakNear{f, amp, found.secondDerivatives[k] / (dx * dx)};
  }
  return best;
}

std::optional<MemberShape> memberShapeNamed(std::string_view name) {
  int order = 0;
  if (name.size() > 2 && name[0] == 'd' && (name[1] == '1' || name[1] == '2')) {
    order = name[1] - '0';
    name.remove_prefix(2);
  }
  if (name == "gauss") {
    // The second-derivative Gaussian has a shape of its own, so "d2gauss" never yields a Gaussian
    // with derivative 2. Both forms are named "d2gauss" by memberShapeName, but they do not
    // compare equal.
    if (order == 2) return MemberShape{LineShape::SecondDerivativeGaussian, 2};
    return MemberShape{LineShape::Gaussian, order};
  }
  if (name == "lorentz") return MemberShape{LineShape::Lorentzian, order};
  if (name == "voigt") return MemberShape{LineShape::Voigt, order};
  return std::nullopt;
}

std::string memberShapeName(const MemberShape& s) {
  const int order = orderOfShape(s);
  const char* family = s.shape == LineShape::Lorentzian ? "lorentz"
                       : s.shape == LineShape::Voigt    ? "voigt"
                                                        : "gauss";
  return (order == 0 ? std::string() : "d" + std::to_string(order)) + family;
}

Result<MemberFit> fitMemberLine(const SeriesTrace& t, double lo, double hi,
                                const MemberShape& shape, double startCentre, double startAmplitude,
                                double startWidth) {
  const std::size_t n = std::min(t.x.size(), t.y.size());
  const auto [a, b] = pointsBetween(t.x.first(n), lo, hi);
  // Compared by addition, as b - a is unsigned. With at least 8 points and at most 6 coefficients,
  // the division by m - count for the standard error keeps 2 or more degrees of freedom.
  if (b < a + kMinFitPoints)
    return fail(ErrorKind::TooFewPoints, "the range " + std::to_string(lo) + " ... " +
                                             std::to_string(hi) + " MHz holds " +
                                             std::to_string(b - a) + " points; a line fit needs 8");
  const std::size_t m = b - a;
  std::vector<double> xs(m), ys(m);
  for (std::size_t j = 0; j < m; ++j) {
    xs[j] = static_cast<double>(j);
    ys[j] = t.y[a + j];
    if (!std::isfinite(ys[j]))
      return fail(ErrorKind::NotFinite, "a value in the fitted range is not a finite number");
  }
  const double x0 = t.x[a];
  // Signed: negative for falling x, so the conversions between points and MHz hold in both
  // directions. The line model takes the magnitude.
  const double spacing = (t.x[b - 1] - t.x[a]) / static_cast<double>(m - 1);  // MHz per point
  if (!(std::fabs(spacing) > 0.0))
    return fail(ErrorKind::BadArgument, "the fitted range has no point spacing");
  // Coefficients: centre, amplitude, the widths the shape has (Gaussian, then Lorentzian),
  // then the baseline's b0 and b1.
  const ShapeWidthUse use = widthUse(shape.shape);
  // Positions in the coefficient vector, -1 for a width the shape lacks. A Voigt has its widths at
  // 2 and 3 and the baseline at 4 and 5; a Lorentzian has its width at 2 and the baseline at 3 and
  // 4. The centre is in points, but the widths are in MHz.
  const int gAt = use.gaussian ? 2 : -1;
  const int lAt = use.lorentz ? 2 + (use.gaussian ? 1 : 0) : -1;
  const int b0At = 2 + use.count();
  const int count = b0At + 2;
  LineShapeParameters base;
  base.smoothWidth = std::max(1, t.smoothWidth);
  base.spacing = std::fabs(spacing);
  base.derivative = orderOfShape(shape);
  const LineShape ls = shape.shape;
  const auto params = [=](const double* c) {
    LineShapeParameters p = base;
    // The fitter may step a width to zero or below; the profile sees its magnitude with a small
    // floor. The result takes the magnitude for the same reason.
    if (gAt >= 0) p.linewidth = std::max(std::fabs(c[gAt]), 1e-9);
    if (lAt >= 0) p.lorentzWidth = std::max(std::fabs(c[lAt]), 1e-9);
    return p;
  };
  const auto model = [=](double x, const double* c, int) {
    return c[b0At] + c[b0At + 1] * x + c[1] * lineProfile(ls, c[0] - x, params(c)).value;
  };
  FitOptions options;
  options.maxIterations = 200;
  options.jacobian = [=](double x, const double* c, int, double* d) {
    const LineProfile pr = lineProfile(ls, c[0] - x, params(c));
    // The profile's argument is c[0] - x, so its slope enters with a plus sign. The order of d
    // must follow that of the coefficients.
    d[0] = c[1] * pr.slope;
    d[1] = pr.value;
    if (gAt >= 0) d[gAt] = c[1] * pr.widthSlope;
    if (lAt >= 0) d[lAt] = c[1] * pr.lorentzSlope;
    d[b0At] = 1.0;
    d[b0At + 1] = x;
  };
  // Start: the line's centre and height over a flat baseline at the range's edge level.
  const double edge = (ys.front() + ys.back()) / 2.0;
  std::vector<double> start(static_cast<std::size_t>(count), 0.0);
  start[0] = (startCentre - x0) / spacing;
  if (gAt >= 0) start[gAt] = std::fabs(startWidth);
  if (lAt >= 0) start[lAt] = std::fabs(startWidth);
  // The start widths must be set before this, as params reads them. Dividing by the profile's
  // central value makes the model start at the given height: amplitude 5, edge 1 and unit 0.8 give
  // 4 / 0.8 = 5, and 5 x 0.8 + 1 = 5. A first derivative is about zero at its centre, so there the
  // height is used undivided.
  const double unit = lineProfile(ls, 0.0, params(start.data())).value;
  start[1] = std::fabs(unit) > 1e-3 ? (startAmplitude - edge) / unit : startAmplitude - edge;
  start[b0At] = edge;
  Result<FitRun> run = fitNonLinear(xs, ys, model, start, options);
  if (!run) return Failed(run.error());
  const std::vector<double>& c = run->coef;
  // The negated test also refuses a NaN centre. A run that did not converge is not refused here;
  // it is passed on with converged false.
  if (!(c[0] >= 0.0 && c[0] <= static_cast<double>(m - 1)) || !std::isfinite(c[1]))
    return fail(ErrorKind::BadArgument, "the fitted line left the range: no line there");
  // Standard errors: sqrt(diag((J^T J)^-1) SSR / (m - n)) at the result.
  Matrix jtj{};
  double ssr = 0.0;
  double d[kMaxCoefficients];
  for (std::size_t j = 0; j < m; ++j) {
    options.jacobian(xs[j], c.data(), count, d);
    for (int r = 0; r < count; ++r)
      for (int q = 0; q < count; ++q) jtj[r][q] += d[r] * d[q];
    const double res = ys[j] - run->fit[j];
    ssr += res * res;
  }
  // Stays NaN when the matrix cannot be inverted or its diagonal is negative, so a fit without a
  // usable error is still returned.
  double centreError = NAN;
  if (invert(jtj, count) && jtj[0][0] >= 0.0)
    centreError = std::sqrt(jtj[0][0] * ssr / static_cast<double>(m - count)) * std::fabs(spacing);
  MemberFit out;
  out.centre = x0 + c[0] * spacing;
  out.centreError = centreError;
  out.amplitude = c[1];
  out.width = gAt >= 0 ? std::fabs(c[gAt]) : 0.0;
  out.lorentzWidth = lAt >= 0 ? std::fabs(c[lAt]) : 0.0;
  out.offset = c[b0At];
  out.slope = c[b0At + 1];
  out.lo = std::min(t.x[a], t.x[b - 1]);
  out.hi = std::max(t.x[a], t.x[b - 1]);
  out.converged = run->converged;
  return out;
}

Result<MemberFit> fitPeak(const SeriesTrace& t, const PeakNear& peak, const MemberShape& shape,
                          double rowLo, double rowHi) {
  const std::size_t n = std::min(t.x.size(), t.y.size());
  const double spacing = n >= 2 ? std::fabs(t.x[n - 1] - t.x[0]) / static_cast<double>(n - 1) : 1.0;
  const int order = orderOfShape(shape);
  // Curvature at the top of A exp(-(d/w)^2) is -2A/w^2, of A g^2/(d^2 + g^2) -2A/g^2, of the
  // second-derivative lines (1 at the centre) about -6A/w^2; a first derivative's lobe is
  // taken as a profile of its own.
  const double k = order == 2 ? 6.0 : 2.0;
  // Three points serve as the start width when the curvature is zero or has the amplitude's sign.
  double width = 3.0 * spacing;
  // Holds for a positive peak and for a negative valley alike. With k = 2, amplitude 4 and
  // curvature -200 the width is sqrt(8 / 200) = 0.2 MHz.
  if (peak.curvature != 0.0 && peak.amplitude / peak.curvature < 0.0)
    width = std::sqrt(-k * peak.amplitude / peak.curvature);
  // The inner maximum keeps the upper limit from falling below the lower one in a very narrow row,
  // which std::clamp does not allow.
  width = std::clamp(width, 2.0 * spacing, std::max(2.0 * spacing, (rowHi - rowLo) / 4.0));
  const bool wings = shape.shape == LineShape::Lorentzian || shape.shape == LineShape::Voigt;
  const double widths = wings ? 6.0 : order == 0 ? 3.0 : 4.0;
  // The lobes of a Gaussian's first derivative peak at width / sqrt(2) from its centre: 0.14 MHz
  // for a width of 0.2 MHz.
  const double centre = order == 1 ? peak.frequency + width / std::sqrt(2.0) : peak.frequency;
  // Half the moving-average window is added because smoothing spreads the line by that much on
  // each side. An underived Gaussian of width 0.2 MHz, at 0.05 MHz a point and a window of 5,
  // reaches 0.6 + 0.125 = 0.725 MHz.
  const double reach = widths * width + 0.5 * std::max(1, t.smoothWidth) * spacing;
  const double lo = std::max(rowLo, centre - reach);
  const double hi = std::min(rowHi, centre + reach);
  return fitMemberLine(t, lo, hi, shape, centre, peak.amplitude, width);
}

}  // namespace mw
