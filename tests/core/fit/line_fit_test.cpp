// The line fit: five lines over a cubic baseline recovered from the detector's start values,
// the iteration limit, cancelling, and the defined failures (no line, too few points, no
// spacing, no width, data that are not numbers).
#include "core/fit/line_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "result_support.h"

namespace mw {
namespace {

// Five lines in 600 points, 0.05 MHz apart, width 0.4 MHz (8 points), summed over a
// moving average of 3, over a cubic baseline.
struct Synthetic {
  LineShapeParameters p{0.4, 3, 0.05};
  BaselineCoefficients baseline{20.0, -0.05, 2e-4, -2e-7, -300.0};
  std::vector<double> lines{61.37, 100.0, 175.81, 60.0, 290.05, 150.0, 402.6, 80.0, 511.44, 120.0};
  std::vector<double> y;

  explicit Synthetic(LineShape shape) {
    y.resize(600);
    for (int j = 0; j < 600; ++j)
      y[j] = shiftedCubicBaseline(j, baseline.data()) +
             lineModel(shape, j, lines.data(), static_cast<int>(lines.size()), p);
  }
};

PeakSearchSettings search() { return {5, 30.0, false}; }

TEST(LineFit, RecoversFiveLinesOverACubicBaseline) {
  for (LineShape shape : {LineShape::SecondDerivativeGaussian, LineShape::Gaussian}) {
    const Synthetic s(shape);
    Result<LineSearch> found = findLinesToFit(s.y, s.baseline, search());
    ASSERT_TRUE(found) << messageOf(found);
    ASSERT_EQ(found->peaks.count(), 5) << int(shape);
    Result<LineFit> fit = fitLines(s.y, *found, {shape, s.p, 100});
    ASSERT_TRUE(fit) << messageOf(fit);
    EXPECT_FALSE(fit->iterationLimitReached);
    ASSERT_EQ(fit->centres.size(), 5u);
    for (int k = 0; k < 5; ++k) {
      EXPECT_NEAR(fit->centres[k], s.lines[2 * k], 1e-3) << "shape " << int(shape) << " line " << k;
      EXPECT_NEAR(fit->amplitudes[k], s.lines[2 * k + 1], 1e-3 * s.lines[2 * k + 1]);
    }
    EXPECT_LT(fit->mse, 1e-12);
    EXPECT_LT(fit->residualDeviation, 1e-6);
    // remaining = data less the lines: the baseline is what is left.
    for (int j = 0; j < 600; j += 37)
      EXPECT_NEAR(fit->remaining[j], shiftedCubicBaseline(j, s.baseline.data()), 1e-5) << j;
  }
}

TEST(LineFit, ResidualStatisticsDescribeTheResidual) {
  // With the baseline off by 0.5 everywhere, the fitted lines cannot absorb it: the residual
  // f - d has mean about -0.5 and mse = mean^2 + deviation^2.
  const Synthetic s(LineShape::SecondDerivativeGaussian);
  BaselineCoefficients off = s.baseline;
  off[0] -= 0.5;
  Result<LineSearch> found = findLinesToFit(s.y, off, search());
  ASSERT_TRUE(found);
  Result<LineFit> fit = fitLines(s.y, *found, {LineShape::SecondDerivativeGaussian, s.p, 100});
  ASSERT_TRUE(fit) << messageOf(fit);
  EXPECT_NEAR(fit->residualMean, -0.5, 0.05);
  EXPECT_NEAR(
      fit->mse,
      fit->residualMean * fit->residualMean + fit->residualDeviation * fit->residualDeviation,
      1e-12);
  for (int j = 0; j < 600; j += 50) EXPECT_DOUBLE_EQ(fit->remaining[j], s.y[j] - fit->lines[j]);
}

TEST(LineFit, IterationLimitKeepsTheLastIterate) {
  const Synthetic s(LineShape::SecondDerivativeGaussian);
  Result<LineSearch> found = findLinesToFit(s.y, s.baseline, search());
  ASSERT_TRUE(found);
  for (int limit : {0, 1}) {
    Result<LineFit> fit = fitLines(s.y, *found, {LineShape::SecondDerivativeGaussian, s.p, limit});
    ASSERT_TRUE(fit) << messageOf(fit);
    EXPECT_TRUE(fit->iterationLimitReached) << limit;
    EXPECT_TRUE(std::isfinite(fit->mse));
    EXPECT_GT(fit->mse, 0.0);
    if (limit == 0) {  // no iteration: the detector's start values stand
      for (int k = 0; k < 5; ++k) EXPECT_EQ(fit->centres[k], found->peaks.positions[k]);
    }
  }
}

TEST(LineFit, ProgressCanCancel) {
  const Synthetic s(LineShape::SecondDerivativeGaussian);
  Result<LineSearch> found = findLinesToFit(s.y, s.baseline, search());
  ASSERT_TRUE(found);
  int calls = 0;
  Result<LineFit> fit =
      fitLines(s.y, *found, {LineShape::SecondDerivativeGaussian, s.p, 100}, [&](int done) {
        ++calls;
        EXPECT_EQ(done, calls);
        return done < 2;
      });
  ASSERT_TRUE(fit) << messageOf(fit);
  EXPECT_TRUE(fit->cancelled);
  EXPECT_EQ(calls, 2);
  // What a stopped fit holds is its last accepted iterate: the fit limited to 2 iterations.
  Result<LineFit> two = fitLines(s.y, *found, {LineShape::SecondDerivativeGaussian, s.p, 2});
  ASSERT_TRUE(two) << messageOf(two);
  EXPECT_FALSE(fit->iterationLimitReached);
  EXPECT_EQ(fit->centres, two->centres);
  EXPECT_EQ(fit->amplitudes, two->amplitudes);
  EXPECT_EQ(fit->lines, two->lines);
  EXPECT_EQ(fit->mse, two->mse);
}

TEST(LineFit, DefinedFailures) {
  const Synthetic s(LineShape::SecondDerivativeGaussian);
  // No line above the threshold.
  Result<LineSearch> none = findLinesToFit(s.y, s.baseline, {5, 1e6, false});
  ASSERT_TRUE(none);
  Result<LineFit> fit = fitLines(s.y, *none, {LineShape::Gaussian, s.p, 100});
  EXPECT_EQ(failureOf(fit), ErrorKind::BadCoefCount);
  EXPECT_EQ(messageOf(fit), "the peak finder found no line in the window to fit");

  // Three points, two lines: four coefficients.
  LineSearch tiny;
  tiny.corrected = {1.0, 2.0, 1.0};
  tiny.peaks.positions = {0.5, 1.5};
  tiny.peaks.amplitudes = {1.0, 1.0};
  tiny.peaks.secondDerivatives = {-1.0, -1.0};
  fit = fitLines(tiny.corrected, tiny, {LineShape::Gaussian, s.p, 100});
  EXPECT_EQ(failureOf(fit), ErrorKind::TooFewPoints);
  EXPECT_EQ(messageOf(fit),
            "the fit window holds 3 points, fewer than the 4 coefficients of the 2 lines found");

  Result<LineSearch> found = findLinesToFit(s.y, s.baseline, search());
  ASSERT_TRUE(found);
  for (const LineShapeParameters& bad :
       {LineShapeParameters{0.0, 3, 0.05}, LineShapeParameters{0.4, 3, 0.0},
        LineShapeParameters{0.4, 0, 0.05}})
    EXPECT_EQ(failureOf(fitLines(s.y, *found, {LineShape::Gaussian, bad, 100})),
              ErrorKind::BadArgument);

  std::vector<double> withNan = s.y;
  withNan[10] = NAN;
  EXPECT_EQ(failureOf(findLinesToFit(withNan, s.baseline, search())), ErrorKind::NotFinite);
  EXPECT_EQ(failureOf(findLinesToFit({}, s.baseline, search())), ErrorKind::BadCount);
}

}  // namespace
}  // namespace mw
