#include "core/spectrum/zoom_history.h"

#include <gtest/gtest.h>

namespace mw {
namespace {

TEST(ZoomHistory, StartsAtTheDefaultView) {
  ZoomHistory z;
  EXPECT_EQ(z.depth(), 0);
  EXPECT_EQ(z.current(), (ViewRange{0, 100, 0, 100}));
  EXPECT_FALSE(z.back());
  EXPECT_EQ(z.depth(), 0);
}

TEST(ZoomHistory, PushOrdersAndWidensAndBackReturns) {
  ZoomHistory z;
  z.reset({10, 20, -1, 1});
  z.push({18, 12, 0.5, 0.5});  // reversed x, zero-height y
  EXPECT_EQ(z.depth(), 1);
  EXPECT_DOUBLE_EQ(z.current().xlo, 12);
  EXPECT_DOUBLE_EQ(z.current().xhi, 18);
  EXPECT_DOUBLE_EQ(z.current().ylo, 0.5);
  EXPECT_DOUBLE_EQ(z.current().yhi, 0.5 + ZoomHistory::kMinSpan);
  z.current().xlo += 3;  // a scroll stays with the level
  z.push({13, 14, 0, 1});
  EXPECT_TRUE(z.back());
  EXPECT_DOUBLE_EQ(z.current().xlo, 15);
  EXPECT_TRUE(z.back());
  EXPECT_EQ(z.current(), (ViewRange{10, 20, -1, 1}));
}

TEST(ZoomHistory, ReplaceChangesTheCurrentLevelOnlyOrderedAndWidened) {
  ZoomHistory z;
  z.reset({10, 20, -1, 1});
  z.push({12, 18, -1, 1});
  z.replace({17, 13, 2, 2});
  EXPECT_EQ(z.depth(), 1);
  EXPECT_EQ(z.current(), (ViewRange{13, 17, 2, 2 + ZoomHistory::kMinSpan}));
  EXPECT_TRUE(z.back());
  EXPECT_EQ(z.current(), (ViewRange{10, 20, -1, 1}));
  // A gesture's own y span: a lock-in signal keeps its 2e-4 V; x keeps its minimum.
  z.push({5, 5, 3e-4, 1e-4}, 1e-10);
  EXPECT_EQ(z.current(), (ViewRange{5, 5 + ZoomHistory::kMinSpan, 1e-4, 3e-4}));
  z.replace({5, 6, 2, 2}, 0.0);  // no span at all: still an axis with width
  EXPECT_GT(z.current().yhi, 2.0);
  EXPECT_LT(z.current().yhi, 2.0 + 1e-12);
}

TEST(ZoomHistory, TheDeepestLevelIsReplacedAndShallowerOnesKept) {
  ZoomHistory z;
  for (int i = 1; i <= 60; ++i) z.push({double(i), double(i) + 1, 0, 1});
  EXPECT_EQ(z.depth(), ZoomHistory::kLevels - 1);
  EXPECT_DOUBLE_EQ(z.current().xlo, 60);                        // the 60th zoom
  EXPECT_DOUBLE_EQ(z.level(ZoomHistory::kLevels - 2).xlo, 48);  // the 48th is intact
  for (int i = 0; i < 100; ++i) z.back();
  EXPECT_EQ(z.depth(), 0);
}

TEST(ZoomHistory, ResetDropsDeeperLevels) {
  ZoomHistory z;
  z.push({1, 2, 3, 4});
  z.push({1, 2, 3, 4});
  z.reset({5, 4, 9, 8});  // a reset keeps the range as given
  EXPECT_EQ(z.depth(), 0);
  EXPECT_EQ(z.current(), (ViewRange{5, 4, 9, 8}));
}

}  // namespace
}  // namespace mw
