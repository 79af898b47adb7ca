#include "support/growable_array.h"

#include <gtest/gtest.h>

namespace mw {

TEST(GrowFresh, GrowsToExactlyNAndDropsContents) {
  GrowableArray<double> a;
  growFresh(a, 4);
  ASSERT_EQ(a.capacity, 4);
  ASSERT_EQ(a.data.size(), 4u);
  a[0] = 7.0;
  // n equal to the capacity: a fresh block of the same size, old contents not kept.
  growFresh(a, 4);
  EXPECT_EQ(a.capacity, 4);
  EXPECT_EQ(a.data.size(), 4u);
  EXPECT_EQ(a[0], 0.0);
}

TEST(GrowFresh, SmallerRequestKeepsBlockAndContents) {
  GrowableArray<double> a;
  growFresh(a, 10);
  a[9] = 3.5;
  const double* before = a.ptr();
  growFresh(a, 3);
  EXPECT_EQ(a.capacity, 10);
  EXPECT_EQ(a.ptr(), before);
  EXPECT_EQ(a[9], 3.5);
}

TEST(GrowFresh, ZeroRequestOnEmptyArrayGivesEmptyBlock) {
  GrowableArray<int> a;
  growFresh(a, 0);  // 0 >= capacity 0: a fresh block of 0 elements
  EXPECT_EQ(a.capacity, 0);
  growFresh(a, 5);
  EXPECT_EQ(a.capacity, 5);
  a[4] = 9;
  growFresh(a, 6);
  EXPECT_EQ(a.capacity, 6);
  EXPECT_EQ(a[4], 0);
}

}  // namespace mw
