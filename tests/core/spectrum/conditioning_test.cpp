#include "core/spectrum/conditioning.h"

#include <gtest/gtest.h>

#include <vector>

namespace mw {
namespace {

// A column without symmetry, so a neighbour taken from the wrong side shows.
std::vector<double> column10() { return {3, -1, 4, 1, -5, 9, 2, -6, 5, 3}; }

TEST(SecondDifference, MissingNeighboursCountAsZero) {
  const std::vector<double> y = column10();
  std::vector<double> d(y.size());
  secondDifference(y, 3, d);
  EXPECT_DOUBLE_EQ(d[0], 2 * y[0] - y[3]);
  EXPECT_DOUBLE_EQ(d[2], 2 * y[2] - y[5]);
  EXPECT_DOUBLE_EQ(d[3], 2 * y[3] - y[0] - y[6]);
  EXPECT_DOUBLE_EQ(d[5], 2 * y[5] - y[2] - y[8]);
  EXPECT_DOUBLE_EQ(d[6], 2 * y[6] - y[3] - y[9]);
  EXPECT_DOUBLE_EQ(d[7], 2 * y[7] - y[4]);
  EXPECT_DOUBLE_EQ(d[9], 2 * y[9] - y[6]);
}

TEST(SecondDifference, DistanceLongerThanHalfTheColumn) {
  const std::vector<double> y = column10();
  std::vector<double> d(y.size());
  secondDifference(y, 7, d);
  for (int i = 0; i < 10; ++i) {
    const double a = i >= 7 ? y[i - 7] : 0.0;
    const double b = i + 7 < 10 ? y[i + 7] : 0.0;
    EXPECT_DOUBLE_EQ(d[i], 2 * y[i] - a - b) << i;
  }
  secondDifference(y, 12, d);  // no neighbour at all
  for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(d[i], 2 * y[i]) << i;
  secondDifference(y, 0, d);
  EXPECT_EQ(d, y);
}

TEST(MovingAverage, OddWidthMeansInsideCopiesTheEnds) {
  const std::vector<double> y = column10();
  std::vector<double> s(y.size());
  movingAverage(y, 5, s);
  for (int i : {0, 1, 2, 8, 9}) EXPECT_EQ(s[i], y[i]) << i;
  for (int i = 3; i <= 7; ++i) {
    const double mean = (y[i - 2] + y[i - 1] + y[i] + y[i + 1] + y[i + 2]) / 5;
    EXPECT_DOUBLE_EQ(s[i], mean) << i;
  }
}

TEST(MovingAverage, EvenWidthSumsOneValueLessAndDividesByTheWidth) {
  // S = 4: h = 1, points 2 .. 8 get (y[i-1] + y[i] + y[i+1]) / 4; 0, 1 and 9 are copied.
  const std::vector<double> y = column10();
  std::vector<double> s(y.size());
  movingAverage(y, 4, s);
  for (int i : {0, 1, 9}) EXPECT_EQ(s[i], y[i]) << i;
  for (int i = 2; i <= 8; ++i) EXPECT_DOUBLE_EQ(s[i], (y[i - 1] + y[i] + y[i + 1]) / 4) << i;
}

TEST(MovingAverage, WidthOneOrWiderThanTheColumnCopies) {
  const std::vector<double> y = column10();
  std::vector<double> s(y.size());
  for (int S : {1, 0, 21}) {
    movingAverage(y, S, s);
    EXPECT_EQ(s, y) << S;
  }
}

TEST(MovingAverage, LongColumnMatchesDirectSums) {
  // Long enough to pass the running sum's periodic re-summing.
  std::vector<double> y(10000);
  for (size_t i = 0; i < y.size(); ++i) y[i] = static_cast<double>((i * 7919) % 101) - 50.0;
  std::vector<double> s(y.size());
  movingAverage(y, 7, s);
  for (size_t i : {4ul, 4095ul, 4096ul, 4097ul, 8191ul, 9995ul}) {
    double sum = 0;
    for (size_t j = i - 3; j <= i + 3; ++j) sum += y[j];
    EXPECT_NEAR(s[i], sum / 7, 1e-9) << i;
  }
  EXPECT_EQ(s[3], y[3]);
  EXPECT_EQ(s[9997], y[9997]);
}

TEST(DisplayYRange, AlwaysContainsMinusHalfToHalf) {
  std::vector<double> small{-0.2, 0.1, 0.3};
  YRange a = displayYRange(small);
  EXPECT_EQ(a.ymin, -0.5);
  EXPECT_EQ(a.ymax, 0.5);
  std::vector<double> big{0, 250, 1000};
  YRange b = displayYRange(big);
  EXPECT_EQ(b.ymin, -0.5);
  EXPECT_EQ(b.ymax, 1000);
  std::vector<double> neg{-30, -2};
  YRange c = displayYRange(neg);
  EXPECT_EQ(c.ymin, -30);
  EXPECT_EQ(c.ymax, 0.5);
}

TEST(FittedYRange, ExtremesWithFivePercentMargin) {
  struct Case {
    std::vector<double> v;
    double lo, hi;
  } cases[] = {
      {{1e-4, 3e-4, 2e-4}, 1e-4 - 1e-5, 3e-4 + 1e-5},  // a lock-in signal: not -0.5 .. 0.5
      {{-10, 0, 30}, -12, 32},
      {{2, 2}, 1.9, 2.1},   // flat: 5 % of its value
      {{0, 0}, -0.5, 0.5},  // flat at zero
      {{}, 0, 1},
  };
  for (const Case& c : cases) {
    const YRange r = fittedYRange(c.v);
    EXPECT_NEAR(r.ymin, c.lo, 1e-12) << c.v.size();
    EXPECT_NEAR(r.ymax, c.hi, 1e-12) << c.v.size();
  }
}

TEST(VisibleIndices, RangesAgainstTheScan) {
  struct V {
    double x0, dx;
    long n;
    double lo, hi;
    long i0, i1;
  } cases[] = {
      {100, 0.5, 10, 100, 104.5, 0, 9},    // covers all, last point included
      {100, 0.5, 10, 90, 200, 0, 9},       // wider than the data
      {100, 0.5, 10, 102.2, 103.9, 4, 7},  // cut toward zero
      {100, 0.5, 10, 200, 300, 10, 9},     // above the data: empty
      {100, 0.5, 10, 50, 60, 0, -80},      // below the data: empty
      {100, 0.0, 10, 500, 600, 0, 9},      // no spacing: all points
      {100, 0.5, 1, 500, 600, 0, 0},       // one point: all points
      {100, -0.5, 10, 98, 99.5, 1, 4},     // falling x
  };
  for (const V& c : cases) {
    IndexRange r = visibleIndices(c.x0, c.dx, c.n, c.lo, c.hi);
    if (c.i0 > c.i1) {
      EXPECT_TRUE(r.empty()) << c.lo << " .. " << c.hi;
    } else {
      EXPECT_EQ(r.i0, c.i0) << c.lo << " .. " << c.hi;
      EXPECT_EQ(r.i1, c.i1) << c.lo << " .. " << c.hi;
    }
  }
}

// The span form: the grid arithmetic where x lies on its grid (the same points as above), a
// binary search where it does not, every point where x has no order.
TEST(VisibleIndices, UnevenStepsAreSearchedNotComputed) {
  const std::vector<double> grid = {100, 100.5, 101, 101.5, 102, 102.5, 103, 103.5, 104, 104.5};
  const std::vector<double> uneven = {100, 100.1, 100.2, 100.3, 103, 103.1, 103.2, 110, 120, 130};
  const std::vector<double> falling = {130, 120, 110, 103.2, 103.1, 103, 100.3, 100.2, 100.1, 100};
  const std::vector<double> unordered = {100, 105, 101, 104};
  struct V {
    const std::vector<double>* x;
    XLayout layout;
    double lo, hi;
    long i0, i1;  // i0 > i1: nothing visible
  } cases[] = {
      {&grid, XLayout::Uniform, 102.2, 103.9, 4, 7},
      {&grid, XLayout::Uniform, 100, 104.5, 0, 9},
      // The point at or below each edge, as the grid arithmetic gives.
      {&uneven, XLayout::Rising, 100.15, 103.15, 1, 5},
      {&uneven, XLayout::Rising, 103, 103.2, 4, 6},
      {&uneven, XLayout::Rising, 90, 200, 0, 9},
      {&uneven, XLayout::Rising, 200, 300, 0, -1},  // past the last point
      {&uneven, XLayout::Rising, 50, 60, 0, -1},
      {&falling, XLayout::Falling, 100.15, 103.15, 3, 7},
      {&falling, XLayout::Falling, 50, 60, 0, -1},
      {&unordered, XLayout::Unordered, 101, 102, 0, 3},
  };
  for (const V& c : cases) {
    EXPECT_EQ(xLayoutOf(*c.x), c.layout) << c.lo << " .. " << c.hi;
    const IndexRange r = visibleIndices(*c.x, c.layout, c.lo, c.hi);
    if (c.i0 > c.i1) {
      EXPECT_TRUE(r.empty()) << c.lo << " .. " << c.hi;
    } else {
      EXPECT_EQ(r.i0, c.i0) << c.lo << " .. " << c.hi;
      EXPECT_EQ(r.i1, c.i1) << c.lo << " .. " << c.hi;
    }
  }
  // On a grid the search and the arithmetic agree for every edge on and between points.
  for (double lo = 100.0; lo <= 104.5; lo += 0.25)
    for (double hi = lo; hi <= 105.5; hi += 0.25) {
      const IndexRange a = visibleIndices(grid, XLayout::Uniform, lo, hi);
      const IndexRange b = visibleIndices(grid, XLayout::Rising, lo, hi);
      ASSERT_EQ(a.empty(), b.empty()) << lo << " .. " << hi;
      if (!a.empty()) {
        EXPECT_EQ(a.i0, b.i0) << lo << " .. " << hi;
        EXPECT_EQ(a.i1, b.i1) << lo << " .. " << hi;
      }
    }
}

// The full range of a scan whose spacing is not exact in binary (the demo scan: 4000 points
// from 240000 MHz in 0.1 MHz steps): (x[n-1] - x0) / dx comes out as 3998.99999999994, and
// plain truncation drops the last point. Disabled until visibleIndices allows for rounding
// (src/app/conditioning.cpp, the truncation of f1).
TEST(VisibleIndices, FullRangeWithInexactSpacingKeepsTheLastPoint) {
  const double x0 = 240000.0, dx = 0.1;
  const long n = 4000;
  IndexRange r = visibleIndices(x0, dx, n, x0, x0 + (n - 1) * dx);
  EXPECT_EQ(r.i0, 0);
  EXPECT_EQ(r.i1, n - 1);
}

}  // namespace
}  // namespace mw
