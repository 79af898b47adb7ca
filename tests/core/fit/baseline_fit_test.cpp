// The baseline fit: which coefficients it adjusts (2, 4, 5 and 0 of them), the held origin
// shift of a five-coefficient fit, the iteration limit of 0, and the windows it refuses.
#include "core/fit/baseline_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "result_support.h"

namespace mw {
namespace {

std::vector<double> cubic(const BaselineCoefficients& b, int m) {
  std::vector<double> y(m);
  for (int j = 0; j < m; ++j) y[j] = shiftedCubicBaseline(j, b.data());
  return y;
}

TEST(BaselineFit, TwoCoefficientsChangeOnlyB0AndB1) {
  // The data follow b2, b3 and s as given; b0 and b1 start wrong and are recovered, the rest
  // keep their values exactly and still shape the model.
  const BaselineCoefficients truth{3.0, -0.02, 1e-4, -2e-8, 12.0};
  const std::vector<double> y = cubic(truth, 400);
  const BaselineCoefficients start{0.0, 0.0, 1e-4, -2e-8, 12.0};
  Result<BaselineFit> fit = fitBaseline(y, start, 2, 100);
  ASSERT_TRUE(fit) << messageOf(fit);
  EXPECT_NEAR(fit->coef[0], 3.0, 1e-9);
  EXPECT_NEAR(fit->coef[1], -0.02, 1e-12);
  EXPECT_EQ(fit->coef[2], 1e-4);
  EXPECT_EQ(fit->coef[3], -2e-8);
  EXPECT_EQ(fit->coef[4], 12.0);
  EXPECT_LT(fit->mse, 1e-18);
  EXPECT_FALSE(fit->iterationLimitReached);
  ASSERT_EQ(fit->corrected.size(), 400u);
  for (double d : fit->corrected) EXPECT_NEAR(d, 0.0, 1e-9);
}

TEST(BaselineFit, FourCoefficientsRecoverTheCubic) {
  const BaselineCoefficients truth{-1.0, 0.01, -3e-5, 4e-8, 0.0};
  std::vector<double> y = cubic(truth, 800);
  Result<BaselineFit> fit = fitBaseline(y, {0, 0, 0, 0, 0}, 4, 100);
  ASSERT_TRUE(fit) << messageOf(fit);
  for (int j = 0; j < 800; j += 97)
    EXPECT_NEAR(shiftedCubicBaseline(j, fit->coef.data()), y[j], 1e-8) << j;
  EXPECT_FALSE(fit->shiftHeld);
}

TEST(BaselineFit, FiveCoefficientsHoldTheShiftAndStillFitTheCurve) {
  // A cubic around another origin is the same curve as some cubic around s = 5: the shift is
  // redundant, kept at its value, and the fit is still exact; nothing is NaN.
  const BaselineCoefficients truth{2.0, 0.1, -1e-3, 3e-6, -40.0};
  const std::vector<double> y = cubic(truth, 300);
  Result<BaselineFit> fit = fitBaseline(y, {0, 0, 0, 0, 5.0}, 5, 100);
  ASSERT_TRUE(fit) << messageOf(fit);
  EXPECT_TRUE(fit->shiftHeld);
  EXPECT_EQ(fit->coef[4], 5.0);
  for (double c : fit->coef) EXPECT_TRUE(std::isfinite(c));
  EXPECT_LT(fit->mse, 1e-12);
  EXPECT_NEAR(fit->coef[3], 3e-6, 1e-12);  // the cubic term does not depend on the origin
}

TEST(BaselineFit, NothingToFitOrNoIterationKeepsTheStart) {
  const std::vector<double> y = {1.0, 2.0, 4.0, 8.0};
  const BaselineCoefficients start{1.0, 1.0, 0.0, 0.0, 0.0};
  struct Case {
    int adjust, maxIters;
    bool limit;
  } cases[] = {{0, 100, false}, {2, 0, true}};
  for (const Case& c : cases) {
    Result<BaselineFit> fit = fitBaseline(y, start, c.adjust, c.maxIters);
    ASSERT_TRUE(fit) << messageOf(fit);
    EXPECT_EQ(fit->coef, start);
    EXPECT_EQ(fit->iterationLimitReached, c.limit);
    // Baseline 1 + j: residuals 0, 0, 1, 4.
    EXPECT_DOUBLE_EQ(fit->mse, 17.0 / 4.0);
    EXPECT_EQ(fit->corrected, (std::vector<double>{0.0, 0.0, 1.0, 4.0}));
  }
}

TEST(BaselineFit, RefusesWindowsTooSmallAndBadSettings) {
  const std::vector<double> three = {1.0, 2.0, 3.0};
  struct Case {
    std::vector<double> y;
    int adjust, maxIters;
    ErrorKind kind;
  } cases[] = {
      {three, 4, 10, ErrorKind::TooFewPoints},
      {three, 5, 10, ErrorKind::TooFewPoints},  // five means four fitted: still too many
      {{}, 2, 10, ErrorKind::BadCount},
      {three, 6, 10, ErrorKind::BadArgument},
      {three, 2, -1, ErrorKind::BadArgument},
      {{1.0, NAN, 3.0}, 2, 10, ErrorKind::NotFinite},
      {{1.0, NAN, 3.0}, 0, 10, ErrorKind::NotFinite},
  };
  for (const Case& c : cases) {
    Result<BaselineFit> fit = fitBaseline(c.y, {0, 0, 0, 0, 0}, c.adjust, c.maxIters);
    EXPECT_EQ(failureOf(fit), c.kind) << c.y.size() << " points, " << c.adjust;
  }
  Result<BaselineFit> few = fitBaseline(three, {0, 0, 0, 0, 0}, 4, 10);
  EXPECT_EQ(messageOf(few), "the fit window holds 3 points, fewer than the 4 baseline "
                            "coefficients to fit");
}

TEST(BaselineFit, EvaluationMatchesTheModel) {
  const BaselineCoefficients b{1.0, 2.0, 3.0, 4.0, 2.0};
  std::vector<double> out(5);
  evaluateBaseline(b, out);
  EXPECT_DOUBLE_EQ(out[0], 49.0);
  for (int j = 0; j < 5; ++j) EXPECT_DOUBLE_EQ(out[j], shiftedCubicBaseline(j, b.data()));
}

}  // namespace
}  // namespace mw
