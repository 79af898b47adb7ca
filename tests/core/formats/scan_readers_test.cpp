#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/formats/read_scan.h"
#include "core/text/file_bytes.h"
#include "result_support.h"
#include "test_support.h"

namespace mw {
namespace {

using test::fixture;
using test::slurp;

enum class Reader { TwoColumn, MultiScan, Scaled, ByPath };

// One file read with one reader; empty `xs` means the x values must be start + i*step.
struct Case {
  const char* file;  // under tests/fixtures/data/
  Reader reader;
  int wanted;
  std::optional<ErrorKind> status;  // nothing: read
  int scansFound;
  int npts;
  double start, step;
  const char* header;  // nullptr: not checked
  std::vector<double> xs;
  std::vector<std::vector<double>> cols;
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
  return os << c.file << " scan " << c.wanted;
}

Result<ScanRead> readCase(const Case& c) {
  const std::string path = fixture(std::string("data/") + c.file);
  const std::string text = slurp(path);
  switch (c.reader) {
    case Reader::TwoColumn:
      return readTwoColumn(text, 3000000);
    case Reader::MultiScan:
      return readMultiScan(text, c.wanted);
    case Reader::Scaled:
      return readScaled(text, c.wanted);
    case Reader::ByPath:
      break;
  }
  return readScan(dataFormatFromPath(path), text, c.wanted, 3000000);
}

constexpr std::optional<ErrorKind> kOk;
// Multi-scan and scaled values are read with single precision.
constexpr double f(float v) { return static_cast<double>(v); }

class ReaderCase : public ::testing::TestWithParam<Case> {};

TEST_P(ReaderCase, ReadsAsExpected) {
  const Case& c = GetParam();
  Result<ScanRead> r = readCase(c);
  ASSERT_EQ(failureOf(r), c.status) << messageOf(r);
  EXPECT_EQ(r ? r->scansFound : r.error().scansFound, c.scansFound);
  if (c.status != kOk) {
    EXPECT_FALSE(r.error().message.empty());
    return;
  }
  const Scan& s = r->scan;
  ASSERT_EQ(s.pointCount, c.npts);
  ASSERT_EQ(s.columnCount, static_cast<int>(c.cols.size()));
  ASSERT_EQ(s.xy.size(), static_cast<size_t>(s.pointCount) * (s.columnCount + 1));
  EXPECT_DOUBLE_EQ(s.start, c.start);
  EXPECT_DOUBLE_EQ(s.step, c.step);
  if (c.header) {
    EXPECT_EQ(s.header, c.header);
  }
  for (int i = 0; i < s.pointCount; ++i) {
    const double x = c.xs.empty() ? c.start + i * c.step : c.xs[i];
    EXPECT_DOUBLE_EQ(s.xy[i], x) << "x of point " << i;
  }
  for (int k = 0; k < s.columnCount; ++k) {
    ASSERT_EQ(c.cols[k].size(), static_cast<size_t>(s.pointCount));
    for (int i = 0; i < s.pointCount; ++i)
      EXPECT_EQ(s.xy[static_cast<size_t>(k + 1) * s.pointCount + i], c.cols[k][i])
          << "column " << k + 1 << " point " << i;
  }
}

// Fields: file, reader, wanted scan, failure (kOk: read), scansFound, npts, start, step,
// header, x values (empty: start + i*step), columns.
// clang-format off
INSTANTIATE_TEST_SUITE_P(TwoColumn, ReaderCase, ::testing::Values(
    Case{"crlf.dat", Reader::TwoColumn, 1, kOk, 1, 3, 100.0, 0.5, "header", {}, {{1.5, 2.5, 3.5}}},
    // Lone CR line ends (old Mac files) and a mix of all three read like LF files.
    Case{"cr.dat", Reader::TwoColumn, 1, kOk, 1, 3, 100.0, 0.5, "header", {}, {{1.5, 2.5, 3.5}}},
    Case{"mixed_ends.dat", Reader::TwoColumn, 1, kOk, 1, 3, 100.0, 0.5, "header", {},
         {{1.5, 2.5, 3.5}}},
    Case{"no_final_newline.dat", Reader::TwoColumn, 1, kOk, 1, 3, 1, 1,
         "scan without final newline", {}, {{10, 20, 30}}},
    // Long lines stay one line: no extra points, a long number is one number.
    Case{"long_line.dat", Reader::TwoColumn, 1, kOk, 1, 3, 1.0, 99.0, nullptr, {1.0, 100.0, 3.0},
         {{2.0, 5.0, 4.0}}},
    // Blank lines (the last one too) are not points.
    Case{"blank_lines.dat", Reader::TwoColumn, 1, kOk, 1, 3, 1, 2, "blank lines", {}, {{2, 4, 6}}},
    Case{"separators.dat", Reader::TwoColumn, 1, kOk, 1, 5, 1, 2, nullptr, {}, {{2, 4, 6, 8, -1}}},
    // Comment and column-name lines are skipped; one point has no spacing.
    Case{"comments.dat", Reader::TwoColumn, 1, kOk, 1, 1, 250000.5, 0.0, nullptr, {}, {{-3.25}}},
    Case{"header_only.dat", Reader::TwoColumn, 1, ErrorKind::NoPoints, 0, 0, 0, 0, nullptr, {}, {}},
    Case{"no_numbers.dat", Reader::TwoColumn, 1, ErrorKind::NoPoints, 0, 0, 0, 0, nullptr, {}, {}},
    Case{"empty.dat", Reader::TwoColumn, 1, ErrorKind::NoPoints, 0, 0, 0, 0, nullptr, {}, {}}));

INSTANTIATE_TEST_SUITE_P(MultiScan, ReaderCase, ::testing::Values(
    Case{"c3.lwa", Reader::MultiScan, 1, kOk, 1, 4, 1000.0, 0.25, "three columns", {},
         {{1, 4, 7, 10}, {2, 5, 8, 11}, {3, 6, 9, 12}}},
    // C = 12 is one column, so the values are one column of N points.
    Case{"c12.lwa", Reader::MultiScan, 1, kOk, 1, 5, 500, 1, nullptr, {},
         {{1.5, 2.5, 3.5, 4.5, 5.5}}},
    Case{"missing_c.lwa", Reader::MultiScan, 1, kOk, 1, 4, 200, 0.5, nullptr, {},
         {{10, 20, 30, 40}}},
    // "START" where the column count should be: the export's own record.
    Case{"start.lwa", Reader::MultiScan, 1, kOk, 1, 3, 100, 0.5, "math result", {},
         {{1.0, f(2.1f), 3.0}}},
    Case{"trailing_date.lwa", Reader::MultiScan, 1, kOk, 1, 2, 10, 1, "scan one", {}, {{1, 2}}},
    Case{"trailing_date.lwa", Reader::MultiScan, 2, kOk, 2, 3, 20, 2, "scan two", {}, {{3, 4, 5}}},
    // A date line without header and parameter line is no scan.
    Case{"trailing_date.lwa", Reader::MultiScan, 3, ErrorKind::EndOfFile, 2, 0, 0, 0, nullptr,
         {}, {}},
    // 7 values for 5 points of 2 columns: the 3 complete points stay; the next record still
    // reads as scan 2.
    Case{"early_end.lwa", Reader::MultiScan, 1, kOk, 1, 3, 0, 1, nullptr, {},
         {{1, 3, 5}, {2, 4, 6}}},
    Case{"early_end.lwa", Reader::MultiScan, 2, kOk, 2, 2, 50, 1, "next record", {},
         {{10, 30}, {20, 40}}},
    Case{"empty_lines.lwa", Reader::MultiScan, 1, kOk, 1, 3, 300, 0.1,
         "header then two empty lines", {}, {{f(0.1f), f(0.2f), f(0.3f)}}},
    // A header line and a values line longer than 200 characters.
    Case{"long_lines.lwa", Reader::MultiScan, 1, kOk, 1, 30, 1, 1, nullptr, {},
         {{1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 10.5, 11.5, 12.5, 13.5, 14.5, 15.5,
           16.5, 17.5, 18.5, 19.5, 20.5, 21.5, 22.5, 23.5, 24.5, 25.5, 26.5, 27.5, 28.5, 29.5,
           30.5}}},
    Case{"long_lines.lwa", Reader::MultiScan, 2, kOk, 2, 2, 2, 1, "second", {}, {{7, 8}}},
    Case{"long_lines.lwa", Reader::MultiScan, 3, ErrorKind::EndOfFile, 2, 0, 0, 0, nullptr, {},
         {}},
    // CRLF line ends and no final newline.
    Case{"crlf.lwa", Reader::MultiScan, 1, kOk, 1, 3, 5, 0.5, "crlf record", {}, {{1, 2, 3}}},
    Case{"cr.lwa", Reader::MultiScan, 1, kOk, 1, 3, 5, 0.5, "cr record", {}, {{1, 2, 3}}},
    Case{"cr.lwa", Reader::MultiScan, 2, ErrorKind::EndOfFile, 1, 0, 0, 0, nullptr, {}, {}},
    Case{"RUN.LWA", Reader::ByPath, 1, kOk, 1, 2, 100, 1, "upper-case name", {}, {{4, 5}}},
    Case{"spectra.hp/run7.dat", Reader::ByPath, 1, kOk, 1, 3, 100, 1, nullptr, {},
         {{1, 2, 3}, {-1, -2, -3}}},
    // A record cut after its header line is no scan; the next one is scan 1.
    Case{"cut_record.lwa", Reader::MultiScan, 1, kOk, 1, 2, 9, 1, "complete", {}, {{5, 6}}},
    Case{"cut_record.lwa", Reader::MultiScan, 2, ErrorKind::EndOfFile, 1, 0, 0, 0, nullptr, {},
         {}},
    Case{"bad_param.lwa", Reader::MultiScan, 1, ErrorKind::BadHeading, 1, 0, 0, 0, nullptr, {},
         {}},
    // A declared count of two billion points with three values present.
    Case{"huge_n.lwa", Reader::MultiScan, 1, kOk, 1, 3, 0, 1, nullptr, {}, {{1, 2, 3}}},
    // N = 0 is read as one point.
    Case{"zero_n.lwa", Reader::MultiScan, 1, kOk, 1, 1, 7, 1, nullptr, {}, {{42}}},
    Case{"no_date.lwa", Reader::MultiScan, 1, ErrorKind::EndOfFile, 0, 0, 0, 0, nullptr, {}, {}},
    Case{"c3.lwa", Reader::MultiScan, 0, ErrorKind::BadScanNumber, 0, 0, 0, 0, nullptr, {}, {}},
    Case{"c3.lwa", Reader::MultiScan, -2, ErrorKind::BadScanNumber, 0, 0, 0, 0, nullptr, {},
         {}}));

INSTANTIATE_TEST_SUITE_P(Scaled, ReaderCase, ::testing::Values(
    // Step (end - start) / N: x = 100 .. 109, values times 1e21.
    Case{"s100.xsc", Reader::ByPath, 1, kOk, 1, 10, 100, 1, "sample 100 110 10", {},
         {{1e21, 2e21, 3e21, 4e21, 5e21, 6e21, 7e21, 8e21, 9e21, 10e21}}},
    // Scan 2's heading is line 2; its values follow it.
    Case{"two_scans.xsc", Reader::Scaled, 2, kOk, 2, 4, 200, 2.5, "second 200 210 4", {},
         {{1.5e21, 2.5e21, 3.5e21, 4.5e21}}},
    // Scan 1's values start at scan 2's heading, which is no number: one point of 0.
    Case{"two_scans.xsc", Reader::Scaled, 1, kOk, 1, 1, 100, 1, nullptr, {}, {{0.0}}},
    Case{"two_scans.xsc", Reader::Scaled, 4, ErrorKind::EndOfFile, 3, 0, 0, 0, nullptr, {}, {}},
    Case{"bad_heading.xsc", Reader::Scaled, 1, ErrorKind::BadHeading, 1, 0, 0, 0, nullptr, {},
         {}},
    Case{"early.xsc", Reader::Scaled, 1, kOk, 1, 4, 0, 1, nullptr, {},
         {{f(0.1f) * 1e21, f(0.2f) * 1e21, f(0.3f) * 1e21, f(0.4f) * 1e21}}},
    Case{"cr.xsc", Reader::ByPath, 1, kOk, 1, 4, 100, 2.5, "sample 100 110 4", {},
         {{1e21, 2e21, 3e21, 4e21}}},
    Case{"s100.xsc", Reader::Scaled, 0, ErrorKind::BadScanNumber, 0, 0, 0, 0, nullptr, {}, {}}));
// clang-format on

TEST(MultiScan, KeepsTheRecordTexts) {
  Result<ScanRead> r = readMultiScan(slurp(fixture("data/start.lwa")), 1);
  ASSERT_TRUE(r) << messageOf(r);
  EXPECT_EQ(r->scan.date, "DATE 12/15/2026 TIME 10:00:00 ");
  EXPECT_EQ(r->scan.paramLine, "100.0000 0.500000 3 1 1 START");
  EXPECT_EQ(r->scan.declaredN, 3);
  EXPECT_EQ(r->scan.declaredC, 1);
  EXPECT_EQ(r->scan.scanNumber, 1);

  Result<ScanRead> c12 = readMultiScan(slurp(fixture("data/c12.lwa")), 1);
  ASSERT_TRUE(c12) << messageOf(c12);
  EXPECT_EQ(c12->scan.declaredC, 1);
  Result<ScanRead> c3 = readMultiScan(slurp(fixture("data/c3.lwa")), 1);
  ASSERT_TRUE(c3) << messageOf(c3);
  EXPECT_EQ(c3->scan.declaredC, 3);
}

// The one-pass walk over all records gives what reading each scan by number gives.
TEST(MultiScan, EveryRecordInOnePassMatchesReadingByNumber) {
  for (const char* file : {"bad_middle.lwa", "early_end.lwa", "trailing_date.lwa"}) {
    const std::string text = slurp(fixture(std::string("data/") + file));
    std::vector<Result<ScanRead>> all;
    const int n = forEachMultiScan(text, [&](Result<ScanRead>&& r) {
      all.push_back(std::move(r));
      return true;
    });
    ASSERT_EQ(n, static_cast<int>(all.size())) << file;
    for (int k = 1; k <= n; ++k) {
      Result<ScanRead> one = readMultiScan(text, k);
      const Result<ScanRead>& walked = all[k - 1];
      ASSERT_EQ(failureOf(walked), failureOf(one)) << file << " scan " << k;
      if (!one) continue;
      EXPECT_EQ(walked->scan.xy, one->scan.xy) << file << " scan " << k;
      EXPECT_EQ(walked->scan.header, one->scan.header) << file << " scan " << k;
    }
    EXPECT_EQ(failureOf(readMultiScan(text, n + 1)), ErrorKind::EndOfFile) << file;
  }
  // A broken parameter line spoils only its own record.
  const std::string text = slurp(fixture("data/bad_middle.lwa"));
  EXPECT_EQ(failureOf(readMultiScan(text, 2)), ErrorKind::BadHeading);
  Result<ScanRead> third = readMultiScan(text, 3);
  ASSERT_TRUE(third) << messageOf(third);
  EXPECT_EQ(third->scan.xy, (ValueArray{3.0, 3.5, 5, 7, 6, 8}));
}

TEST(MultiScan, EndOfFileMessageCountsReadableScans) {
  Result<ScanRead> r = readMultiScan(slurp(fixture("data/trailing_date.lwa")), 5);
  ASSERT_EQ(failureOf(r), ErrorKind::EndOfFile);
  EXPECT_EQ(r.error().message, "end of file reached after 2 scans");
}

TEST(MultiScan, HugeDeclaredCountAllocatesOnlyWhatTheFileHolds) {
  Result<ScanRead> r = readMultiScan(slurp(fixture("data/huge_n.lwa")), 1);
  ASSERT_TRUE(r) << messageOf(r);
  EXPECT_EQ(r->scan.declaredN, 2000000000);
  EXPECT_LT(r->scan.xy.capacity(), 1000u);
}

// Beyond single precision but within a double: the value is kept, never infinite or zero.
TEST(MultiScan, ValueBeyondSinglePrecisionKeepsItsDoubleValue) {
  Result<ScanRead> r = readMultiScan("DATE\nh\n0 1 3 0 0 1\n1 1e39 -1e-60\n", 1);
  ASSERT_TRUE(r) << messageOf(r);
  ASSERT_EQ(r->scan.pointCount, 3);
  EXPECT_EQ(r->scan.xy[4], 1e39);
  EXPECT_EQ(r->scan.xy[5], -1e-60);
}

TEST(TwoColumn, LineLimitCountsTheHeader) {
  const std::string text = slurp(fixture("data/blank_lines.dat"));
  struct L {
    int maxlines, npts;
    std::optional<ErrorKind> status;
  } cases[] = {{3, 1, kOk},
               {4, 2, kOk},
               {100, 3, kOk},
               {1, 0, ErrorKind::NoPoints},
               {0, 0, ErrorKind::NoPoints}};
  for (const L& c : cases) {
    Result<ScanRead> r = readTwoColumn(text, c.maxlines);
    EXPECT_EQ(failureOf(r), c.status) << c.maxlines;
    EXPECT_EQ(r ? r->scan.pointCount : 0, c.npts) << c.maxlines;
  }
  // The caller learns that the limit left lines unread.
  EXPECT_TRUE(readTwoColumn(text, 4)->truncated);
  EXPECT_FALSE(readTwoColumn(text, 7)->truncated);  // all 7 lines
  EXPECT_FALSE(readTwoColumn(text, 100)->truncated);
}

TEST(TwoColumn, NoPointsMessagesNameTheProblem) {
  EXPECT_NE(messageOf(readTwoColumn("", 10)).find("empty"), std::string::npos);
  EXPECT_NE(messageOf(readTwoColumn("only header\n", 10)).find("only its header"),
            std::string::npos);
  EXPECT_NE(messageOf(readTwoColumn("h\na b\n", 10)).find("two numbers"), std::string::npos);
}

TEST(ReadFileBytes, ErrorsNameTheFile) {
  const std::string missing = test::tempDir() + "/no_such_file.dat";
  Result<FileBytes> none = readFileBytes(missing);
  ASSERT_FALSE(none);
  EXPECT_NE(none.error().text().find(missing), std::string::npos);
  Result<FileBytes> folder = readFileBytes(test::tempDir());
  ASSERT_FALSE(folder);
  EXPECT_NE(folder.error().text().find("folder"), std::string::npos);
  Result<FileBytes> crlf = readFileBytes(fixture("data/crlf.dat"));
  ASSERT_TRUE(crlf) << messageOf(crlf);
  EXPECT_EQ(crlf->view(), slurp(fixture("data/crlf.dat")));
}

// Real scans written by other programs.
TEST(RealFiles, TwoColumnScans) {
  const std::string dir = test::realTestdata();
  struct R {
    const char* file;
    int npts;
    double x0, y0, xl, yl;
  } cases[] = {
      // No header line: its first line is a point, and every point is kept.
      {"tmc_kaifu.txt", 10000, 8739.999, -0.01651, 8945.732400000001, 0.02353},
      // 13 '#' lines, an empty line and a column-name line before the points.
      {"1012.txt", 192, 19995.8, 0.2014401230, 19996.755, 0.1820073054},
      // Its first line is a point too.
      {"nacl01.dat", 840, 19.9143, 31, 52.3751, 104},
  };
  for (const R& c : cases) {
    Result<FileBytes> bytes = readFileBytes(dir + "/spectra/" + c.file);
    ASSERT_TRUE(bytes) << messageOf(bytes);
    Result<ScanRead> r = readTwoColumn(bytes->view(), 3000000);
    ASSERT_TRUE(r) << c.file << ": " << messageOf(r);
    const Scan& s = r->scan;
    ASSERT_EQ(s.pointCount, c.npts) << c.file;
    EXPECT_EQ(s.xy[0], c.x0) << c.file;
    EXPECT_EQ(s.xy[s.pointCount], c.y0) << c.file;
    EXPECT_EQ(s.xy[s.pointCount - 1], c.xl) << c.file;
    EXPECT_EQ(s.xy[2 * s.pointCount - 1], c.yl) << c.file;
  }
}

}  // namespace
}  // namespace mw

