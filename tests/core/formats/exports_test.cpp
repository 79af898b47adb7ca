#include "core/formats/exports.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/formats/multi_scan.h"
#include "result_support.h"

namespace mw {
namespace {

TEST(TwoColumnListing, FourAndOneDecimalsFourBlanks) {
  const std::vector<double> y{1.04, 2.06, 3};
  EXPECT_EQ(twoColumnListing(100, 0.5, y), "100.0000    1.0\n100.5000    2.1\n101.0000    3.0\n");
  const std::vector<double> one{24};
  EXPECT_EQ(twoColumnListing(345.6789, 1, one), "345.6789    24.0\n");
  const std::vector<double> neg{-1234567.25};
  EXPECT_EQ(twoColumnListing(-0.00004, 0, neg), "-0.0000    -1234567.2\n");
  EXPECT_EQ(twoColumnListing(1, 1, {}), "");
}

TEST(KelvraRecord, HeadLinesAndValuesTenToALine) {
  std::vector<double> v(25);
  for (int i = 0; i < 25; ++i) v[i] = i * 1.5;
  const std::string want =
      "DATE 12/15/2026 TIME 10:00:00 \n"
      "math result\n"
      "100000.0000 0.100000 25 1 1 START\n"
      "0.0 1.5 3.0 4.5 6.0 7.5 9.0 10.5 12.0 13.5 \n"
      "15.0 16.5 18.0 19.5 21.0 22.5 24.0 25.5 27.0 28.5 \n"
      "30.0 31.5 33.0 34.5 36.0 \n";
  EXPECT_EQ(kelvraRecord("12/15/2026", "10:00:00", 100000, 0.1, v), want);
}

TEST(KelvraRecord, ExactlyTenValuesMakeOneLineAndNoneMakeNoLine) {
  std::vector<double> ten(10, 2.0);
  const std::string r = kelvraRecord("d", "t", 1, 2, ten);
  EXPECT_EQ(r,
            "DATE d TIME t \nmath result\n1.0000 2.000000 10 1 1 START\n"
            "2.0 2.0 2.0 2.0 2.0 2.0 2.0 2.0 2.0 2.0 \n");
  EXPECT_EQ(kelvraRecord("d", "t", 1, 2, {}),
            "DATE d TIME t \nmath result\n1.0000 2.000000 0 1 1 START\n");
}

TEST(KelvraRecord, TwoAppendedRecordsReadBackAsScansOneAndTwo) {
  std::vector<double> a{1.25, -2.5, 3.75, 100.0, 0.5, 6, 7, 8, 9, 10, 11, 12.5};
  std::vector<double> b{-7.0, 8.5, 9.0};
  std::string file = kelvraRecord("12/15/2026", "10:00:00", 240000.0, 0.1, a);
  appendKelvraRecord(file, "12/15/2026", "10:05:00", 250000.5, 0.25, b);

  Result<ScanRead> r1 = readMultiScan(file, 1);
  ASSERT_TRUE(r1) << messageOf(r1);
  EXPECT_EQ(r1->scan.ncols, 1);
  ASSERT_EQ(r1->scan.npts, 12);
  EXPECT_DOUBLE_EQ(r1->scan.start, 240000.0);
  EXPECT_DOUBLE_EQ(r1->scan.step, 0.1);
  EXPECT_EQ(r1->scan.header, "math result");
  // Written with one decimal: 1.25 -> "1.2", 3.75 -> "3.8", 12.5 -> "12.5".
  EXPECT_DOUBLE_EQ(r1->scan.xy[12 + 0], static_cast<double>(1.2f));
  EXPECT_DOUBLE_EQ(r1->scan.xy[12 + 2], static_cast<double>(3.8f));
  EXPECT_DOUBLE_EQ(r1->scan.xy[12 + 11], 12.5);

  Result<ScanRead> r2 = readMultiScan(file, 2);
  ASSERT_TRUE(r2) << messageOf(r2);
  EXPECT_EQ(r2->scan.ncols, 1);
  ASSERT_EQ(r2->scan.npts, 3);
  EXPECT_DOUBLE_EQ(r2->scan.start, 250000.5);
  EXPECT_DOUBLE_EQ(r2->scan.step, 0.25);
  EXPECT_EQ(r2->scan.xy[3], -7.0);
  EXPECT_EQ(r2->scan.xy[5], 9.0);

  Result<ScanRead> r3 = readMultiScan(file, 3);
  EXPECT_EQ(failureOf(r3), ErrorKind::EndOfFile);
  ASSERT_FALSE(r3);
  EXPECT_EQ(r3.error().scansFound, 2);
}

// The stream writers work in pieces; the bytes must not depend on where a piece ends.
TEST(ExportStreams, SameBytesAsTheStringForms) {
  std::vector<double> y(20011);
  for (size_t i = 0; i < y.size(); ++i) y[i] = static_cast<double>(i % 977) * 0.37 - 50;
  struct Out {
    std::FILE* f = std::tmpfile();
    ~Out() {
      if (f) std::fclose(f);
    }
    std::string text() {
      std::string s;
      std::rewind(f);
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
      return s;
    }
  };
  Out a, b;
  ASSERT_TRUE(a.f && b.f);
  ASSERT_TRUE(writeTwoColumnListing(a.f, 1000, 0.05, y));
  EXPECT_EQ(a.text(), twoColumnListing(1000, 0.05, y));
  ASSERT_TRUE(writeKelvraRecord(b.f, "d", "t", 1000, 0.05, y));
  EXPECT_EQ(b.text(), kelvraRecord("d", "t", 1000, 0.05, y));
}

}  // namespace
}  // namespace mw
