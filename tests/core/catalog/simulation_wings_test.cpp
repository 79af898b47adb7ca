// Full-mode Lorentzian and Voigt runs whose far wings are convolved (far_wings.h) against the
// sum of every line's profile at every grid point: within 1e-6 of the spectrum's largest
// value for every shape and order, narrow lines on a coarse grid and wide ones on a fine
// grid, lines just outside and far outside both ends, sets of different widths, the
// derivative and smoothing; a cancelled run keeps whole lines; large runs take the
// convolution by themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/catalog/far_wings.h"
#include "core/catalog/simulation.h"
#include "core/spectrum/conditioning.h"

namespace mw {
namespace {

// The bound on |convolved - every point| relative to the spectrum's largest |value|.
constexpr double kBound = 1e-6;

// Every line's profile at every grid point, set by set, line by line.
std::vector<double> everyPoint(const SimParams& p, const std::vector<SimLineSet>& sets) {
  std::vector<double> y(static_cast<std::size_t>(p.pointCount), 0.0);
  for (const SimLineSet& s : sets)
    for (std::size_t m = 0; m < s.positions.size(); ++m)
      for (int i = 0; i < p.pointCount; ++i)
        y[i] += lineProfile(p.shape, p.derivative, p.start + i * p.increment - s.positions[m],
                            s.width, p.lorentzWidth, s.scale * s.intensities[m]);
  return y;
}

double largestAbs(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

double largestDifference(const std::vector<double>& a, const std::vector<double>& b) {
  double m = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) m = std::max(m, std::fabs(a[i] - b[i]));
  return m;
}

// Lines of width w around a grid of `points` points from `start` at `inc`: most inside, some
// within a few widths of either end, some up to the grid's own length beyond either end (on
// the convolution's margin) and one further out still (added point by point).
SimLineSet lines(std::mt19937_64& rng, double start, double inc, int points, double w, double scale,
                 int count) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double end = start + (points - 1) * inc, span = end - start;
  SimLineSet s;
  s.width = w;
  s.scale = scale;
  for (int k = 0; k < count; ++k) {
    double p = start + u(rng) * span;
    if (k % 10 == 1) p = start + (u(rng) - 0.5) * 8.0 * w;
    if (k % 10 == 2) p = end + (u(rng) - 0.5) * 8.0 * w;
    if (k % 10 == 3) p = start - u(rng) * span;
    if (k % 10 == 4) p = end + u(rng) * span;
    s.positions.push_back(p);
    s.intensities.push_back(std::exp(-8.0 * u(rng)));
  }
  s.positions.push_back(end + 3.0 * span);
  s.intensities.push_back(1.0);
  return s;
}

struct WingCase {
  SimShape shape;
  int order;
  double width;  // MHz, the sets' width (a Voigt's Gaussian width)
  double inc;    // MHz
  int deriv, smooth;
};

TEST(SimulationWings, ConvolvedWingsMatchEveryPoint) {
  const WingCase cases[] = {
      // Narrow lines on a grid coarser than the width, ordinary and wide ones on a fine grid.
      {SimShape::Lorentzian, 0, 0.02, 0.05, 0, 1},
      {SimShape::Lorentzian, 0, 0.5, 0.05, 0, 1},
      {SimShape::Lorentzian, 0, 4.0, 0.1, 0, 1},
      {SimShape::Lorentzian, 1, 0.02, 0.05, 0, 1},
      {SimShape::Lorentzian, 1, 0.5, 0.05, 0, 1},
      {SimShape::Lorentzian, 2, 0.02, 0.05, 0, 1},
      {SimShape::Lorentzian, 2, 0.5, 0.05, 0, 1},
      {SimShape::Voigt, 0, 0.02, 0.05, 0, 1},
      {SimShape::Voigt, 0, 0.5, 0.05, 0, 1},
      {SimShape::Voigt, 0, 3.0, 0.1, 0, 1},
      {SimShape::Voigt, 1, 0.02, 0.05, 0, 1},
      {SimShape::Voigt, 1, 0.5, 0.05, 0, 1},
      {SimShape::Voigt, 2, 0.02, 0.05, 0, 1},
      {SimShape::Voigt, 2, 0.5, 0.05, 0, 1},
      // The second difference and moving average of the sum.
      {SimShape::Lorentzian, 0, 0.3, 0.05, 3, 5},
      {SimShape::Voigt, 2, 0.3, 0.05, 2, 3},
  };
  std::mt19937_64 rng(2027);
  for (const WingCase& c : cases) {
    SimParams p;
    p.start = 240000.0;
    p.increment = c.inc;
    p.pointCount = 3000;
    p.shape = c.shape;
    p.derivative = c.order;
    p.lorentzWidth = 0.3;
    p.mode = SimMode::Full;
    p.deriv = c.deriv;
    p.smooth = c.smooth;
    // Two widths (two convolutions) and a third set sharing the first width.
    std::vector<SimLineSet> sets = {
        lines(rng, p.start, c.inc, p.pointCount, c.width, 2.0, 60),
        lines(rng, p.start, c.inc, p.pointCount, 1.7 * c.width, 0.5, 40),
        lines(rng, p.start, c.inc, p.pointCount, c.width, 0.1, 20)};
    std::vector<double> want = everyPoint(p, sets);
    if (c.deriv > 0 || c.smooth > 1) {
      std::vector<double> tmp(want.size()), filtered(want.size());
      secondDifference(want, c.deriv, tmp);
      movingAverage(tmp, c.smooth, filtered);
      want = filtered;
    }
    p.farWings = SimFarWings::Convolved;
    std::vector<double> convolved, direct;
    ASSERT_TRUE(simulate(p, sets, convolved));
    p.farWings = SimFarWings::Direct;
    ASSERT_TRUE(simulate(p, sets, direct));
    const double peak = largestAbs(want);
    const double err = largestDifference(convolved, want);
    EXPECT_LE(err, kBound * peak) << "shape " << int(c.shape) << " order " << c.order << " width "
                                  << c.width << ": " << err / peak << " of the largest value";
    // The convolution did take the wings: its sum is not the direct one bit for bit.
    EXPECT_NE(std::memcmp(convolved.data(), direct.data(), direct.size() * sizeof(double)), 0)
        << "shape " << int(c.shape) << " order " << c.order << " width " << c.width;
  }
}

// 1,000 Lorentzian lines on 60,000 points: the run convolves by itself (its sum is not the
// exact one bit for bit), over several threads, and stays within the bound.
TEST(SimulationWings, LargeRunsConvolveByThemselves) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  SimParams p;
  p.start = 100000.0;
  p.increment = 0.05;
  p.pointCount = 60000;
  p.shape = SimShape::Lorentzian;
  p.mode = SimMode::Full;
  SimLineSet s;
  s.width = 0.5;
  for (int k = 0; k < 4000; ++k) {
    s.positions.push_back(p.start + u(rng) * 3000.0);
    s.intensities.push_back(std::exp(-15.0 * u(rng)));
  }
  const std::vector<SimLineSet> sets = {s};
  std::vector<double> automatic, direct;
  ASSERT_TRUE(simulate(p, sets, automatic));
  p.farWings = SimFarWings::Direct;
  ASSERT_TRUE(simulate(p, sets, direct));
  EXPECT_NE(std::memcmp(automatic.data(), direct.data(), direct.size() * sizeof(double)), 0);
  EXPECT_LE(largestDifference(automatic, direct), kBound * largestAbs(direct));
}

