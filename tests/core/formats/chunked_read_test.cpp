// A large scan is parsed in pieces on several threads: whatever the cut, the scan read is the
// one a single pass gives. Small forced piece sizes put the cuts at every awkward place.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/formats/multi_scan.h"
#include "core/formats/two_column.h"
#include "core/text/chunks.h"
#include "core/text/lines.h"
#include "result_support.h"

namespace mw {
namespace {

// Checks that readTwoColumn and readMultiScan give the same result however a ChunkPolicy divides
// the text. kOnePass produces the reference read; the small-text tests repeat it with pieces of a
// few bytes on up to three threads and pass both results to expectSameRead. Agreement alone could
// hide an error common to both, so pointsLineByLine builds a second reference from LineSplitter
// and readTwoColumnPoint, and another test states the points outright. The two large tests leave
// the piece size at 0 and collect their expected values while they write the text.
constexpr ChunkPolicy kOnePass{0, 1};

// Two reads of one text agree in every field a reader fills, or fail the same way.
void expectSameRead(const Result<ScanRead>& one, const Result<ScanRead>& cut,
                    const std::string& where) {
  // Must come first: once the failures match, both results hold a scan or both hold an error, so
  // the accesses to cut below are valid. A mismatch leaves only this helper, and the caller's
  // loops go on to the next cut.
  ASSERT_EQ(failureOf(one), failureOf(cut)) << where << ": " << messageOf(cut);
  if (!one) {
    EXPECT_EQ(one.error().message, cut.error().message) << where;
    EXPECT_EQ(one.error().scansFound, cut.error().scansFound) << where;
    return;
  }
  const Scan& a = one->scan;
  const Scan& b = cut->scan;
  EXPECT_EQ(a.pointCount, b.pointCount) << where;
  EXPECT_EQ(a.columnCount, b.columnCount) << where;
  EXPECT_EQ(a.xy, b.xy) << where;
  EXPECT_EQ(a.header, b.header) << where;
  EXPECT_EQ(a.date, b.date) << where;
  EXPECT_EQ(a.paramLine, b.paramLine) << where;
  EXPECT_EQ(a.start, b.start) << where;
  EXPECT_EQ(a.step, b.step) << where;
  EXPECT_EQ(a.declaredN, b.declaredN) << where;
  EXPECT_EQ(one->truncated, cut->truncated) << where;
  EXPECT_EQ(one->scansFound, cut->scansFound) << where;
}

TEST(ChunkedTwoColumn, SameScanWhereverTheCutsFall) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"LF", "f MHz  y\n1 10\n2 20\n3 30\n4 40\n5 50\n6 60\n"},
      {"CRLF, cuts inside the pairs", "h\r\n1 10\r\n2 20\r\n3 30\r\n4 40\r\n5 50\r\n"},
      {"CR only", "h\r1 10\r2 20\r3 30\r4 40\r"},
      {"mixed ends, empty lines", "h\r\n1 10\n\r\n2 20\r\r3 30\n\n4 40\r\n\r"},
      {"bad lines here and there", "h\nx\n1 10\n2 nan\n3 30\n# c\n4 40\n5 1e400\n6 60\nend\n"},
      {"headerless", "0.5 5\n1 10\n2 20\n3 30\n"},
      {"no final line end", "h\n1 10\n2 20\n3 30"},
      {"only bad lines after the header", "h\nx\ny\nz\n"},
      {"header only", "h\n"},
      {"first and last lines bad", "h\n\n1 1\n2 2\n3 3\n\n"},
      {"long lines",
       "h\n1 10 " + std::string(40, 'c') + "\n2 20\n" + std::string(30, ' ') + "\n3 30\t,7\n"},
  };
  // The limit counts lines, not points, and the header uses one up: with 1, the LF case has no
  // line left for a point. 3000000 is more than any of these texts holds, so it never cuts one
  // short.
  const int maxlines[] = {0, 1, 2, 3, 4, 5, 7, 3000000};
  for (const auto& c : cases) {
    for (int m : maxlines) {
      const Result<ScanRead> one = readTwoColumn(c.text, m, kOnePass);
      // Pieces this small end inside numbers, between a CR and its LF, and within runs of empty
      // lines. The long lines span several pieces.
      for (std::size_t bytes = 1; bytes <= 12; ++bytes) {
        for (unsigned threads : {1u, 2u, 3u}) {
          const Result<ScanRead> cut = readTwoColumn(c.text, m, ChunkPolicy{bytes, threads});
          expectSameRead(one, cut,
                         std::string(c.name) + ", maxlines " + std::to_string(m) + ", pieces of " +
                             std::to_string(bytes) + " bytes, " + std::to_string(threads) +
                             " threads");
        }
      }
    }
  }
}

