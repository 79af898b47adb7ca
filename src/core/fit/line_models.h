// The model functions of the line-shape fits: sums of Gaussian, second-derivative Gaussian,
// Lorentzian or Voigt lines (the last three also as first or second derivatives, see
// line_shapes.h) as they look in the processed spectrum (second difference, then a moving
// average of W points), and a cubic baseline with a shifted origin. Pure functions: every fixed
// parameter is passed in, nothing is kept between calls.
//
// Abscissa: x is the point index inside the fit window (0 ... m-1), not a frequency. A line's
// centre is a fractional point index; its amplitude is in processed-spectrum units.
#pragma once

#include "core/fit/line_shapes.h"

namespace mw {

// The fixed parameters of every line in a fit.
struct LineShapeParameters {
  double linewidth = 0.4;     // w_L, MHz: each line is exp(-(dnu / w_L)^2), half width at 1/e
  int smoothWidth = 1;        // W, points: the moving-average window the data went through
  double spacing = 1.0;       // delta, MHz per point (x of point 1 minus x of point 0)
  double lorentzWidth = 0.4;  // MHz, half-width at half maximum: Lorentzian and Voigt lines
  int derivative = 0;  // 0, 1 or 2: the profile or its derivative (SecondDerivativeGaussian: 2)
};

// Line shape of a line fit, in the order of the panel's ring: the two original shapes first.
// Gaussian, Lorentzian and Voigt take their order from LineShapeParameters::derivative;
// SecondDerivativeGaussian is always of order 2 (the same as Gaussian of order 2).
enum class LineShape { Gaussian = 0, SecondDerivativeGaussian = 1, Lorentzian = 2, Voigt = 3 };

// The profile family of a shape and the derivative order it is taken in with p.
ProfileFamily familyOf(LineShape shape);
int orderOf(LineShape shape, const LineShapeParameters& p);
ProfileWidths widthsOf(const LineShapeParameters& p);

// The widths a shape has, and so the widths a fit of it can free: the Gaussian width
// (linewidth) for the Gaussian shapes, the Lorentzian width for a Lorentzian, both for a Voigt.
struct ShapeWidthUse {
  bool gaussian = false;
  bool lorentz = false;
  int count() const { return (gaussian ? 1 : 0) + (lorentz ? 1 : 0); }
};
ShapeWidthUse widthUse(LineShape shape);

// A Gaussian line whose reduced offset |e| is beyond this from every shifted copy contributes
// less than exp(-64) ~ 1e-28 of its amplitude and is skipped: many-line fits stay linear in
// the lines near each point. Lorentzian and Voigt lines reach every point of the window in
// the models below; the many-line fit cuts their wings where they fall below 1e-6 of the
// line's height (manyLineReachInPoints).
inline constexpr double kLineReach = 8.0;

// Both line models take coef as consecutive (centre, amplitude) pairs, ncoef / 2 lines; an
// unpaired last coefficient is ignored. The value is summed, not averaged, over the shifts
// t = -((W-1) div 2) ... ((W+1) div 2) - 1 of the moving average, each shift evaluated at x - t
// with the reduced offset e = (c - (x - t)) * spacing / linewidth.

// Sum of A * exp(-e^2).
double gaussianLines(double x, const double* coef, int ncoef, const LineShapeParameters& p);
// Sum of A * (1 - 2 e^2) * exp(-e^2): minus half the second derivative of exp(-e^2), so a
// line that is a peak in the raw data has a positive amplitude after the negative second
// difference.
double secondDerivativeGaussianLines(double x, const double* coef, int ncoef,
                                     const LineShapeParameters& p);
// Partial derivatives of the two models: dfdc[2p] by the centre, dfdc[2p+1] by the amplitude;
// an unpaired last coefficient gets 0.
void gaussianLinesDerivatives(double x, const double* coef, int ncoef, const LineShapeParameters& p,
                              double* dfdc);
void secondDerivativeGaussianLinesDerivatives(double x, const double* coef, int ncoef,
                                              const LineShapeParameters& p, double* dfdc);

// One line of unit amplitude whose centre lies `offset` points from x (offset = c - x), as the
// models above sum it: its value over the shifts, and that value's derivative by the centre
// (per point) and by the line width (per MHz). A line further than lineReachInPoints(p) from x
// gives zeros, as in the sums.
struct LineProfile {
  double value = 0.0;
  double slope = 0.0;
  double widthSlope = 0.0;    // d value / d linewidth, per MHz: for fits of the width
  double lorentzSlope = 0.0;  // d value / d lorentzWidth, per MHz
};
LineProfile lineProfile(LineShape shape, double offset, const LineShapeParameters& p);
// The distance in points beyond which the models skip a Gaussian line: kLineReach widths plus
// the widest shift of the moving average.
double lineReachInPoints(const LineShapeParameters& p);
// The same for any shape: infinite for Lorentzian and Voigt lines.
double lineReachInPoints(LineShape shape, const LineShapeParameters& p);
// The reach the many-line fit gives a line: lineReachInPoints for Gaussian lines; for
// Lorentzian and Voigt lines the distance beyond which the wing of every order stays below
// 1e-6 of the height (1000, 130 and 45 Lorentzian widths for orders 0, 1, 2, plus 8 Gaussian
// widths for a Voigt and the widest shift).
double manyLineReachInPoints(LineShape shape, const LineShapeParameters& p);

// The chosen shape's value and derivatives.
double lineModel(LineShape shape, double x, const double* coef, int ncoef,
                 const LineShapeParameters& p);
void lineModelDerivatives(LineShape shape, double x, const double* coef, int ncoef,
                          const LineShapeParameters& p, double* dfdc);

// The derivative of the chosen shape's sum by the shared line width p.linewidth (per MHz).
double lineModelWidthDerivative(LineShape shape, double x, const double* coef, int ncoef,
                                const LineShapeParameters& p);
// All of the above in one pass over the lines (what a fit of the widths needs at each point):
// dfdc as lineModelDerivatives, and the derivatives by the two shared widths.
void lineModelDerivativesAndWidths(LineShape shape, double x, const double* coef, int ncoef,
                                   const LineShapeParameters& p, double* dfdc, double& byGauss,
                                   double& byLorentz);
// ... and by the shared Lorentzian width p.lorentzWidth (per MHz).
double lineModelLorentzWidthDerivative(LineShape shape, double x, const double* coef, int ncoef,
                                       const LineShapeParameters& p);

// Baseline coefficients, in this order: b0 constant, b1 linear, b2 quadratic, b3 cubic, and
// s the origin shift in points.
inline constexpr int kBaselineCoefficients = 5;

// b0 + b1 u + b2 u^2 + b3 u^3 with u = x + s; always reads all five coefficients.
double shiftedCubicBaseline(double x, const double* b);
// Its five partial derivatives (by b0, b1, b2, b3, s).
void shiftedCubicBaselineDerivatives(double x, const double* b, double* dbdc);

}  // namespace mw
