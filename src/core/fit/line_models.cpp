/*
 * Evaluates sums of spectral lines, their partial derivatives and a cubic baseline at one point of
 * the fit window. The shape and derivative order pick one of two routes: Gaussian kinds go through
 * sums over exp(-e^2) that skip distant lines, while Lorentzian and Voigt lines call the profile
 * functions of line_shapes.h for every line. Both routes add up the same moving-average shifts, so
 * a value and its derivatives describe the same model. Coefficients arrive as (centre, amplitude)
 * pairs, widths and spacing as parameters shared by all lines. Nothing is kept between calls, so
 * they can be made in any order.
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

// A width below 1 counts as 1, which leaves the single shift 0. The integer divisions make the
// range symmetric: W = 5 gives -2 ... 2, and an even W gives the range of W - 1, so 4 gives -1 ...
// 1 as 3 does.
Shifts shiftsOf(int smoothWidth) {
  const int w = smoothWidth < 1 ? 1 : smoothWidth;
  return {-((w - 1) / 2), ((w + 1) / 2) - 1};
}

// How far (in points) a line centre may lie from x and still reach it through some shift.
double reachInPoints(const LineShapeParameters& p, const Shifts& s) {
  // The absolute value is needed because the spacing may be negative on a descending axis. With
  // linewidth 0.4 and spacing 0.1, e grows by 0.25 per point, so the reach is 8 / 0.25 = 32
  // points, plus 2 for W = 5.
  const double perPoint = std::fabs(p.spacing / p.linewidth);  // e per point of offset
  const double widest = s.tMax > -s.tMin ? s.tMax : -s.tMin;
  return kLineReach / perPoint + widest;
}

// Sums A * profile over lines and shifts; profile(e, exp(-e^2)) is the single-shift shape.
template <class Profile>
double sumLines(double x, const double* coef, int ncoef, const LineShapeParameters& p,
                Profile profile) {
  const Shifts s = shiftsOf(p.smoothWidth);
  // Keeps the sign of the spacing, which decides on which side of the centre the odd
  // first-derivative profile is positive. The linewidth must not be 0.
  const double scale = p.spacing / p.linewidth;
  const double reach = reachInPoints(p, s);
  double sum = 0.0;
  for (int k = 0; k + 1 < ncoef; k += 2) {
    const double offset = coef[k] - x;  // points
    // Written as a negated <= so that a NaN centre fails the test too and the line is skipped
    // instead of turning the whole sum into NaN.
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
  // Lines out of reach are skipped below without writing their two entries, and an unpaired last
  // coefficient is never visited, so the zeros must be in place first.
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
    // Chain rule: e = (c - x + t) * scale, so a step of one point in the centre moves every
    // shifted e by scale. The amplitude enters linearly, so its derivative is the bare shape.
    dfdc[k] = coef[k + 1] * dshape * scale;
    dfdc[k + 1] = shape;
  }
}

// Profiles and their slopes d/de, given e and g = exp(-e^2).
double gaussian(double, double g) { return g; }
double gaussianSlope(double e, double g) { return -2.0 * e * g; }
double secondDerivative(double e, double g) { return (1.0 - 2.0 * e * e) * g; }
// d/de of (1 - 2e^2) exp(-e^2) = (4e^3 - 6e) exp(-e^2).
double secondDerivativeSlope(double e, double g) { return (4.0 * e * e - 6.0) * e * g; }
// The first derivative u d/dnu exp(-(dnu/u)^2) = -2 (dnu/u) exp(...): here e = -dnu / u.
double firstDerivative(double e, double g) { return 2.0 * e * g; }
// Zero at e = +-1/sqrt(2), where the two lobes peak; with dnu = -e u and u = 0.4 the positive lobe
// lies 0.283 MHz below the centre.
double firstDerivativeSlope(double e, double g) { return (2.0 - 4.0 * e * e) * g; }

// The Gaussian shapes go through the exp(-e^2) sums above (the original two exactly as they
// always were); Lorentzian and Voigt lines through profilePoint.
enum class Kind { Gauss0, Gauss1, Gauss2, Other };

// SecondDerivativeGaussian and Gaussian of order 2 both end up as Gauss2 and so run through
// identical code.
Kind kindOf(LineShape shape, const LineShapeParameters& p) {
  if (familyOf(shape) != ProfileFamily::Gaussian) return Kind::Other;
  switch (orderOf(shape, p)) {
    case 1:
      return Kind::Gauss1;
    case 2:
      return Kind::Gauss2;
    default:
      return Kind::Gauss0;
  }
}

// Lorentzian and Voigt lines: the offset of point x from the centre in MHz for shift t is
// dnu = (x - t - c) * spacing = -(offset + t) * spacing.
LineProfile otherProfile(LineShape shape, double offset, const LineShapeParameters& p) {
  const Shifts s = shiftsOf(p.smoothWidth);
  const ProfileFamily family = familyOf(shape);
  const int order = orderOf(shape, p);
  const ProfileWidths w = widthsOf(p);
  LineProfile out;
  double slope = 0.0;
  for (int t = s.tMin; t <= s.tMax; ++t) {
    const ProfilePoint q = profilePoint(family, order, -(offset + t) * p.spacing, w);
    out.value += q.value;
    slope += q.slope;
    out.widthSlope += q.byGaussian;
    out.lorentzSlope += q.byLorentz;
  }
  out.slope = -slope * p.spacing;  // d / d offset: dnu moves by -spacing per point
  return out;
}

// The value alone, for lineModel. Shifts and dnu must stay the same as in otherProfile, or the
// derivatives would belong to a different model than the value.
double otherValue(LineShape shape, double offset, const LineShapeParameters& p) {
  const Shifts s = shiftsOf(p.smoothWidth);
  const ProfileFamily family = familyOf(shape);
  const int order = orderOf(shape, p);
  const ProfileWidths w = widthsOf(p);
  double v = 0.0;
  for (int t = s.tMin; t <= s.tMax; ++t)
    v += profileValue(family, order, -(offset + t) * p.spacing, w);
  return v;
}

}  // namespace

ProfileFamily familyOf(LineShape shape) {
  switch (shape) {
    case LineShape::Lorentzian:
      return ProfileFamily::Lorentzian;
    case LineShape::Voigt:
      return ProfileFamily::Voigt;
    default:
      return ProfileFamily::Gaussian;
  }
}

// A derivative setting other than 1 or 2 falls back to 0, so the result is always 0, 1 or 2;
// manyLineReachInPoints relies on this when it indexes its table.
int orderOf(LineShape shape, const LineShapeParameters& p) {
  if (shape == LineShape::SecondDerivativeGaussian) return 2;
  return p.derivative == 1 || p.derivative == 2 ? p.derivative : 0;
}

ProfileWidths widthsOf(const LineShapeParameters& p) { return {p.linewidth, p.lorentzWidth}; }

ShapeWidthUse widthUse(LineShape shape) {
  switch (shape) {
    case LineShape::Lorentzian:
      return {false, true};
    case LineShape::Voigt:
      return {true, true};
    default:
      return {true, false};
  }
}

double gaussianLines(double x, const double* coef, int ncoef, const LineShapeParameters& p) {
  return sumLines(x, coef, ncoef, p, gaussian);
}

double secondDerivativeGaussianLines(double x, const double* coef, int ncoef,
                                     const LineShapeParameters& p) {
  return sumLines(x, coef, ncoef, p, secondDerivative);
}

void gaussianLinesDerivatives(double x, const double* coef, int ncoef, const LineShapeParameters& p,
                              double* dfdc) {
  sumDerivatives(x, coef, ncoef, p, dfdc, gaussian, gaussianSlope);
}

void secondDerivativeGaussianLinesDerivatives(double x, const double* coef, int ncoef,
                                              const LineShapeParameters& p, double* dfdc) {
  sumDerivatives(x, coef, ncoef, p, dfdc, secondDerivative, secondDerivativeSlope);
}

double lineReachInPoints(const LineShapeParameters& p) {
  return reachInPoints(p, shiftsOf(p.smoothWidth));
}

// Infinity passes any finite offset through a comparison with the reach, so callers need no
// special case for shapes without a cutoff.
double lineReachInPoints(LineShape shape, const LineShapeParameters& p) {
  return familyOf(shape) == ProfileFamily::Gaussian ? lineReachInPoints(p) : INFINITY;
}

double manyLineReachInPoints(LineShape shape, const LineShapeParameters& p) {
  if (familyOf(shape) == ProfileFamily::Gaussian) return lineReachInPoints(p);
  static constexpr double kWingWidths[] = {1000.0, 130.0, 45.0};
  const Shifts s = shiftsOf(p.smoothWidth);
  const double widest = s.tMax > -s.tMin ? s.tMax : -s.tMin;
  // For a Voigt of order 2 with both widths 0.4 MHz this is 45 * 0.4 = 18 MHz, plus 8 * 0.4 = 3.2
  // below; at 0.1 MHz per point the 21.2 MHz become 212 points, before the widest shift is added.
  double mhz = kWingWidths[orderOf(shape, p)] * p.lorentzWidth;
  if (shape == LineShape::Voigt) mhz += kLineReach * p.linewidth;
  return mhz / std::fabs(p.spacing) + widest;
}

LineProfile lineProfile(LineShape shape, double offset, const LineShapeParameters& p) {
  const Kind kind = kindOf(shape, p);
  if (kind == Kind::Other) return otherProfile(shape, offset, p);
  const Shifts s = shiftsOf(p.smoothWidth);
  const double scale = p.spacing / p.linewidth;  // de / dc
  LineProfile out;
  // The untouched result holds zeros in all four members. For Gaussian kinds lorentzSlope stays 0
  // on the normal path as well.
  if (!(std::fabs(offset) <= reachInPoints(p, s))) return out;
  double dshape = 0.0;
  double edshape = 0.0;  // sum of e * d profile / de: e = (...) / linewidth, de/dw = -e / w
  for (int t = s.tMin; t <= s.tMax; ++t) {
    const double e = (offset + t) * scale;
    const double g = std::exp(-e * e);
    double d = 0.0;
    switch (kind) {
      case Kind::Gauss0:
        out.value += gaussian(e, g);
        d = gaussianSlope(e, g);
        break;
      case Kind::Gauss1:
        out.value += firstDerivative(e, g);
        d = firstDerivativeSlope(e, g);
        break;
      // Only Gauss2 gets here, as Kind::Other has already returned above.
      default:
        out.value += secondDerivative(e, g);
        d = secondDerivativeSlope(e, g);
    }
    dshape += d;
    edshape += e * d;
  }
  out.slope = dshape * scale;
  // The width changes each shifted e by a different amount, -e / w, so e has to be multiplied in
  // per shift; dshape alone could not give this derivative.
  out.widthSlope = -edshape / p.linewidth;
  return out;
}

// The width is shared, so every line contributes, weighted by its amplitude. The result is the one
// extra Jacobian entry of this point for the linewidth.
double lineModelWidthDerivative(LineShape shape, double x, const double* coef, int ncoef,
                                const LineShapeParameters& p) {
  double sum = 0.0;
  for (int k = 0; k + 1 < ncoef; k += 2)
    sum += coef[k + 1] * lineProfile(shape, coef[k] - x, p).widthSlope;
  return sum;
}

double lineModelLorentzWidthDerivative(LineShape shape, double x, const double* coef, int ncoef,
                                       const LineShapeParameters& p) {
  // Gaussian shapes do not depend on lorentzWidth, and otherProfile is meant for the other two
  // families only.
  if (familyOf(shape) == ProfileFamily::Gaussian) return 0.0;
  double sum = 0.0;
  for (int k = 0; k + 1 < ncoef; k += 2)
    sum += coef[k + 1] * otherProfile(shape, coef[k] - x, p).lorentzSlope;
  return sum;
}

void lineModelDerivativesAndWidths(LineShape shape, double x, const double* coef, int ncoef,
                                   const LineShapeParameters& p, double* dfdc, double& byGauss,
                                   double& byLorentz) {
  // Gaussian kinds take two passes over the lines here. For the others one profile evaluation
  // yields value, slope and both width derivatives, so a single loop fills everything.
  if (kindOf(shape, p) != Kind::Other) {
    lineModelDerivatives(shape, x, coef, ncoef, p, dfdc);
    byGauss = lineModelWidthDerivative(shape, x, coef, ncoef, p);
    byLorentz = 0.0;
    return;
  }
  byGauss = byLorentz = 0.0;
  // Every complete pair is overwritten below; the clearing matters for an unpaired last
  // coefficient. The width derivatives go to byGauss and byLorentz, so dfdc needs just ncoef
  // entries.
  for (int k = 0; k < ncoef; ++k) dfdc[k] = 0.0;
  for (int k = 0; k + 1 < ncoef; k += 2) {
    const LineProfile lp = otherProfile(shape, coef[k] - x, p);
    dfdc[k] = coef[k + 1] * lp.slope;
    dfdc[k + 1] = lp.value;
    byGauss += coef[k + 1] * lp.widthSlope;
    byLorentz += coef[k + 1] * lp.lorentzSlope;
  }
}

double lineModel(LineShape shape, double x, const double* coef, int ncoef,
                 const LineShapeParameters& p) {
  switch (kindOf(shape, p)) {
    case Kind::Gauss0:
      return gaussianLines(x, coef, ncoef, p);
    case Kind::Gauss1:
      return sumLines(x, coef, ncoef, p, firstDerivative);
    case Kind::Gauss2:
      return secondDerivativeGaussianLines(x, coef, ncoef, p);
    case Kind::Other:
      break;
  }
  double sum = 0.0;
  for (int k = 0; k + 1 < ncoef; k += 2) sum += coef[k + 1] * otherValue(shape, coef[k] - x, p);
  return sum;
}

void lineModelDerivatives(LineShape shape, double x, const double* coef, int ncoef,
                          const LineShapeParameters& p, double* dfdc) {
  // Must choose the same branch as lineModel for each kind, otherwise a fitter would follow the
  // gradient of another function.
  switch (kindOf(shape, p)) {
    case Kind::Gauss0:
      return gaussianLinesDerivatives(x, coef, ncoef, p, dfdc);
    case Kind::Gauss1:
      return sumDerivatives(x, coef, ncoef, p, dfdc, firstDerivative, firstDerivativeSlope);
    case Kind::Gauss2:
      return secondDerivativeGaussianLinesDerivatives(x, coef, ncoef, p, dfdc);
    case Kind::Other:
      break;
  }
  for (int k = 0; k < ncoef; ++k) dfdc[k] = 0.0;
  for (int k = 0; k + 1 < ncoef; k += 2) {
    const LineProfile lp = otherProfile(shape, coef[k] - x, p);
    dfdc[k] = coef[k + 1] * lp.slope;
    dfdc[k + 1] = lp.value;
  }
}

double shiftedCubicBaseline(double x, const double* b) {
  const double u = x + b[4];
  // Horner form: b = {1, 2, 3, 0, 1} at x = 1 gives u = 2 and 1 + 2 * (2 + 2 * 3) = 17.
  return b[0] + u * (b[1] + u * (b[2] + u * b[3]));
}

void shiftedCubicBaselineDerivatives(double x, const double* b, double* dbdc) {
  const double u = x + b[4];
  dbdc[0] = 1.0;
  dbdc[1] = u;
  dbdc[2] = u * u;
  dbdc[3] = u * u * u;
  // Since du/ds = 1, this is the slope of the cubic by u; the example above gives 2 + 2 * (2 * 3)
  // = 14. Unlike the other four it depends on b. It equals b1 times the first entry plus 2 b2
  // times the second plus 3 b3 times the third, so the five are linearly dependent.
  dbdc[4] = b[1] + u * (2.0 * b[2] + u * 3.0 * b[3]);
}

}  // namespace mw
