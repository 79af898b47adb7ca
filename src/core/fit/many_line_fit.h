// Least squares for many lines at once (hundreds or thousands of lines over thousands of
// points). Each line reaches only the points within lineReachInPoints of its centre, so every
// column pair of the Jacobian that is not zero belongs to two lines whose reaches overlap:
// with the lines taken in order of centre (re-sorted at every iteration, since lines fitted
// to noise wander past each other) the normal matrix J^T J has a narrow profile, each row
// reaching back only over the lines that overlap its own. An iteration costs about points x
// (lines reaching each point) for the model and Jacobian and coefficients x (overlapping
// lines)^2 for the solve: linear in the number of lines, where a fixed band would pay for the
// widest crowd everywhere and a general solver pays points x coefficients^2.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/analysis/analysis.h"
#include "core/fit/line_models.h"
#include "core/result.h"

namespace mw {

// Fits d[j] ~ lineModel(shape, j, coef, p) over the window points j = 0 .. m-1 (m = d.size())
// from the (centre, amplitude) pairs in initial, by Levenberg-Marquardt with Marquardt's
// scaling (the damping follows the largest diagonal of J^T J seen, as in More's variant) and
// Nielsen's update of the damping. One iteration is one accepted step. Converged, as in
// fitNonLinear, when the relative step falls below 1e-10, the scaled gradient reaches rounding
// level, or no step reduces the cost any more; not converged when maxIters ran out first.
//
// progress is called after each accepted iteration (false stops); stopRequested is polled
// every few dozen lines of each sweep over the lines (true stops). Either way the result has
// FitRun::stopped set and holds the last accepted iterate.
//
// Errors: BadCoefCount (no pair, or an odd count), TooFewPoints (m below the coefficient
// count), BadArgument (maxIters < 1, a width or spacing that is not a positive / non-zero
// finite number, a non-finite value in d or initial), NotFinite (the model is not finite at
// the start values, or its derivatives at an accepted point).
Result<FitRun> fitManyLines(std::span<const double> d, LineShape shape,
                            const LineShapeParameters& p, std::span<const double> initial,
                            int maxIters, const FitProgress& progress = {},
                            const FitStopRequested& stopRequested = {});

// The same with the shape's shared widths free as well (widthUse(shape): the Gaussian width,
// the Lorentzian width, or both for a Voigt, in that order): initial holds the (centre,
// amplitude) pairs and then the widths to start from (MHz, positive), and so do the result's
// coefficients; the matching widths of p are not used. A step to a width that is not positive
// is rejected like any step that raises the cost. A width row of J^T J reaches every line,
// which the profile form stores in one row: the cost per iteration stays linear in the lines.
// Lorentzian and Voigt lines reach manyLineReachInPoints of their centre here.
Result<FitRun> fitManyLinesAndWidth(std::span<const double> d, LineShape shape,
                                    const LineShapeParameters& p, std::span<const double> initial,
                                    int maxIters, const FitProgress& progress = {},
                                    const FitStopRequested& stopRequested = {});

// Standard errors of the coefficients of a line fit at coef (pairs, then the shape's widths
// if fitWidth): sqrt(diag((J^T J)^-1) * SSR / (m - n)), the covariance at that point scaled by the
// residual variance, as least-squares programs report them (scipy's curve_fit among them).
// Only the diagonal of the inverse is formed, in the time of one iteration. NaN for a
// coefficient no point depends on (a line outside the window, or of amplitude 0 for its
// centre), and for all when m <= n, when the model is not finite at coef or when J^T J is
// singular.
std::vector<double> lineStandardErrors(std::span<const double> d, LineShape shape,
                                       const LineShapeParameters& p, bool fitWidth,
                                       std::span<const double> coef);

// The same with what the user should be told: when the covariance is singular as a whole and
// no width was fitted, the errors are formed band by band (lines that share no point of the
// window are independent), so that a singular band (two lines that merged, an amplitude of 0)
// leaves only its own lines without errors. note says why errors are missing (empty when
// every coefficient has one or only lines outside the window lack them).
struct LineErrorEstimate {
  std::vector<double> sigma;
  std::string note;
  int bands = 0;          // bands formed on their own (0: the covariance as a whole)
  int singularBands = 0;  // of those, the ones without errors
};
LineErrorEstimate lineErrorEstimate(std::span<const double> d, LineShape shape,
                                    const LineShapeParameters& p, bool fitWidth,
                                    std::span<const double> coef);

}  // namespace mw
