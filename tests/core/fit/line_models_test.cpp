// The line-shape and baseline models: the defining values, the moving-average window sum, the
// skipped far lines, and the analytic derivatives against central differences.
#include "core/fit/line_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace mw {
namespace {

// The width in points is linewidth / spacing, so e is the offset from the centre in widths. The
// two shapes agree at the centre, but at e = 1 the factor 1 - 2e^2 of the second-derivative shape
// is -1, which turns 7 exp(-1) into -7 exp(-1).
TEST(LineModels, ValueAtTheCentreAndAtOneWidth) {
  const LineShapeParameters p{0.4, 1, 0.4};  // spacing = width: e = 1 one point off centre
  const double line[] = {10.25, 7.0};
  EXPECT_DOUBLE_EQ(gaussianLines(10.25, line, 2, p), 7.0);
  EXPECT_DOUBLE_EQ(secondDerivativeGaussianLines(10.25, line, 2, p), 7.0);
  EXPECT_NEAR(gaussianLines(9.25, line, 2, p), 7.0 * std::exp(-1.0), 1e-14);
  EXPECT_NEAR(secondDerivativeGaussianLines(9.25, line, 2, p), -7.0 * std::exp(-1.0), 1e-14);
}

TEST(LineModels, SecondDerivativeShapeZerosAndMinimum) {
  const LineShapeParameters p{1.0, 1, 1.0};  // e = c - x
  const double line[] = {0.0, 3.0};
  // 1 - 2e^2 vanishes at e^2 = 1/2, the zero crossing. The minimum lies at e^2 = 3/2, where the
  // factor is 1 - 3 = -2. The two points sit on opposite sides of the centre, so both signs of e
  // are covered.
  EXPECT_NEAR(secondDerivativeGaussianLines(-1.0 / std::sqrt(2.0), line, 2, p), 0.0, 1e-15);
  EXPECT_NEAR(secondDerivativeGaussianLines(std::sqrt(1.5), line, 2, p),
              -2.0 * 3.0 * std::exp(-1.5), 1e-14);
}

TEST(LineModels, WindowSumOverTheSmoothingShifts) {
  // W = 3 sums the single profile at x + 1, x, x - 1; W = 5 at x - 2 ... x + 2; an even W = 4
  // runs t = -1 ... 1 like W = 3.
  const double line[] = {20.3, 2.5};
  const LineShapeParameters one{0.4, 1, 0.1};
  // The shifts run (W - 1) / 2 points each way in integer division: W = 5 gives 2, W = 4 gives 1,
  // and W = 2 gives 0, which leaves the single profile.
  struct Case {
    int w;
    std::vector<int> shifts;
  } cases[] = {{3, {-1, 0, 1}}, {5, {-2, -1, 0, 1, 2}}, {4, {-1, 0, 1}}, {2, {0}}};
  for (const Case& c : cases) {
    const LineShapeParameters p{0.4, c.w, 0.1};
    for (double x : {18.0, 20.0, 20.3, 23.7}) {
      double g = 0.0, d = 0.0;
      for (int t : c.shifts) {
        // The reference is a plain sum, not divided by W, so a fitted amplitude belongs to one
        // unsmoothed profile and not to the height of the summed line.
        g += gaussianLines(x - t, line, 2, one);
        d += secondDerivativeGaussianLines(x - t, line, 2, one);
      }
      EXPECT_NEAR(gaussianLines(x, line, 2, p), g, 1e-13) << "W " << c.w << " x " << x;
      EXPECT_NEAR(secondDerivativeGaussianLines(x, line, 2, p), d, 1e-13)
          << "W " << c.w << " x " << x;
    }
  }
}

TEST(LineModels, LinesAddAndAnUnpairedCoefficientIsIgnored) {
  const LineShapeParameters p{0.4, 3, 0.05};
  const double two[] = {10.0, 1.5, 14.0, -2.0, 99.0};
  for (double x : {9.0, 12.0, 14.5}) {
    // The count passed is of coefficients, not lines: 2 means one pair, and two + 2 starts at the
    // second pair.
    const double sum = gaussianLines(x, two, 2, p) + gaussianLines(x, two + 2, 2, p);
    EXPECT_NEAR(gaussianLines(x, two, 5, p), sum, 1e-14);
    EXPECT_NEAR(gaussianLines(x, two, 4, p), sum, 1e-14);
    double d5[5], d4[4];
    secondDerivativeGaussianLinesDerivatives(x, two, 5, p, d5);
    secondDerivativeGaussianLinesDerivatives(x, two, 4, p, d4);
    // The arrays start uninitialised, so a 0.0 here shows that the slot of the unpaired
    // coefficient is written and not just passed over.
    EXPECT_EQ(d5[4], 0.0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(d5[k], d4[k]);
  }
}

TEST(LineModels, FarLinesAreSkippedNearOnesAreNot) {
  const LineShapeParameters p{0.4, 1, 0.05};  // 8 points per width
  const double far[] = {0.0, 1e6};
  // The reach is counted in widths, here 8 points each. The comparison is exact because a skipped
  // line adds nothing at all, whereas an evaluated tail would leave a small positive value.
  EXPECT_EQ(gaussianLines(8.0 * kLineReach + 1.0, far, 2, p), 0.0);
  // Just inside the reach the line is tiny but still there.
  EXPECT_GT(gaussianLines(8.0 * 5.0, far, 2, p), 0.0);
  EXPECT_NEAR(gaussianLines(8.0 * 5.0, far, 2, p), 1e6 * std::exp(-25.0), 1e-15);
}

TEST(LineModels, BaselineValueAndShift) {
  const double b[] = {1.0, 2.0, 3.0, 4.0, 2.0};
  EXPECT_DOUBLE_EQ(shiftedCubicBaseline(0.0, b), 49.0);  // u = 2: 1 + 4 + 12 + 32
  // The shift is added to x, so x = -2 with s = 2 gives u = 0 and leaves only b0.
  EXPECT_DOUBLE_EQ(shiftedCubicBaseline(-2.0, b), 1.0);
}

// Analytic derivatives against central differences for both line shapes (several smoothing
// widths) and the baseline.
TEST(LineModels, DerivativesMatchCentralDifferences) {
  // One width is 0.4 / 0.07, about 5.7 points, so the first two lines are one width apart and
  // overlap with opposite signs.
  const double lines[] = {30.4, 5.0, 36.1, -3.0, 45.0, 1.0};
  for (int w : {1, 3, 5}) {
    const LineShapeParameters p{0.4, w, 0.07};
    for (LineShape shape : {LineShape::Gaussian, LineShape::SecondDerivativeGaussian}) {
      for (double x : {28.0, 31.3, 36.0, 40.5}) {
        double d[6];
        lineModelDerivatives(shape, x, lines, 6, p, d);
        for (int k = 0; k < 6; ++k) {
          std::vector<double> up(lines, lines + 6), down(lines, lines + 6);
          const double h = 1e-6;
          up[k] += h;
          down[k] -= h;
          const double fd =
              (lineModel(shape, x, up.data(), 6, p) - lineModel(shape, x, down.data(), 6, p)) /
              (2 * h);
          // The tolerance is relative for large derivatives and absolute near zero, where a purely
          // relative one would demand more than the difference quotient can resolve.
          EXPECT_NEAR(d[k], fd, 1e-6 * (1.0 + std::fabs(fd)))
              << "W " << w << " shape " << int(shape) << " x " << x << " coef " << k;
        }
        // By the shared width, for fits of the width.
        LineShapeParameters up = p, down = p;
        // The width is not among the six coefficients, so it is stepped in the parameters while
        // the lines stay fixed. The derivative is therefore per MHz.
        up.linewidth += 1e-7;
        down.linewidth -= 1e-7;
        const double fd =
            (lineModel(shape, x, lines, 6, up) - lineModel(shape, x, lines, 6, down)) / 2e-7;
        EXPECT_NEAR(lineModelWidthDerivative(shape, x, lines, 6, p), fd,
                    1e-5 * (1.0 + std::fabs(fd)))
            << "W " << w << " shape " << int(shape) << " x " << x << " width";
      }
    }
  }
  const double b[] = {1.0, -0.5, 0.02, 0.003, 7.0};
  for (double x : {0.0, 13.0, 100.0}) {
    double d[5];
    shiftedCubicBaselineDerivatives(x, b, d);
    for (int k = 0; k < 5; ++k) {
      double up[5], down[5];
      // Both copies are reset for each k, so just one coefficient differs between them. For k = 4
      // the shift moves u itself: at x = 100, u = 107 and the slope is -0.5 + 4.28 + 103.041 =
      // 106.821.
      for (int i = 0; i < 5; ++i) up[i] = down[i] = b[i];
      const double h = 1e-6;
      up[k] += h;
      down[k] -= h;
      const double fd = (shiftedCubicBaseline(x, up) - shiftedCubicBaseline(x, down)) / (2 * h);
      EXPECT_NEAR(d[k], fd, 1e-6 * (1.0 + std::fabs(fd))) << "x " << x << " coef " << k;
    }
  }
}

}  // namespace
}  // namespace mw
