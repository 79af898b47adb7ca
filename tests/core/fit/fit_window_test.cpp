// The fit window: truncation toward zero, the clamps at both ends, the excluded end point, and
// the ranges that hold no point.
#include "core/fit/fit_window.h"

#include <gtest/gtest.h>

#include <limits>

namespace mw {
namespace {

TEST(FitWindow, TruncatesAndClamps) {
  // 100 points from x0 = 100 MHz, 0.5 MHz apart (x runs to 149.5).
  struct Case {
    double lower, upper;
    long start, count;
  } cases[] = {
      {101.2, 104.9, 2, 7},      // trunc(2.4) = 2, trunc(9.8) = 9: points 2 ... 8
      {90.0, 110.0, 0, 20},      // starts left of the data: start clamped to 0
      {99.8, 101.0, 0, 2},       // -0.4 truncates toward zero
      {120.0, 500.0, 40, 59},    // ends beyond the data: end = npts - 1, excluded (to 98)
      {-1e300, 1e300, 0, 99},    // no overflow on a huge range
      {110.0, 105.0, 0, 0},      // ends before it starts
      {149.5, 200.0, 99, 0},     // starts on the last point, which is excluded
      {160.0, 170.0, 0, 0},      // starts beyond the data
      {120.0, 120.2, 40, 0},     // inside one spacing: no point
  };
  for (const Case& c : cases) {
    const FitWindow w = fitWindow(c.lower, c.upper, 100.0, 0.5, 100);
    EXPECT_EQ(w.start, c.start) << c.lower << " " << c.upper;
    EXPECT_EQ(w.count, c.count) << c.lower << " " << c.upper;
  }
}

TEST(FitWindow, NoSpacingOrNoDataGivesTheEmptyWindow) {
  for (const FitWindow w : {fitWindow(0.0, 10.0, 0.0, 0.0, 100), fitWindow(0.0, 10.0, 0.0, 1.0, 0),
                            fitWindow(0.0, 10.0, 0.0, std::numeric_limits<double>::infinity(), 100)}) {
    EXPECT_EQ(w.start, 0);
    EXPECT_EQ(w.count, 0);
  }
}

}  // namespace
}  // namespace mw
