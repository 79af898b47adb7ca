/*
 * Checks that Change_ArrayN takes one column of one scan out of multi-scan text along with its
 * axis and column count, and that a failed read gives a status and no values.
 */
#include <gtest/gtest.h>

#include "core/formats/data_file.h"
#include "test_support.h"

namespace mw {
namespace {

TEST(ChangeArrayN, LoadsOneColumnOfTheWantedScan) {
  const std::string text = test::slurp(test::fixture("data/c3.lwa"));
  struct Case {
    int column;
    double first, second;
  } cases[] = {{0, 1, 4}, {2, 3, 6}, {7, 3, 6}};  // a column past C takes the last one
  for (const auto& c : cases) {
    BufferScan b = Change_ArrayN(DataFormat::MultiScan, text, 1, c.column);
    ASSERT_EQ(b.status, ReadStatus::Ok);
    // A fatal check, because the lines below index values directly.
    ASSERT_EQ(b.values.size(), 4u);
    EXPECT_EQ(b.values[0], c.first) << c.column;
    EXPECT_EQ(b.values[1], c.second) << c.column;
    EXPECT_DOUBLE_EQ(b.start, 1000.0);
    EXPECT_DOUBLE_EQ(b.step, 0.25);
    EXPECT_EQ(b.declaredC, 3);
  }
}

TEST(ChangeArrayN, EndOfFileAndOtherFormats) {
  const std::string text = test::slurp(test::fixture("data/early_end.lwa"));
  // Scan 5 is asked for but the text holds two, so scansFound tells the caller how far the reading
  // got.
  BufferScan b = Change_ArrayN(DataFormat::MultiScan, text, 5, 0);
  EXPECT_EQ(b.status, ReadStatus::EndOfFile);
  EXPECT_EQ(b.scansFound, 2);
  EXPECT_TRUE(b.values.empty());
  BufferScan t = Change_ArrayN(DataFormat::TwoColumn, "h\n1 2\n", 1, 0);
  EXPECT_NE(t.status, ReadStatus::Ok);
  EXPECT_TRUE(t.values.empty());
}

}  // namespace
}  // namespace mw
