// The line models of the added shapes (Gaussian of order 1, Lorentzian and Voigt of orders
// 0 to 2): the centre value, the window sum over the moving average, the reach, and every
// partial derivative (centre, amplitude, both widths) against central differences.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/fit/line_models.h"

namespace mw {
namespace {

struct ShapeCase {
  LineShape shape;
  int order;
};
constexpr ShapeCase kShapes[] = {{LineShape::Gaussian, 1},   {LineShape::Gaussian, 2},
                                 {LineShape::Lorentzian, 0}, {LineShape::Lorentzian, 1},
                                 {LineShape::Lorentzian, 2}, {LineShape::Voigt, 0},
                                 {LineShape::Voigt, 1},      {LineShape::Voigt, 2}};

std::string nameOf(const ShapeCase& c) {
  return std::to_string(static_cast<int>(c.shape)) + "/" + std::to_string(c.order);
}

LineShapeParameters params(int smooth, double spacing, int order) {
  LineShapeParameters p{0.4, smooth, spacing};
  p.lorentzWidth = 0.25;
  p.derivative = order;
  return p;
}

TEST(LineModelShapes, CentreValueIsTheAmplitudeForEvenOrders) {
  const double line[] = {10.25, 7.0};
  for (const ShapeCase& c : kShapes) {
    const LineShapeParameters p = params(1, 0.1, c.order);
    const double v = lineModel(c.shape, 10.25, line, 2, p);
    EXPECT_NEAR(v, c.order == 1 ? 0.0 : 7.0, 1e-13) << nameOf(c);
    if (c.order == 1) {  // rising below the centre (x < c), falling above
      EXPECT_GT(lineModel(c.shape, 10.0, line, 2, p), 0.0) << nameOf(c);
      EXPECT_LT(lineModel(c.shape, 10.5, line, 2, p), 0.0) << nameOf(c);
    }
  }
}

TEST(LineModelShapes, GaussianOfOrderTwoIsTheSecondDerivativeGaussian) {
  const double lines[] = {12.3, 2.0, 15.9, -1.0};
  for (int w : {1, 3, 5}) {
    LineShapeParameters p{0.4, w, 0.07};
    LineShapeParameters q = p;
    q.derivative = 2;
    for (double x : {10.0, 12.3, 14.0, 17.7})
      EXPECT_EQ(lineModel(LineShape::Gaussian, x, lines, 4, q),
                lineModel(LineShape::SecondDerivativeGaussian, x, lines, 4, p));
    // The original shapes ignore the order they do not have.
    q.derivative = 1;
    EXPECT_EQ(lineModel(LineShape::SecondDerivativeGaussian, 12.0, lines, 4, q),
              lineModel(LineShape::SecondDerivativeGaussian, 12.0, lines, 4, p));
  }
}

TEST(LineModelShapes, WindowSumOverTheSmoothingShifts) {
  const double line[] = {20.3, 2.5};
  for (const ShapeCase& c : kShapes) {
    const LineShapeParameters one = params(1, 0.1, c.order);
    for (int w : {3, 4, 5}) {
      const LineShapeParameters p = params(w, 0.1, c.order);
      for (double x : {18.0, 20.3, 23.7}) {
        double sum = 0.0;
        for (int t = -((w - 1) / 2); t <= (w + 1) / 2 - 1; ++t)
          sum += lineModel(c.shape, x - t, line, 2, one);
        EXPECT_NEAR(lineModel(c.shape, x, line, 2, p), sum, 1e-13) << nameOf(c) << " W " << w;
      }
    }
  }
}

TEST(LineModelShapes, LorentzianWingsReachTheWholeWindow) {
  // 1e5 points from its centre (4e4 widths) a Lorentzian still adds A / (1 + e^2).
  const double line[] = {0.0, 1.0};
  LineShapeParameters p = params(1, 0.1, 0);
  const double e = 1e4 / 0.25;
  EXPECT_NEAR(lineModel(LineShape::Lorentzian, 1e5, line, 2, p), 1.0 / (1.0 + e * e), 1e-22);
  EXPECT_EQ(lineReachInPoints(LineShape::Voigt, p), INFINITY);
  // The many-line fit cuts the wing at 1000 Lorentzian widths (order 0) and the Voigt adds
  // its Gaussian core's reach: both in points here (spacing 0.1 MHz).
  EXPECT_DOUBLE_EQ(manyLineReachInPoints(LineShape::Lorentzian, p), 1000 * 0.25 / 0.1);
  EXPECT_DOUBLE_EQ(manyLineReachInPoints(LineShape::Voigt, p), (1000 * 0.25 + 8 * 0.4) / 0.1);
  EXPECT_DOUBLE_EQ(manyLineReachInPoints(LineShape::Gaussian, p), lineReachInPoints(p));
}

TEST(LineModelShapes, DerivativesMatchCentralDifferences) {
  const double lines[] = {30.4, 5.0, 36.1, -3.0, 45.0, 1.0};
  for (const ShapeCase& c : kShapes) {
    for (int w : {1, 3}) {
      const LineShapeParameters p = params(w, 0.07, c.order);
      for (double x : {28.0, 31.3, 36.0, 40.5}) {
        const std::string at = nameOf(c) + " W " + std::to_string(w) + " x " + std::to_string(x);
        double d[6];
        lineModelDerivatives(c.shape, x, lines, 6, p, d);
        for (int k = 0; k < 6; ++k) {
          std::vector<double> up(lines, lines + 6), down(lines, lines + 6);
          const double h = 1e-6;
          up[k] += h;
          down[k] -= h;
          const double fd =
              (lineModel(c.shape, x, up.data(), 6, p) - lineModel(c.shape, x, down.data(), 6, p)) /
              (2 * h);
          EXPECT_NEAR(d[k], fd, 1e-6 * (1.0 + std::fabs(fd))) << at << " coef " << k;
        }
        const double h = 1e-7;
        LineShapeParameters up = p, down = p;
        up.linewidth += h;
        down.linewidth -= h;
        const double byGauss =
            (lineModel(c.shape, x, lines, 6, up) - lineModel(c.shape, x, lines, 6, down)) / (2 * h);
        EXPECT_NEAR(lineModelWidthDerivative(c.shape, x, lines, 6, p), byGauss,
                    1e-5 * (1.0 + std::fabs(byGauss)))
            << at << " Gaussian width";
        up = down = p;
        up.lorentzWidth += h;
        down.lorentzWidth -= h;
        const double byLorentz =
            (lineModel(c.shape, x, lines, 6, up) - lineModel(c.shape, x, lines, 6, down)) / (2 * h);
        EXPECT_NEAR(lineModelLorentzWidthDerivative(c.shape, x, lines, 6, p), byLorentz,
                    1e-5 * (1.0 + std::fabs(byLorentz)))
            << at << " Lorentzian width";
        // lineProfile, which the many-line fit sums, gives the same numbers line by line.
        double value = 0.0, byC = 0.0;
        for (int k = 0; k < 6; k += 2) {
          const LineProfile lp = lineProfile(c.shape, lines[k] - x, p);
          value += lines[k + 1] * lp.value;
          if (k == 0) byC = lines[1] * lp.slope;
        }
        EXPECT_NEAR(value, lineModel(c.shape, x, lines, 6, p), 1e-12) << at;
        EXPECT_NEAR(byC, d[0], 1e-9 * (1.0 + std::fabs(d[0]))) << at;
      }
    }
  }
}

}  // namespace
}  // namespace mw
