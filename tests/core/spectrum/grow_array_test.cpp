#include "core/spectrum/grow_array.h"

#include <gtest/gtest.h>

namespace mw {

TEST(VDAlloc, GrowsToExactlyNAndDropsContents) {
  GrowArray<double> a;
  VDAlloc(a, 4);
  ASSERT_EQ(a.capacity, 4);
  ASSERT_EQ(a.data.size(), 4u);
  a[0] = 7.0;
  // n equal to the capacity: a fresh block of the same size, old contents not kept.
  VDAlloc(a, 4);
  EXPECT_EQ(a.capacity, 4);
  EXPECT_EQ(a.data.size(), 4u);
  EXPECT_EQ(a[0], 0.0);
}

TEST(VDAlloc, SmallerRequestKeepsBlockAndContents) {
  GrowArray<double> a;
  VDAlloc(a, 10);
  a[9] = 3.5;
  const double* before = a.ptr();
  VDAlloc(a, 3);
  EXPECT_EQ(a.capacity, 10);
  EXPECT_EQ(a.ptr(), before);
  EXPECT_EQ(a[9], 3.5);
}

TEST(VIAlloc, ZeroRequestOnEmptyArrayGivesEmptyBlock) {
  GrowArray<int> a;
  VIAlloc(a, 0);  // 0 >= capacity 0: a fresh block of 0 elements
  EXPECT_EQ(a.capacity, 0);
  VIAlloc(a, 5);
  EXPECT_EQ(a.capacity, 5);
  a[4] = 9;
  VIAlloc(a, 6);
  EXPECT_EQ(a.capacity, 6);
  EXPECT_EQ(a[4], 0);
}

}  // namespace mw
