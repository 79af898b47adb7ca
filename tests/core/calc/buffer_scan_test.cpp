/*
 * Picks one column of one scan out of text held in memory, then checks the values with their grid,
 * and the error kind when the load fails.
 */
#include "core/calc/buffer_scan.h"

#include <gtest/gtest.h>

#include "result_support.h"
#include "test_support.h"

namespace mw {
namespace {

TEST(LoadBufferScan, LoadsOneColumnOfTheWantedScan) {
  const std::string text = test::slurp(test::fixture("data/c3.lwa"));
  struct Case {
    int column;
    // The first two of the four expected values; columns 2 and 7 expect the same pair because 7 is
    // clamped to the last of three columns.
    double first, second;
  } cases[] = {{0, 1, 4}, {2, 3, 6}, {7, 3, 6}};  // a column past C takes the last one
  for (const auto& c : cases) {
    Result<BufferScan> r = loadBufferScan(DataFormat::MultiScan, text, 1, c.column);
    ASSERT_TRUE(r) << messageOf(r);
    const BufferScan& b = *r;
    ASSERT_EQ(b.values.size(), 4u);
    EXPECT_EQ(b.values[0], c.first) << c.column;
    EXPECT_EQ(b.values[1], c.second) << c.column;
    EXPECT_DOUBLE_EQ(b.start, 1000.0);
    EXPECT_DOUBLE_EQ(b.step, 0.25);
    EXPECT_EQ(b.declaredC, 3);
  }
}

TEST(LoadBufferScan, EndOfFileAndOtherFormats) {
  const std::string text = test::slurp(test::fixture("data/early_end.lwa"));
  // A failure loads nothing: there are no values to take.
  Result<BufferScan> b = loadBufferScan(DataFormat::MultiScan, text, 5, 0);
  ASSERT_EQ(failureOf(b), ErrorKind::EndOfFile);
  // The error also carries how many scans were found, 2 here, although scan 5 was asked for.
  EXPECT_EQ(b.error().scansFound, 2);
  Result<BufferScan> t = loadBufferScan(DataFormat::TwoColumn, "h\n1 2\n", 1, 0);
  EXPECT_EQ(failureOf(t), ErrorKind::WrongFormat);
}

}  // namespace
}  // namespace mw
