// "Fit Baseline": a cubic baseline with a shifted origin fitted to the fit window, adjusting
// the first few of its five coefficients, and the baseline evaluated over the window.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "core/fit/line_models.h"
#include "core/result.h"

namespace mw {

// b0, b1, b2, b3 and the origin shift s (points), in the order of shiftedCubicBaseline.
using BaselineCoefficients = std::array<double, kBaselineCoefficients>;

struct BaselineFit {
  BaselineCoefficients coef{};    // fitted ones replaced, the others as given
  std::vector<double> corrected;  // y_j - baseline_j over the window
  double mse = 0.0;               // mean squared difference between data and baseline
  bool iterationLimitReached = false;
  // Five coefficients were asked for: the origin shift only repeats what b0 ... b2 can do
  // (the problem is singular), so it kept its value and b0 ... b3 were fitted. The fitted
  // curve is a best fit of all five.
  bool shiftHeld = false;
};

// Fits shiftedCubicBaseline to y (abscissa 0 ... m-1) adjusting the first `adjust`
// coefficients (0 to 5, counted from b0) from the start values in `start`, in at most
// maxIters iterations (0: none; the start values stand and count as the iteration limit
// reached). Errors: adjust or maxIters out of range (BadArgument), an empty window
// (BadCount), fewer points than coefficients to adjust (TooFewPoints), or the fitter's
// failures. Never returns NaN: a non-finite value in y or in the start is refused.
Result<BaselineFit> fitBaseline(std::span<const double> y, const BaselineCoefficients& start,
                                int adjust, int maxIters);

// baseline_j = b0 + b1 u + b2 u^2 + b3 u^3 with u = j + s, j = 0 ... out.size() - 1.
void evaluateBaseline(const BaselineCoefficients& b, std::span<double> out);

}  // namespace mw
