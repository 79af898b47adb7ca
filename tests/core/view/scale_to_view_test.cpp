// The factor that brings sticks or a simulated trace to the top of the view.
#include "core/view/scale_to_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace mw {
namespace {

TEST(ScaleToView, TheTallestReachesTheTopOrTheViewsHeightBelowZero) {
  struct Case {
    double tallest, ylo, yhi, factor;
  } cases[] = {
      {2e-7, -300, 1000, 1000 / 2e-7},  // a view that reaches above 0: its top
      {-4.0, -300, 1000, 250},          // compared by magnitude
      {5.0, -30, -10, 4},               // a view wholly below 0: its own height
      {0.0, -300, 1000, 1},             // nothing to scale
      {5.0, -10, -10, 1},               // an empty view at or below 0
      {std::numeric_limits<double>::infinity(), 0, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(toViewFactor(c.tallest, c.ylo, c.yhi), c.factor) << c.tallest;
}

TEST(ScaleToView, ATraceKeepsItsNegativeLobesInView) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<double> y;
    double ylo, yhi, factor;
  } cases[] = {
      // A second-derivative line: its top reaches 1000, its lobe of -0.446 stays above -600.
      {{0.0, -0.446, 1.0, -0.446, 0.0}, -600, 1000, 1000},
      // The lobe would fall below -300 at the top's factor: the lobe sets the factor.
      {{-0.5, 1.0, -0.5}, -300, 1000, 600},
      // A view above 0 shows no negative part: only the top counts.
      {{-0.5, 1.0}, 10, 1000, 1000},
      // Nothing above 0: the deepest value by magnitude reaches the top's height.
      {{-2.0, -1.0}, -5000, 1000, 500},
      {{nan, 2.0}, 0, 10, 5},
      {{0.0, 0.0}, -1, 1, 1},
      {{}, -1, 1, 1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(traceToViewFactor(c.y, c.ylo, c.yhi), c.factor);
}

}  // namespace
}  // namespace mw
