#include "gui/panel_scaling.h"

#include <gtest/gtest.h>

namespace mw {

TEST(PanelScaling, PercentFollowsScreenSize) {
  struct Case {
    int w, h, percent;
  } cases[] = {{1024, 768, 75}, {800, 600, 81}, {1280, 1024, 69}, {1920, 1080, 65}, {640, 480, 85}};
  for (const auto& c : cases)
    EXPECT_EQ(panelScalingPercent(c.w, c.h), c.percent) << c.w << "x" << c.h;
}

TEST(PanelScaling, FactorIsOneOnTheDesignScreen) {
  EXPECT_DOUBLE_EQ(panelScaleFactor(1024, 768, 75), 1.0);
  // 2048x1536 is twice the design size; 75 % of the doubling is applied.
  EXPECT_DOUBLE_EQ(panelScaleFactor(2048, 1536, 75), 1.75);
  EXPECT_DOUBLE_EQ(panelScaleFactor(0, 0, 75), 1.0);
}

}  // namespace mw