// The points a line-by-line reading gives: every line within the limit that holds a point.
ValueArray pointsLineByLine(std::string_view text, int maxlines) {
  std::vector<double> xs, ys;
  LineSplitter split(text);
  std::string_view line;
  // The limit is tested before next(), so no line past it is taken. A line without a point still
  // counts towards it.
  for (int i = 0; i < maxlines && split.next(line); ++i) {
    double x, y;
    if (readTwoColumnPoint(line, x, y)) {
      xs.push_back(x);
      ys.push_back(y);
    }
  }
  // Same layout as Scan::xy: all x values first, then all y values, so the arrays can be compared
  // whole.
  ValueArray xy(xs.begin(), xs.end());
  xy.insert(xy.end(), ys.begin(), ys.end());
  return xy;
}

// The reader takes its points straight from the text, not line by line; it finds the same
// points as reading each line on its own, whatever the line ends and the bad lines.
TEST(ChunkedTwoColumn, SamePointsAsReadingLineByLine) {
  const std::string texts[] = {
      "h\r\n1 10\n\r2 20\rx\r\n3 30",
      "h\n1\t10\n 2 , 20;x\n3;30\r\n+4 +40\n5\t\t50 \n6 60\r7 70",
      "1 10\n2\n\n 20\n3 30x\n4 4\x00\n5 5e\n6 6.\n7 .7\n8 -\n9 9\t",
      "h\n1e400 1\n2 nan\n3 inf\n4 0x10\n5 1.5D3\n6 -+6\n7 +-7\n8 1e-400\n9 99999999999999999999",
      "h\n123456789.123456789 -0.000000001\n-12345678 87654321.5\n0000000000000001 1\r\n",
      "\n\r\n\r",
      "only text",
  };
  for (const std::string& t : texts) {
    for (int m : {1, 2, 4, 3000000}) {
      const Result<ScanRead> r = readTwoColumn(t, m, kOnePass);
      const ValueArray expected = pointsLineByLine(t, m);
      // With no point within the limit the reader must fail, not return an empty scan. Limit 1
      // does this for the texts that start with "h", while "1 10" as a first line is already a
      // point.
      if (expected.empty()) {
        EXPECT_FALSE(r) << t;
        continue;
      }
      ASSERT_TRUE(r) << t << ": " << messageOf(r);
      EXPECT_EQ(r->scan.xy, expected) << t << ", maxlines " << m;
    }
  }
}

// The single pass itself gives the points a reader of the text expects, so the comparison
// above compares against something right.
TEST(ChunkedTwoColumn, OnePassReference) {
  // LF followed by CR is two line ends, so the first three lines are "h", "1 10" and an empty one.
  // That leaves the single point (1, 10), with lines still unread.
  const Result<ScanRead> r = readTwoColumn("h\r\n1 10\n\r2 20\rx\r\n3 30", 3, kOnePass);
  ASSERT_TRUE(r) << messageOf(r);
  EXPECT_EQ(r->scan.xy, (ValueArray{1, 10}));
  EXPECT_TRUE(r->truncated);
  // All six lines fit in the limit; the empty line and "x" give no point, which leaves three.
  const Result<ScanRead> all = readTwoColumn("h\r\n1 10\n\r2 20\rx\r\n3 30", 100, kOnePass);
  ASSERT_TRUE(all) << messageOf(all);
  EXPECT_EQ(all->scan.xy, (ValueArray{1, 2, 3, 10, 20, 30}));
  EXPECT_FALSE(all->truncated);
}

// A large file (past the size that is parsed in one piece) cut the default way.
TEST(ChunkedTwoColumn, LargeFileOnEveryCore) {
  std::string text = "freq int\r\n";
  std::vector<double> xs, ys;
  for (int i = 0; static_cast<std::size_t>(text.size()) < 3 * kParallelMinBytes; ++i) {
    // A bad line uses up its i, so the x values skip a step there: after i = 998 (1009.98) comes i
    // = 1000 (1010.00).
    if (i % 1000 == 999) {
      text += "bad line\r\n";
      continue;
    }
    const double x = 1000.0 + 0.01 * i, y = i % 17 - 8.5;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f %.1f%s", x, y, i % 3 ? "\n" : "\r\n");
    text += buf;
    // x is taken back from the printed text, since 1000.0 + 0.01 * i need not be the double
    // nearest to its two decimals. y is a multiple of 0.5, which "%.1f" writes exactly, so it is
    // kept as computed.
    xs.push_back(std::stod(std::string(buf, std::strchr(buf, ' '))));
    ys.push_back(y);
  }
  const Result<ScanRead> r = readTwoColumn(text, 50'000'000, ChunkPolicy{0, 2});
  ASSERT_TRUE(r) << messageOf(r);
  ASSERT_EQ(r->scan.pointCount, static_cast<int>(xs.size()));
  ValueArray xy(xs.begin(), xs.end());
  xy.insert(xy.end(), ys.begin(), ys.end());
  EXPECT_EQ(r->scan.xy, xy);
  EXPECT_EQ(r->scan.header, "freq int");
}