namespace mw {
namespace {

// The demo file shipped with the program: 3 scans of 2 columns, 4000 points from 240000 MHz
// in 0.1 MHz steps, with its ten lines where the demo catalog puts them.
TEST(DemoFile, ThreeScansWithTheLinesInPlace) {
  const std::string text = test::slurp(test::fixture("../../examples/demo.lwa"));
  const double centres[] = {240021.35, 240057.80, 240102.44, 240150.00, 240188.62,
                            240233.17, 240275.91, 240310.08, 240356.40, 240391.73};
  for (int k = 1; k <= 3; ++k) {
    Result<ScanRead> r = readMultiScan(text, k);
    ASSERT_TRUE(r) << "scan " << k << ": " << messageOf(r);
    const Scan& s = r->scan;
    ASSERT_EQ(s.pointCount, 4000);
    ASSERT_EQ(s.columnCount, 2);
    EXPECT_DOUBLE_EQ(s.start, 240000.0);
    EXPECT_DOUBLE_EQ(s.step, 0.1);
    const double* y1 = s.xy.data() + s.pointCount;
    const double* y2 = y1 + s.pointCount;
    for (double c : centres) {
      // The largest value within 1 MHz of the centre lies on the centre (within 0.1 MHz)
      // and stands well above the baseline; column 2 is weaker.
      const int ic = static_cast<int>(std::lround((c - s.start) / s.step));
      int best = ic - 10;
      for (int i = ic - 10; i <= ic + 10; ++i)
        if (y1[i] > y1[best]) best = i;
      EXPECT_LE(std::abs(best - ic), 1) << "scan " << k << " line " << c;
      EXPECT_GT(y1[best], 250.0) << "scan " << k << " line " << c;
      EXPECT_LT(y2[best], y1[best]) << "scan " << k << " line " << c;
    }
  }
  EXPECT_EQ(failureOf(readMultiScan(text, 4)), ErrorKind::EndOfFile);
}

}  // namespace
}  // namespace mw