// Cancelled halfway, a convolved run holds the whole profiles (near parts and wings) of the
// lines it reached, and nothing of the others.
TEST(SimulationWings, CancelKeepsWholeLines) {
  SimParams p;
  p.start = 0.0;
  p.increment = 0.05;
  p.pointCount = 4000;
  p.shape = SimShape::Voigt;
  p.lorentzWidth = 0.2;
  p.mode = SimMode::Full;
  p.farWings = SimFarWings::Convolved;
  SimLineSet s;
  s.width = 0.3;
  for (int k = 0; k < 40; ++k) {
    s.positions.push_back(2.0 + 4.9 * k);
    s.intensities.push_back(1.0 + k % 3);
  }
  std::atomic<bool> cancel{false};
  SimProgress prog;
  prog.cancel = &cancel;
  prog.onPercent = [&](int pct) {
    if (pct >= 50) cancel = true;
  };
  std::vector<double> y;
  EXPECT_FALSE(simulate(p, std::vector<SimLineSet>{s}, y, prog));
  // The lines reached: those whose centres got their height.
  std::size_t reached = 0;
  while (reached < s.positions.size() &&
         y[static_cast<std::size_t>(std::lround(s.positions[reached] / p.increment))] > 0.5)
    ++reached;
  ASSERT_GT(reached, 0u);
  ASSERT_LT(reached, s.positions.size());
  SimLineSet first = s;
  first.positions.resize(reached);
  first.intensities.resize(reached);
  const std::vector<double> want = everyPoint(p, {first});
  EXPECT_LE(largestDifference(y, want), kBound * largestAbs(want)) << reached << " lines";
}

// Heights up to the largest double neither overflow the transform nor give NaN: the near
// parts of the two largest lines add up past the largest double and are clamped.
TEST(SimulationWings, ExtremeHeightsStayFinite) {
  SimParams p;
  p.pointCount = 2000;
  p.increment = 0.05;
  p.shape = SimShape::Lorentzian;
  p.mode = SimMode::Full;
  p.farWings = SimFarWings::Convolved;
  SimLineSet big;
  big.width = 0.5;
  big.positions = {40.0, 40.0, 70.0};
  big.intensities = {1e308, 1e308, 1e-300};
  std::vector<double> y;
  simulate(p, std::vector<SimLineSet>{big}, y);
  for (double v : y) ASSERT_TRUE(std::isfinite(v));
  EXPECT_EQ(y[800], 1.7976931348623157e308);
  // 55 MHz from the large lines: their wings alone.
  const double wing = 2e308 * (0.25 / (55.0 * 55.0 + 0.25));
  EXPECT_NEAR(y[1900], wing, 1e-9 * wing);
}

TEST(FarWings, SplitAndWeight) {
  // Ten widths or 32 points, whichever is further; twice that to the end of the near part.
  EXPECT_DOUBLE_EQ(wingSplit(0.5, 0.05).inner, 5.0);
  EXPECT_DOUBLE_EQ(wingSplit(0.5, 0.05).outer, 10.0);
  EXPECT_DOUBLE_EQ(wingSplit(0.01, 0.1).inner, 3.2);
  const WingSplit s{1.0, 3.0};
  EXPECT_EQ(nearWeight(0.0, s), 1.0);
  EXPECT_EQ(nearWeight(1.0, s), 1.0);
  EXPECT_NEAR(nearWeight(2.0, s), 0.5, 1e-15);
  EXPECT_EQ(nearWeight(3.0, s), 0.0);
  EXPECT_EQ(nearWeight(30.0, s), 0.0);
  for (double d = 1.0; d < 3.0; d += 0.01) EXPECT_GE(nearWeight(d, s), nearWeight(d + 0.01, s));
}

}  // namespace
}  // namespace mw