TEST(ChunkedMultiScan, SameScanWhereverTheCutsFall) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"one column", "DATE 1\nh\n100 0.5 6 0 0 1\n1 2 3\n4 5 6\n"},
      {"two columns, CRLF", "DATE\r\nh\r\n100 0.5 4 0 0 2\r\n1 2 3\r\n4 5 6\r\n7 8\r\n"},
      {"CR only, values of every length",
       "DATE\rh\r1 2 3 4 5 6 7 8 9 10\r-1.5e-3 2.25 +3 4.125e+2\r1234567.5 6\r7 8 9\r"},
      {"values run out mid-point", "DATE\nh\n0 1 9 0 0 2\n1 2 3\n4 5\n"},
      {"a bad value stops them", "DATE\nh\n0 1 9 0 0 1\n1 2\n3 x 5\n6 7\n"},
      {"a non-finite value stops them", "DATE\nh\n0 1 9 0 0 1\n1 2 3\n4 nan 6\n7 8 9\n"},
      {"next record follows", "DATE\nh\n0 1 4 0 0 1\n1 2\n3\nDATE 2\nh2\n0 1 2 0 0 1\n5 6\n"},
      {"more values than declared", "DATE\nh\n0 1 3 0 0 1\n1 2 3 4 5 6 7 8\n"},
      {"nothing after the parameter line", "DATE\nh\n0 1 3 0 0 1\n"},
      {"blank lines between values", "DATE\nh\n0 1 5 0 0 1\n1\n\n\n2\r\n\r\n3 4\n \n5\n"},
  };
  for (const auto& c : cases) {
    // Only "next record follows" has a second DATE record; for the other texts, asking for scan 2
    // compares the failures and their scansFound.
    for (int wanted : {1, 2}) {
      const Result<ScanRead> one = readMultiScan(c.text, wanted, kOnePass);
      for (std::size_t bytes = 1; bytes <= 9; ++bytes) {
        for (unsigned threads : {1u, 2u}) {
          const Result<ScanRead> cut = readMultiScan(c.text, wanted, ChunkPolicy{bytes, threads});
          expectSameRead(one, cut,
                         std::string(c.name) + ", scan " + std::to_string(wanted) + ", pieces of " +
                             std::to_string(bytes) + " bytes, " + std::to_string(threads) +
                             " threads");
        }
      }
    }
  }
}

TEST(ChunkedMultiScan, LargeScanOnEveryCore) {
  std::string text = "DATE 2026\r\nheader\r\n1000 0.25 400000 0 0 2\r\n";
  std::vector<double> a, b;
  for (int i = 0; i < 400000; ++i) {
    // Multiples of 0.5 up to 50 and whole numbers down to -6 are exact in float and in the six
    // digits of "%g", so the values can be compared with ==.
    const float u = static_cast<float>(i % 101) * 0.5f, v = -static_cast<float>(i % 7);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g %g%s", u, v, i % 5 == 4 ? "\r\n" : " ");
    text += buf;
    a.push_back(u);
    b.push_back(v);
  }
  // A second record follows, so the read has to stop at its DATE line and leave the 9 out of scan
  // 1.
  text += "\r\nDATE 2026\r\nnext\r\n0 1 1 0 0 1\r\n9\r\n";
  // Guards the test itself: a text that is too short might be parsed in one piece and prove
  // nothing about cuts.
  ASSERT_GT(text.size(), 2 * kParallelMinBytes);
  const Result<ScanRead> r = readMultiScan(text, 1, ChunkPolicy{0, 2});
  ASSERT_TRUE(r) << messageOf(r);
  // The counts are asserted before the pointer ranges below, which reach up to element 1200000:
  // 400000 x values, then two columns of 400000.
  ASSERT_EQ(r->scan.pointCount, 400000);
  ASSERT_EQ(r->scan.columnCount, 2);
  const double* xy = r->scan.xy.data();
  EXPECT_EQ(std::vector<double>(xy + 400000, xy + 800000), a);
  EXPECT_EQ(std::vector<double>(xy + 800000, xy + 1200000), b);
  EXPECT_DOUBLE_EQ(xy[399999], 1000 + 0.25 * 399999);
}

}  // namespace
}  // namespace mw
