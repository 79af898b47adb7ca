/*
 * Runs picksFromPoints over five points with different limits and thresholds, then compares the
 * stored frequencies and amplitudes with the input points.
 */
#include "core/lines/picks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace mw {
namespace {

TEST(Picks, PointsInViewBothLimitsIncludedThatReachTheThreshold) {
  const std::vector<double> x = {99.0, 100.0, 150.0, 200.0, 200.5};
  const std::vector<double> y = {90.0, 10.0, 9.99, 10.0, 50.0};
  struct Case {
    double lo, hi, threshold;
    std::vector<double> freqs;
  } cases[] = {
      {100.0, 200.0, 10.0, {100.0, 200.0}},  // limits inclusive; 9.99 is below
      {200.0, 100.0, 10.0, {100.0, 200.0}},  // limits in either order
      {0.0, 1000.0, -1.0, {99.0, 100.0, 150.0, 200.0, 200.5}},
      {0.0, 1000.0, 1000.0, {}},
  };
  // One store serves all cases, so each call must replace the previous picks; the last case
  // expects none right after five were stored.
  PeakStore store;
  for (const Case& c : cases) {
    picksFromPoints(x, y, c.threshold, c.lo, c.hi, store);
    const std::vector<double> got(store.frequencies().begin(), store.frequencies().end());
    EXPECT_EQ(got, c.freqs) << c.lo << " " << c.hi << " " << c.threshold;
    // Finds each pick's source point by its frequency, which works because the x values are
    // distinct.
    for (std::size_t i = 0; i < store.size(); ++i)
      EXPECT_EQ(store.amplitude(i), y[std::size_t(std::find(x.begin(), x.end(), got[i]) - x.begin())]);
  }
}

}  // namespace
}  // namespace mw
