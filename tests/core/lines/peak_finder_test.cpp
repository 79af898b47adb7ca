#include "core/lines/peak_finder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/analysis/analysis.h"
#include "result_support.h"

namespace mw {
namespace {

// x = x0 + i * dx, y = sum of Gaussians of height h at the given centres (MHz), width 0.3 MHz.
struct Spectrum {
  std::vector<double> x, y;
};
Spectrum gaussians(double x0, double dx, int n, std::vector<double> centres, double h = 10.0) {
  Spectrum s;
  for (int i = 0; i < n; ++i) {
    const double xi = x0 + i * dx;
    double v = 0.0;
    for (double c : centres) v += h * std::exp(-(xi - c) * (xi - c) / (2 * 0.3 * 0.3));
    s.x.push_back(xi);
    s.y.push_back(v);
  }
  return s;
}

TEST(FindPeaks, PreCheckFloorsDecideWhetherTheDetectorRuns) {
  const std::vector<double> flat(50, 0.0);
  std::vector<double> x(50);
  for (int i = 0; i < 50; ++i) x[i] = 100.0 + i;
  std::vector<double> top = flat;
  top[20] = 8.0;
  struct Case {
    const std::vector<double>* y;
    double threshold;
    bool valleys;
    bool called;
  } cases[] = {
      {&flat, 0.4, false, true},   // the maximum used is at least 0.5
      {&flat, 0.5, false, false},  // ... and must exceed the threshold
      {&flat, -0.4, true, true},   // the minimum used is at most -0.5
      {&flat, -0.5, true, false},
      {&top, 8.0, false, false},  // threshold at the largest value: no call
      {&top, 7.99, false, true},
      {&top, 9.0, false, false},  // above every value
  };
  for (const Case& c : cases) {
    PeakStore store;
    store.assign(std::vector<double>{1.0}, std::vector<double>{2.0});
    auto r = findPeaks(x, *c.y, {5, c.threshold, c.valleys}, 0.0, 1000.0, store);
    ASSERT_TRUE(r) << messageOf(r);
    EXPECT_EQ(r->detectorCalled, c.called) << c.threshold << " valleys " << c.valleys;
    if (!c.called) {
      EXPECT_TRUE(store.empty());
    }
  }
}

TEST(FindPeaks, InterpolatesLocationsBetweenNeighbouringPoints) {
  // Uneven x steps: the frequency must come from the two neighbours of the fractional index.
  Spectrum s = gaussians(0, 0.1, 200, {5.03, 12.07}, 10.0);
  std::vector<double> x(200);
  for (int i = 0; i < 200; ++i) x[i] = 1000.0 + i * 0.1 + 0.001 * i * i;
  auto raw = detectPeaks(s.y.data(), 200, 1.0, 5, 0);
  ASSERT_TRUE(raw);
  ASSERT_EQ(raw->count(), 2);
  PeakStore store;
  auto r = findPeaks(x, s.y, {5, 1.0, false}, 0.0, 5000.0, store);
  ASSERT_TRUE(r);
  ASSERT_EQ(store.size(), 2u);
  for (int k = 0; k < 2; ++k) {
    const double p = raw->positions[k];
    const auto a = static_cast<int>(std::floor(p));
    const auto b = static_cast<int>(std::ceil(p));
    EXPECT_DOUBLE_EQ(store.frequency(k), x[a] + (p - a) * (x[b] - x[a]));
    EXPECT_DOUBLE_EQ(store.amplitude(k), raw->amplitudes[k]);
  }
  EXPECT_NEAR(store.frequency(0), 1000.0 + 5.03 + 0.001 * 50.3 * 50.3, 0.02);
}

TEST(FindPeaks, RangeIsStrictOnBothSidesAndMayComeReversed) {
  const Spectrum s = gaussians(100.0, 0.05, 400, {105.0, 110.0, 115.0});
  PeakStore store;
  ASSERT_TRUE(findPeaks(s.x, s.y, {5, 1.0, false}, 100.0, 120.0, store));
  ASSERT_EQ(store.size(), 3u);
  const double f0 = store.frequency(0);
  const double f2 = store.frequency(2);
  EXPECT_NEAR(f0, 105.0, 1e-6);

  struct Case {
    double lo, hi;
    std::size_t kept;
  } cases[] = {
      {f0, f2, 1},                                            // both limits exactly on peaks
      {std::nextafter(f0, 0.0), std::nextafter(f2, 1e9), 3},  // just outside them
      {f2, f0, 1},                                            // reversed (negative step)
      {111.0, 114.0, 0},                                      // no extremum in view
  };
  for (const Case& c : cases) {
    auto r = findPeaks(s.x, s.y, {5, 1.0, false}, c.lo, c.hi, store);
    ASSERT_TRUE(r);
    EXPECT_EQ(store.size(), c.kept) << c.lo << " .. " << c.hi;
    // The detector still runs over the whole spectrum.
    EXPECT_TRUE(r->detectorCalled);
    EXPECT_EQ(r->detected, 3);
  }
}

TEST(FindPeaks, ValleysAndANegativeStepScan) {
  Spectrum s = gaussians(300.0, -0.05, 400, {290.0, 285.0});
  for (double& v : s.y) v = -v;
  PeakStore store;
  auto r = findPeaks(s.x, s.y, {5, -1.0, true}, s.x.front(), s.x.back(), store);
  ASSERT_TRUE(r);
  ASSERT_EQ(store.size(), 2u);
  // Detector order is increasing point index: the higher frequency comes first here.
  EXPECT_NEAR(store.frequency(0), 290.0, 1e-6);
  EXPECT_NEAR(store.frequency(1), 285.0, 1e-6);
  EXPECT_LT(store.amplitude(0), -9.0);
}

TEST(FindPeaks, StoreIsRewrittenAndKeepsItsCapacity) {
  const Spectrum many = gaussians(0.0, 0.05, 4000, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
  PeakStore store;
  ASSERT_TRUE(findPeaks(many.x, many.y, {5, 1.0, false}, -1.0, 1000.0, store));
  ASSERT_EQ(store.size(), 10u);
  const double* before = store.frequencies().data();
  ASSERT_TRUE(findPeaks(many.x, many.y, {5, 1.0, false}, 15.0, 35.0, store));
  EXPECT_EQ(store.size(), 2u);
  EXPECT_GE(store.capacity(), 10u);
  EXPECT_EQ(store.frequencies().data(), before);  // no new buffer for a smaller result
  EXPECT_NEAR(store.frequency(0), 20.0, 1e-6);
}

// A zoom searches the same spectrum again with another window: with a version the detection
// is taken from the last search, and the kept peaks are those a fresh search keeps. Another
// version, other settings or another length search again.
TEST(FindPeaks, AVersionedSearchReusesTheDetectionOnlyForTheSameSpectrumAndSettings) {
  Spectrum s = gaussians(0.0, 0.05, 4000, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
  PeakStore zoomed;
  struct Window {
    double lo, hi;
  } windows[] = {{-1.0, 1000.0}, {15.0, 35.0}, {55.0, 95.0}, {200.0, 300.0}};
  for (const Window& w : windows) {
    PeakStore fresh;
    ASSERT_TRUE(findPeaks(s.x, s.y, {5, 1.0, false}, w.lo, w.hi, fresh));
    const auto r = findPeaks(s.x, s.y, {5, 1.0, false}, w.lo, w.hi, zoomed, 7);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->detected, 10);
    EXPECT_EQ(zoomed, fresh) << w.lo << " .. " << w.hi;
  }
  // The values changed in place under the same version are not looked at: the caller's
  // version is what tells (the program bumps it with every conditioning).
  const Spectrum moved = gaussians(0.0, 0.05, 4000, {12, 22});
  s.y = moved.y;
  ASSERT_TRUE(findPeaks(s.x, s.y, {5, 1.0, false}, -1.0, 1000.0, zoomed, 7));
  EXPECT_EQ(zoomed.size(), 10u);
  // A new version, or the same one with another threshold or polarity, searches again.
  ASSERT_TRUE(findPeaks(s.x, s.y, {5, 1.0, false}, -1.0, 1000.0, zoomed, 8));
  ASSERT_EQ(zoomed.size(), 2u);
  EXPECT_NEAR(zoomed.frequency(0), 12.0, 1e-6);
  s.y = gaussians(0.0, 0.05, 4000, {33}).y;
  ASSERT_TRUE(findPeaks(s.x, s.y, {5, 2.0, false}, -1.0, 1000.0, zoomed, 8));
  ASSERT_EQ(zoomed.size(), 1u);
  EXPECT_NEAR(zoomed.frequency(0), 33.0, 1e-6);
  ASSERT_TRUE(findPeaks(s.x, s.y, {5, -2.0, true}, -1.0, 1000.0, zoomed, 8));  // no valleys
  EXPECT_TRUE(zoomed.empty());
  // A copy (the undo history's) carries the peaks, not the detection: it searches afresh.
  PeakStore copy = zoomed;
  ASSERT_TRUE(findPeaks(s.x, s.y, {5, 2.0, false}, -1.0, 1000.0, copy, 8));
  EXPECT_EQ(copy.size(), 1u);
}

TEST(FindPeaks, MismatchedLengthsFail) {
  const std::vector<double> x{1, 2, 3};
  const std::vector<double> y{1, 2};
  PeakStore store;
  EXPECT_EQ(failureOf(findPeaks(x, y, {}, 0, 10, store)), ErrorKind::BadArgument);
  EXPECT_TRUE(store.empty());
}

TEST(HarmonicListFrequency, MultipliesFirst) {
  EXPECT_EQ(harmonicListFrequency(100.0, 3, 2), 150.0);
  EXPECT_EQ(harmonicListFrequency(100.0, 1, 1), 100.0);
  // Multiplying first keeps 1/3 steps exact where dividing first would not.
  EXPECT_EQ(harmonicListFrequency(3.0, 1, 3), 1.0);
}

TEST(SmoothingReply, OddKeptEvenRaised) {
  const int cases[][2] = {{4, 5}, {7, 7}, {0, 1}, {1, 1}, {51, 51}, {-3, -2}, {-4, -3}};
  for (const auto& c : cases) EXPECT_EQ(smoothingWindowForReply(c[0]), c[1]) << c[0];
}

}  // namespace
}  // namespace mw
