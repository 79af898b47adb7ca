// The model functions of the line-shape fits: sums of Gaussian or second-derivative Gaussian
// lines as they look in the processed spectrum (second difference, then a moving average of W
// points), and a cubic baseline with a shifted origin. Pure functions: every fixed parameter is
// passed in, nothing is kept between calls.
//
// Abscissa: x is the point index inside the fit window (0 ... m-1), not a frequency. A line's
// centre is a fractional point index; its amplitude is in processed-spectrum units.
#pragma once

namespace mw {

// The fixed parameters of every line in a fit.
struct LineShapeParameters {
  double linewidth = 0.4;  // w_L, MHz: each line is exp(-(dnu / w_L)^2), half width at 1/e
  int smoothWidth = 1;     // W, points: the moving-average window the data went through
  double spacing = 1.0;    // delta, MHz per point (x of point 1 minus x of point 0)
};

// Line shape of a line fit, in the order of the panel's ring.
enum class LineShape { Gaussian = 0, SecondDerivativeGaussian = 1 };

// A line whose reduced offset |e| is beyond this from every shifted copy contributes less than
// exp(-64) ~ 1e-28 of its amplitude and is skipped: many-line fits stay linear in the lines
// near each point.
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
void gaussianLinesDerivatives(double x, const double* coef, int ncoef,
                              const LineShapeParameters& p, double* dfdc);
void secondDerivativeGaussianLinesDerivatives(double x, const double* coef, int ncoef,
                                              const LineShapeParameters& p, double* dfdc);

// One line of unit amplitude whose centre lies `offset` points from x (offset = c - x), as the
// models above sum it: its value over the shifts, and that value's derivative by the centre
// (per point) and by the line width (per MHz). A line further than lineReachInPoints(p) from x
// gives zeros, as in the sums.
struct LineProfile {
  double value = 0.0;
  double slope = 0.0;
  double widthSlope = 0.0;  // d value / d linewidth, per MHz: for fits of the width
};
LineProfile lineProfile(LineShape shape, double offset, const LineShapeParameters& p);
// The distance in points beyond which the models skip a line: kLineReach widths plus the
// widest shift of the moving average.
double lineReachInPoints(const LineShapeParameters& p);

// The chosen shape's value and derivatives.
double lineModel(LineShape shape, double x, const double* coef, int ncoef,
                 const LineShapeParameters& p);
void lineModelDerivatives(LineShape shape, double x, const double* coef, int ncoef,
                          const LineShapeParameters& p, double* dfdc);

// The derivative of the chosen shape's sum by the shared line width p.linewidth (per MHz).
double lineModelWidthDerivative(LineShape shape, double x, const double* coef, int ncoef,
                                const LineShapeParameters& p);

// Baseline coefficients, in this order: b0 constant, b1 linear, b2 quadratic, b3 cubic, and
// s the origin shift in points.
inline constexpr int kBaselineCoefficients = 5;

// b0 + b1 u + b2 u^2 + b3 u^3 with u = x + s; always reads all five coefficients.
double shiftedCubicBaseline(double x, const double* b);
// Its five partial derivatives (by b0, b1, b2, b3, s).
void shiftedCubicBaselineDerivatives(double x, const double* b, double* dbdc);

}  // namespace mw
