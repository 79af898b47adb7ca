/*
 * Evaluates the model curves of the fits and their derivatives: sums of Gaussian or
 * second-derivative lines, and a cubic baseline with a shifted origin. A line's offset from x, in
 * points, is turned into the dimensionless e = offset * spacing / linewidth, and its profile is
 * summed over the shifts of the smoothing window. Two templates hold that loop for values and for
 * derivatives, and the public functions choose the profile. lineProfile repeats it for one line of
 * unit amplitude and adds the derivative by width. All of them share one cutoff distance, so
 * values and derivatives drop the same lines.
 */
#include "core/fit/line_models.h"

#include <cmath>

namespace mw {

namespace {

// Shifts of the moving average: t runs from tMin to tMax inclusive.
struct Shifts {
  int tMin;
  int tMax;
};

// Integer division sets the limits: width 5 gives shifts -2 ... 2, width 4 gives -1 ... 1 as width
// 3 does, and widths 1 and 2 give the single shift 0. Widths below 1 count as 1.
Shifts shiftsOf(int smoothWidth) {
  const int w = smoothWidth < 1 ? 1 : smoothWidth;
  return {-((w - 1) / 2), ((w + 1) / 2) - 1};
}

// How far (in points) a line centre may lie from x and still reach it through some shift.
double reachInPoints(const LineShapeParameters& p, const Shifts& s) {
  // With spacing 0.1 and linewidth 0.5 this is 0.2, so one unit of e spans 5 points. The absolute
  // value keeps the reach positive when x runs downwards.
  const double perPoint = std::fabs(p.spacing / p.linewidth);  // e per point of offset
  const double widest = s.tMax > -s.tMin ? s.tMax : -s.tMin;
  return kLineReach / perPoint + widest;
}

// Sums A * profile over lines and shifts; profile(e, exp(-e^2)) is the single-shift shape.
template <class Profile>
double sumLines(double x, const double* coef, int ncoef, const LineShapeParameters& p,
                Profile profile) {
  const Shifts s = shiftsOf(p.smoothWidth);
  const double scale = p.spacing / p.linewidth;
  const double reach = reachInPoints(p, s);
  double sum = 0.0;
  // Coefficients are read in pairs, centre then amplitude; an unpaired last one is ignored.
  for (int k = 0; k + 1 < ncoef; k += 2) {
    const double offset = coef[k] - x;  // points
    // The negated test also skips a line whose offset is NaN. Beyond the reach, each shift would
    // have |e| above kLineReach.
    if (!(std::fabs(offset) <= reach)) continue;
    double shape = 0.0;
    for (int t = s.tMin; t <= s.tMax; ++t) {
      const double e = (offset + t) * scale;
      shape += profile(e, std::exp(-e * e));
    }
    sum += coef[k + 1] * shape;
  }
  return sum;
}

// Fills the derivatives: profile as above, slope(e, exp(-e^2)) its derivative by e.
template <class Profile, class Slope>
void sumDerivatives(double x, const double* coef, int ncoef, const LineShapeParameters& p,
                    double* dfdc, Profile profile, Slope slope) {
  const Shifts s = shiftsOf(p.smoothWidth);
  const double scale = p.spacing / p.linewidth;  // de / dc
  const double reach = reachInPoints(p, s);
  // Lines out of reach are skipped below, so their entries must already be zero.
  for (int k = 0; k < ncoef; ++k) dfdc[k] = 0.0;
  for (int k = 0; k + 1 < ncoef; k += 2) {
    const double offset = coef[k] - x;
    if (!(std::fabs(offset) <= reach)) continue;
    double shape = 0.0;
    double dshape = 0.0;
    for (int t = s.tMin; t <= s.tMax; ++t) {
      const double e = (offset + t) * scale;
      const double g = std::exp(-e * e);  // one exponential serves both
      shape += profile(e, g);
      dshape += slope(e, g);
    }
    // Chain rule: the slope by e times de/dc, times the amplitude. A line of zero amplitude
    // therefore has no derivative by its centre.
    dfdc[k] = coef[k + 1] * dshape * scale;
    dfdc[k + 1] = shape;
  }
}

// Profiles and their slopes d/de, given e and g = exp(-e^2).
double gaussian(double, double g) { return g; }
double gaussianSlope(double e, double g) { return -2.0 * e * g; }
// This is -1/2 times the second derivative of exp(-e^2), so the peak is 1 at e = 0. It crosses
// zero at |e| = 0.707 and dips to about -0.446 at |e| = 1.22.
double secondDerivative(double e, double g) { return (1.0 - 2.0 * e * e) * g; }
// d/de of (1 - 2e^2) exp(-e^2) = (4e^3 - 6e) exp(-e^2).
double secondDerivativeSlope(double e, double g) { return (4.0 * e * e - 6.0) * e * g; }

}  // namespace

double gaussianLines(double x, const double* coef, int ncoef, const LineShapeParameters& p) {
  return sumLines(x, coef, ncoef, p, gaussian);
}

double secondDerivativeGaussianLines(double x, const double* coef, int ncoef,
                                     const LineShapeParameters& p) {
  return sumLines(x, coef, ncoef, p, secondDerivative);
}

void gaussianLinesDerivatives(double x, const double* coef, int ncoef,
                              const LineShapeParameters& p, double* dfdc) {
  sumDerivatives(x, coef, ncoef, p, dfdc, gaussian, gaussianSlope);
}

void secondDerivativeGaussianLinesDerivatives(double x, const double* coef, int ncoef,
                                              const LineShapeParameters& p, double* dfdc) {
  sumDerivatives(x, coef, ncoef, p, dfdc, secondDerivative, secondDerivativeSlope);
}

// The cutoff the models apply themselves, so a caller that leaves out lines farther away changes
// nothing in the sums.
double lineReachInPoints(const LineShapeParameters& p) {
  return reachInPoints(p, shiftsOf(p.smoothWidth));
}

// offset is centre minus x in points. The results are for unit amplitude: slope is the derivative
// by the centre, widthSlope the one by the line width, and all stay at their defaults out of
// reach.
LineProfile lineProfile(LineShape shape, double offset, const LineShapeParameters& p) {
  const Shifts s = shiftsOf(p.smoothWidth);
  const double scale = p.spacing / p.linewidth;  // de / dc
  LineProfile out;
  if (!(std::fabs(offset) <= reachInPoints(p, s))) return out;
  const bool gauss = shape == LineShape::Gaussian;
  double dshape = 0.0;
  double edshape = 0.0;  // sum of e * d profile / de: e = (...) / linewidth, de/dw = -e / w
  for (int t = s.tMin; t <= s.tMax; ++t) {
    const double e = (offset + t) * scale;
    const double g = std::exp(-e * e);
    out.value += gauss ? gaussian(e, g) : secondDerivative(e, g);
    const double d = gauss ? gaussianSlope(e, g) : secondDerivativeSlope(e, g);
    dshape += d;
    edshape += e * d;
  }
  out.slope = dshape * scale;
  // e is inversely proportional to the width, so each shift contributes slope times -e /
  // linewidth.
  out.widthSlope = -edshape / p.linewidth;
  return out;
}

double lineModelWidthDerivative(LineShape shape, double x, const double* coef, int ncoef,
                                const LineShapeParameters& p) {
  double sum = 0.0;
  for (int k = 0; k + 1 < ncoef; k += 2)
    sum += coef[k + 1] * lineProfile(shape, coef[k] - x, p).widthSlope;
  return sum;
}

double lineModel(LineShape shape, double x, const double* coef, int ncoef,
                 const LineShapeParameters& p) {
  return shape == LineShape::Gaussian ? gaussianLines(x, coef, ncoef, p)
                                      : secondDerivativeGaussianLines(x, coef, ncoef, p);
}

void lineModelDerivatives(LineShape shape, double x, const double* coef, int ncoef,
                          const LineShapeParameters& p, double* dfdc) {
  if (shape == LineShape::Gaussian)
    gaussianLinesDerivatives(x, coef, ncoef, p, dfdc);
  else
    secondDerivativeGaussianLinesDerivatives(x, coef, ncoef, p, dfdc);
}

double shiftedCubicBaseline(double x, const double* b) {
  const double u = x + b[4];
  // Horner's scheme, with u the point measured from the shifted origin.
  return b[0] + u * (b[1] + u * (b[2] + u * b[3]));
}

void shiftedCubicBaselineDerivatives(double x, const double* b, double* dbdc) {
  const double u = x + b[4];
  dbdc[0] = 1.0;
  dbdc[1] = u;
  dbdc[2] = u * u;
  dbdc[3] = u * u * u;
  // Since du/ds = 1, this is the slope of the cubic by u: b1 + 2 b2 u + 3 b3 u^2. With b1 = 1, b2
  // = 2, b3 = 3 and u = 2 it gives 1 + 2 * (4 + 18) = 45.
  dbdc[4] = b[1] + u * (2.0 * b[2] + u * 3.0 * b[3]);
}

}  // namespace mw
