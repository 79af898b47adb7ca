#include "core/catalog/simulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/spectrum/conditioning.h"

namespace mw {
namespace {

TEST(SimulationPoints, GridSizeRule) {
  struct Case {
    double width, inc;
    int want;
  } cases[] = {
      {100.0, 0.25, 400}, {100.9, 0.25, 400},        {0.5, 0.1, 128},   {3000.0, 0.05, 60000},
      {12.8, 0.1, 128},   {13.0, 0.1, 130},          {-50.0, 0.1, 128}, {100.0, 0.0, 128},
      {100.0, NAN, 128},  {1e300, 1e-3, 2147483647},
  };
  for (const Case& c : cases)
    EXPECT_EQ(simulationPoints(c.width, c.inc), c.want) << c.width << " / " << c.inc;
}

TEST(SimulationPoints, GridPastTheLimitIsRefusedWithAWayOut) {
  EXPECT_EQ(*checkedSimulationPoints(400.0, 0.1), 4000);
  EXPECT_EQ(*checkedSimulationPoints(12500000.0, 0.25), 50000000);  // the limit itself
  Result<int> r = checkedSimulationPoints(150000.0, 0.001);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, ErrorKind::TooLarge);
  EXPECT_NE(r.error().message.find("150000000 points"), std::string::npos) << r.error().message;
  EXPECT_NE(r.error().message.find("larger point spacing or a narrower range"), std::string::npos);
  EXPECT_FALSE(checkedSimulationPoints(1e300, 1e-3));
}

TEST(LineProfile, CentreAndOneWidth) {
  const double w = 0.7, SI = 2.5;
  struct Case {
    SimShape shape;
    double d, want;
  } cases[] = {
      {SimShape::Gaussian, 0.0, SI},
      {SimShape::Gaussian, w, SI * std::exp(-1.0)},
      {SimShape::SecondDerivative, 0.0, SI},
      {SimShape::SecondDerivative, w * std::sqrt(1.5), -2.0 * std::exp(-1.5) * SI},
      {SimShape::SecondDerivative, w / std::sqrt(2.0), 0.0},
      {SimShape::Lorentzian, 0.0, SI},
      {SimShape::Lorentzian, -w, SI / 2.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(lineProfile(c.shape, c.d, w, SI), c.want, 1e-14) << int(c.shape) << " " << c.d;
}

SimLineSet set(std::vector<double> pos, std::vector<double> inten, double scale, double width) {
  SimLineSet s;
  s.positions = std::move(pos);
  s.intensities = std::move(inten);
  s.scale = scale;
  s.width = width;
  return s;
}

// The sum by the definition: every set, every line, every grid point, in that order.
std::vector<double> bruteForce(const SimParams& p, const std::vector<SimLineSet>& sets) {
  std::vector<double> y(p.pointCount, 0.0);
  for (const SimLineSet& s : sets)
    for (std::size_t m = 0; m < s.positions.size(); ++m)
      for (int i = 0; i < p.pointCount; ++i) {
        const double d = p.start + i * p.increment - s.positions[m];
        if (p.mode == SimMode::Cutoff && !(std::fabs(d) < 10.0 * s.width)) continue;
        y[i] += lineProfile(p.shape, d, s.width, s.scale * s.intensities[m]);
      }
  return y;
}

TEST(Simulate, SingleGaussianAtTheGridCentre) {
  SimParams p;
  p.start = 100.0;
  p.increment = 0.25;
  p.pointCount = 128;
  p.shape = SimShape::Gaussian;
  std::vector<SimLineSet> sets = {set({116.0}, {0.5}, 2.0, 0.5)};
  std::vector<double> y;
  ASSERT_TRUE(simulate(p, sets, y));
  ASSERT_EQ(y.size(), 128u);
  EXPECT_NEAR(y[64], 1.0, 1e-14);
  EXPECT_NEAR(y[66], std::exp(-1.0), 1e-14);
  EXPECT_NEAR(y[62], std::exp(-1.0), 1e-14);
}

TEST(Simulate, CutoffSkipsTheTenWidthPointFullKeepsIt) {
  SimParams p;
  p.start = 0.0;
  p.increment = 0.5;
  p.pointCount = 128;
  p.shape = SimShape::Gaussian;
  std::vector<SimLineSet> sets = {set({10.0}, {1.0}, 1.0, 0.5)};  // 10 widths = 5 MHz
  std::vector<double> full, cut;
  p.mode = SimMode::Full;
  simulate(p, sets, full);
  p.mode = SimMode::Cutoff;
  simulate(p, sets, cut);
  EXPECT_NEAR(full[30] / std::exp(-100.0), 1.0, 1e-12);  // 15 MHz: exactly ten widths away
  EXPECT_NEAR(full[10] / std::exp(-100.0), 1.0, 1e-12);  // 5 MHz
  EXPECT_EQ(cut[30], 0.0);
  EXPECT_EQ(cut[10], 0.0);
  EXPECT_NEAR(cut[29] / full[29], 1.0, 1e-12);  // just inside
  EXPECT_GT(cut[29], 0.0);
}

// Windows of the lines must give what visiting every grid point gives: lines near and beyond
// both grid edges, at exactly ten widths from grid points, wide and narrow, every shape. The
// same points are included (zeros where the visit gives exact zeros); Lorentzians agree bit
// for bit and the Gaussian recurrences to rounding.
TEST(Simulate, WindowedSumEqualsTheAllPointsSum) {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (SimShape shape : {SimShape::Gaussian, SimShape::SecondDerivative, SimShape::Lorentzian})
    for (SimMode mode : {SimMode::Full, SimMode::Cutoff}) {
      SimParams p;
      p.start = 239900.0;
      p.increment = 0.05;
      p.pointCount = 1000;  // grid 239900 .. 239949.95
      p.shape = shape;
      p.mode = mode;
      std::vector<SimLineSet> sets;
      for (double w : {0.5, 0.13, 2.0}) {
        std::vector<double> pos, inten;
        for (int k = 0; k < 40; ++k) {
          // Around the left edge, the right edge and the middle, up to 40 widths outside.
          const double base = k % 3 == 0 ? 239900.0 : (k % 3 == 1 ? 239949.95 : 239925.0);
          pos.push_back(base + (u(rng) - 0.5) * 80.0 * w);
          inten.push_back(u(rng) * 1e-3);
        }
        // Exactly ten widths from grid points (0.5 * 10 = 5 MHz = 100 increments).
        pos.push_back(239900.0 - 5.0);
        pos.push_back(239949.95 + 5.0);
        pos.push_back(239910.0);
        inten.insert(inten.end(), {1.0, 1.0, 1.0});
        sets.push_back(set(pos, inten, 3.0, w));
      }
      std::vector<double> y;
      ASSERT_TRUE(simulate(p, sets, y));
      const std::vector<double> want = bruteForce(p, sets);
      // Both sides round the offset d = x - p at ~3e-11 MHz (x ~ 240000 MHz): in the far tails
      // of the 0.13 MHz lines that moves exp(-x^2) by up to ~1e-9 relative, differently in
      // the recurrence and in the exact exp.
      double peak = 0.0;
      for (double v : want) peak = std::max(peak, std::fabs(v));
      const double rel = shape == SimShape::Lorentzian ? 0.0 : 1e-8;
      const double abs = shape == SimShape::Lorentzian ? 0.0 : 1e-13 * peak;
      for (int i = 0; i < p.pointCount; ++i) {
        if (want[i] == 0.0)
          ASSERT_EQ(y[i], 0.0) << "shape " << int(shape) << " mode " << int(mode) << " i " << i;
        else
          ASSERT_NEAR(y[i], want[i], rel * std::fabs(want[i]) + abs)
              << "shape " << int(shape) << " mode " << int(mode) << " i " << i;
      }
    }
}

// Full-mode Gaussians leave out the points where exp(-x^2) underflows to 0; the sum must be
// the one of every point, bit for bit. Narrow lines on a wide grid (most of each line's points
// left out), lines just outside both edges, fine grids (the recurrence) and coarse ones (exp at
// each point), and lines alone far enough out that their tails at 27 widths, where the terms
// are subnormal but not 0, are the only thing at some points: those must be kept.
TEST(Simulate, FullGaussianSkipsOnlyWhatIsExactlyZero) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (SimShape shape : {SimShape::Gaussian, SimShape::SecondDerivative})
    for (double width : {0.7, 0.02}) {  // 0.7 MHz: 0.05/0.7 < 0.25, recurrence; 0.02: exp
      SimParams p;
      p.start = 250000.0;
      p.increment = 0.05;
      p.pointCount = 30000;  // 1.5 GHz
      p.shape = shape;
      p.mode = SimMode::Full;
      std::vector<double> pos, inten;
      for (int k = 0; k < 300; ++k) {
        pos.push_back(p.start - 30.0 * width +
                      u(rng) * (p.pointCount * p.increment + 60.0 * width));
        inten.push_back(std::exp(-20.0 * u(rng)));
      }
      // A line with a grid point 27.1 widths from it, where its term is subnormal, not 0; no
      // other line within 100 widths, so that point holds its term alone.
      const double lone = p.start + 1400.0 + 27.1 * width;
      for (double& x : pos)
        if (std::fabs(x - lone) < 100.0 * width) x = lone - 150.0 * width;
      pos.push_back(lone);
      inten.push_back(1.0);
      std::vector<SimLineSet> sets = {set(pos, inten, 2.0, width)};

      std::vector<double> skipped, everyPoint;
      ASSERT_TRUE(simulate(p, sets, skipped));
      p.skipZeroTails = false;
      ASSERT_TRUE(simulate(p, sets, everyPoint));
      ASSERT_EQ(skipped.size(), everyPoint.size());
      for (int i = 0; i < p.pointCount; ++i)
        ASSERT_EQ(std::memcmp(&skipped[i], &everyPoint[i], sizeof(double)), 0)
            << "shape " << int(shape) << " width " << width << " i " << i << ": " << skipped[i]
            << " vs " << everyPoint[i];

      // The subnormal tail of the lone line is there, and nothing beyond where exp is 0.
      int subnormal = 0, zeroBeyond = 0;
      for (int i = 0; i < p.pointCount; ++i) {
        const double x = (p.start + i * p.increment - lone) / width;
        if (std::fabs(x) > 27.0 && std::fabs(x) < 27.25 && skipped[i] != 0.0 &&
            std::fpclassify(skipped[i]) == FP_SUBNORMAL)
          ++subnormal;
        if (std::fabs(x) > 27.5 && std::fabs(x) < 40.0) zeroBeyond += skipped[i] == 0.0;
      }
      EXPECT_GT(subnormal, 0) << "shape " << int(shape) << " width " << width;
      EXPECT_GT(zeroBeyond, 0) << "shape " << int(shape) << " width " << width;
    }
}

// A large Lorentzian Full run is split over several threads; the result must not change.
TEST(Simulate, LargeRunEqualsTheAllPointsSum) {
  SimParams p;
  p.start = 1000.0;
  p.increment = 0.1;
  p.pointCount = 20000;
  p.shape = SimShape::Lorentzian;
  p.mode = SimMode::Full;
  std::vector<double> pos, inten;
  for (int k = 0; k < 300; ++k) {
    pos.push_back(1000.0 + 7.3 * k);
    inten.push_back(1.0 + k % 7);
  }
  std::vector<SimLineSet> sets = {set(pos, inten, 0.5, 0.3)};
  std::vector<double> y;
  ASSERT_TRUE(simulate(p, sets, y));
  const std::vector<double> want = bruteForce(p, sets);
  for (int i = 0; i < p.pointCount; ++i) ASSERT_EQ(y[i], want[i]) << i;
}

// The one-shot form (an unset array that the threads clear part by part) gives the values of
// the zeroed vector bit for bit: large grids split over several threads, every shape and mode,
// with and without the derivative and smoothing, and a grid reused at a smaller size.
TEST(Simulate, UnsetArrayEqualsZeroedVector) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<double> pos, inten;
  for (int k = 0; k < 12000; ++k) {
    pos.push_back(100000.0 + u(rng) * 2000.0);
    inten.push_back(std::exp(-10.0 * u(rng)));
  }
  const std::vector<SimLineSet> sets = {set(pos, inten, 1.5, 0.4)};
  ValueArray reused;
  for (SimShape shape : {SimShape::Gaussian, SimShape::SecondDerivative, SimShape::Lorentzian})
    for (SimMode mode : {SimMode::Full, SimMode::Cutoff, SimMode::None})
      for (int deriv : {0, 3})
        for (int points : {40000, 300}) {
          if (shape == SimShape::Lorentzian && mode == SimMode::Full && points > 300) continue;
          SimParams p;
          p.start = 100000.0;
          p.increment = 2000.0 / points;
          p.pointCount = points;
          p.shape = shape;
          p.mode = mode;
          p.deriv = deriv;
          p.smooth = deriv > 0 ? 5 : 1;
          std::vector<double> zeroed;
          ASSERT_TRUE(simulate(p, sets, zeroed));
          ASSERT_TRUE(simulate(p, sets, reused));
          ASSERT_EQ(reused.size(), zeroed.size());
          EXPECT_EQ(std::memcmp(reused.data(), zeroed.data(), zeroed.size() * sizeof(double)), 0)
              << "shape " << int(shape) << " mode " << int(mode) << " deriv " << deriv << " points "
              << points;
        }
}

TEST(Simulate, DerivativeAndSmoothingOfTheSum) {
  SimParams p;
  p.start = 0.0;
  p.increment = 0.1;
  p.pointCount = 300;
  p.shape = SimShape::SecondDerivative;
  std::vector<SimLineSet> sets = {set({5.0, 12.0, 25.0}, {1.0, 0.5, 2.0}, 1.0, 0.4)};
  std::vector<double> raw;
  simulate(p, sets, raw);
  p.deriv = 3;
  p.smooth = 5;
  std::vector<double> y;
  simulate(p, sets, y);
  std::vector<double> tmp(300), want(300);
  secondDifference(raw, 3, tmp);
  movingAverage(tmp, 5, want);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(y[i], want[i]) << i;
}

TEST(Simulate, PresetCancelGivesTheFilteredEmptySum) {
  SimParams p;
  p.pointCount = 200;
  p.deriv = 2;
  p.smooth = 3;
  std::vector<SimLineSet> sets = {set({5.0}, {1.0}, 1.0, 0.5)};
  std::atomic<bool> cancel{true};
  SimProgress prog;
  prog.cancel = &cancel;
  std::vector<double> y(5, 7.0);
  EXPECT_FALSE(simulate(p, sets, y, prog));
  ASSERT_EQ(y.size(), 200u);
  for (double v : y) EXPECT_EQ(v, 0.0);
}

TEST(Simulate, CancelDuringTheRunKeepsThePartialSum) {
  SimParams p;
  p.start = 0.0;
  p.increment = 0.1;
  p.pointCount = 2000;
  p.shape = SimShape::Gaussian;
  std::vector<double> pos, inten;
  for (int k = 0; k < 100; ++k) {
    pos.push_back(1.0 + 1.9 * k);
    inten.push_back(1.0);
  }
  std::vector<SimLineSet> sets = {set(pos, inten, 1.0, 0.2)};
  std::atomic<bool> cancel{false};
  std::vector<int> seen;
  SimProgress prog;
  prog.cancel = &cancel;
  prog.onPercent = [&](int pct) {
    seen.push_back(pct);
    if (pct >= 50) cancel = true;
  };
  std::vector<double> y;
  EXPECT_FALSE(simulate(p, sets, y, prog));
  EXPECT_GT(y[10], 0.9);    // the first line is in
  EXPECT_EQ(y[1891], 0.0);  // the last one (189.1 MHz) never came
  ASSERT_FALSE(seen.empty());
  EXPECT_GE(seen.front(), 5);
}

TEST(Simulate, ProgressAboutTwentyTimesEndingAtHundred) {
  SimParams p;
  p.pointCount = 1000;
  std::vector<double> pos(500), inten(500, 1.0);
  for (int k = 0; k < 500; ++k) pos[k] = 0.2 * k;
  std::vector<SimLineSet> sets = {set(pos, inten, 1.0, 0.5)};
  std::vector<int> seen;
  SimProgress prog;
  prog.onPercent = [&](int pct) { seen.push_back(pct); };
  std::vector<double> y;
  ASSERT_TRUE(simulate(p, sets, y, prog));
  EXPECT_GE(seen.size(), 15u);
  EXPECT_LE(seen.size(), 25u);
  for (std::size_t k = 1; k < seen.size(); ++k) EXPECT_GT(seen[k], seen[k - 1]);
  EXPECT_EQ(seen.back(), 100);
}

TEST(Simulate, BadWidthsAndValuesNeverGiveNaN) {
  SimParams p;
  p.pointCount = 128;
  p.shape = SimShape::Lorentzian;
  std::vector<SimLineSet> sets = {set({5.0}, {1.0}, 1.0, 0.0),    set({6.0}, {NAN}, 1.0, 0.5),
                                  set({7.0}, {1e308}, 1e10, 0.5), set({NAN}, {1.0}, 1.0, 0.5),
                                  set({8.0}, {1e308}, 1.0, 0.5),  set({8.0}, {1e308}, 1.0, 0.5)};
  std::vector<double> y;
  simulate(p, sets, y);
  for (double v : y) ASSERT_TRUE(std::isfinite(v));
  EXPECT_GT(y[80], 1e307);  // the two large lines are summed and clamped
  std::vector<SimLineSet> zeroWidth = {set({5.0}, {1.0}, 1.0, 0.0)};
  simulate(p, zeroWidth, y);
  for (double v : y) ASSERT_EQ(v, 0.0);  // a width of 0 draws nothing
}

TEST(Simulate, ModeNoneAndEmptySets) {
  SimParams p;
  p.pointCount = 130;
  p.mode = SimMode::None;
  std::vector<SimLineSet> sets = {set({5.0}, {1.0}, 1.0, 0.5)};
  std::vector<double> y;
  EXPECT_TRUE(simulate(p, sets, y));
  ASSERT_EQ(y.size(), 130u);
  for (double v : y) EXPECT_EQ(v, 0.0);
  p.mode = SimMode::Full;
  EXPECT_TRUE(simulate(p, {}, y));
  EXPECT_EQ(y.size(), 130u);
}

}  // namespace
}  // namespace mw
