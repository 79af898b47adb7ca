#include "core/formats/exports.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/formats/multi_scan.h"
#include "result_support.h"
#include "support/export_texts.h"
#include "test_support.h"

namespace mw {
namespace {

// y keeps one decimal when that writes every value as held (a scan of whole counts or tenths);
// otherwise each y is written in the shortest form that reads back exactly. x keeps four
// decimals either way.
TEST(TwoColumnListing, FourDecimalsOfXAndYAsHeld) {
  struct Case {
    std::vector<double> y;
    const char* want;
  };
  const Case cases[] = {
      {{24}, "345.6789    24.0\n"},
      {{1.5, -2, 0.1}, "345.6789    1.5\n346.6789    -2.0\n347.6789    0.1\n"},
      // One value that one decimal would change puts every y in full.
      {{1.04, 2.06, 3}, "345.6789    1.04\n346.6789    2.06\n347.6789    3\n"},
      {{-1234567.25}, "345.6789    -1234567.25\n"},
      // Amplitudes of a real scan, about 0.01: one decimal would make them all 0.0.
      {{0.0123, -0.004, 1e-7}, "345.6789    0.0123\n346.6789    -0.004\n347.6789    1e-07\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(twoColumnListing(345.6789, 1, c.y), c.want);
  EXPECT_EQ(twoColumnListing(-0.00004, 0, std::vector<double>{-0.0}), "-0.0000    -0.0\n");
  EXPECT_EQ(twoColumnListing(1, 1, {}), "");
  EXPECT_EQ(yTextFor(std::vector<double>{1.5, 240.0}), YText::OneDecimal);
  EXPECT_EQ(yTextFor(std::vector<double>{1.5, 0.25}), YText::Shortest);
  EXPECT_TRUE(yTextNote(YText::OneDecimal).empty());
  EXPECT_FALSE(yTextNote(YText::Shortest).empty());
}

TEST(KelvraRecord, HeadLinesAndValuesTenToALine) {
  std::vector<double> v(25);
  // 25 values fill two lines of ten and leave five for the last; a blank follows each value, the
  // last of a line included.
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

// At a multiple of ten the line end must come once: a second one after the tenth value would leave
// an empty line.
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
  file += kelvraRecord("12/15/2026", "10:05:00", 250000.5, 0.25, b);

  Result<ScanRead> r1 = readMultiScan(file, 1);
  ASSERT_TRUE(r1) << messageOf(r1);
  EXPECT_EQ(r1->scan.columnCount, 1);
  ASSERT_EQ(r1->scan.pointCount, 12);
  EXPECT_DOUBLE_EQ(r1->scan.start, 240000.0);
  EXPECT_DOUBLE_EQ(r1->scan.step, 0.1);
  EXPECT_EQ(r1->scan.header, "math result");
  // One decimal would have changed 1.25 and 3.75: the values are written in full and read back
  // as held (the reader keeps single precision).
  EXPECT_DOUBLE_EQ(r1->scan.xy[12 + 0], 1.25);
  EXPECT_DOUBLE_EQ(r1->scan.xy[12 + 2], 3.75);
  EXPECT_DOUBLE_EQ(r1->scan.xy[12 + 11], 12.5);

  Result<ScanRead> r2 = readMultiScan(file, 2);
  ASSERT_TRUE(r2) << messageOf(r2);
  EXPECT_EQ(r2->scan.columnCount, 1);
  ASSERT_EQ(r2->scan.pointCount, 3);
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
  // 20011 values make a long output whose last record line holds a single value, since 20011 is
  // one more than a multiple of ten.
  std::vector<double> y(20011);
  for (size_t i = 0; i < y.size(); ++i) y[i] = static_cast<double>(i % 977) * 0.37 - 50;
  struct Out {
    std::FILE* f = std::tmpfile();
    ~Out() {
      if (f) std::fclose(f);
    }
    std::string text() {
      std::string s;
      // The stream was just written, so it must be repositioned before it may be read, and reading
      // has to start at the first byte.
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

// x against printf's own "%.4f" for values near rounding ties and of every magnitude; y, which one
// decimal would change, reads back exactly; y on a grid of tenths against "%.1f".
TEST(TwoColumnListing, XRoundsExactlyAsPrintfDoesAndYReadsBack) {
  std::vector<double> x, y, tenths;
  std::uint64_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double u = static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
    const int e = static_cast<int>(state % 23) - 6;
    x.push_back((u - 0.3) * std::pow(10.0, e));
    y.push_back(std::round(u * 2e5) / 2e4 - 3.0 + (i % 3 == 0 ? 0.05 : 0.0));
    tenths.push_back(std::round((u - 0.5) * 2e6) / 10.0);
  }
  // Exact ties (printf rounds them to even), values that round to a signed zero, huge values.
  const double special[][2] = {{0.03125, 0.25},     {0.09375, 0.75},    {-0.00004, -0.04},
                               {-0.0, -0.0},        {1e300, -1e300},    {2.5e-5, 0.05},
                               {12345.67845, 0.15}, {-999.99995, 9.95}, {0.00005, 1e15}};
  for (const auto& p : special) {
    x.push_back(p[0]);
    y.push_back(p[1]);
    tenths.push_back(std::round(p[1] * 10.0) / 10.0);
  }
  const std::string text = twoColumnListing(x, y);
  std::size_t at = 0;
  char buf[800];
  for (std::size_t i = 0; i < x.size(); ++i) {
    const std::size_t end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    std::snprintf(buf, sizeof buf, "%.4f    ", x[i]);
    ASSERT_EQ(line.substr(0, std::strlen(buf)), buf) << i;
    const std::string yText = line.substr(std::strlen(buf));
    EXPECT_EQ(std::strtod(yText.c_str(), nullptr), y[i]) << i << ": " << yText;
  }
  EXPECT_EQ(at, text.size());

  std::string want;
  for (std::size_t i = 0; i < x.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%.4f    %.1f\n", x[i], tenths[i]);
    want += buf;
  }
  EXPECT_EQ(twoColumnListing(x, tenths), want);
}

TEST(TwoColumnListing, OwnXValuesForAScanOffItsGrid) {
  // A survey whose points are not on start + i*step: its own x values are written.
  const std::vector<double> x{240000.0, 240000.1013, 240003.5};
  // y has one value more than x; the listing ends with the last x.
  const std::vector<double> y{1, 2, 3, 4};
  EXPECT_EQ(twoColumnListing(x, y), "240000.0000    1.0\n240000.1013    2.0\n240003.5000    3.0\n");
}

TEST(ExportFiles, CreateThenAppend) {
  const std::string path = test::tempDir() + "/export-append.txt";
  std::remove(path.c_str());
  const std::vector<double> y{1.04, 2.06, 3};
  ASSERT_TRUE(exportTwoColumn(path, 100, 0.5, y));
  const std::vector<double> x{7.0, 9.0};
  ASSERT_TRUE(exportTwoColumn(path, x, std::span<const double>(y).first(2)));
  EXPECT_EQ(test::slurp(path),
            "100.0000    1.04\n100.5000    2.06\n101.0000    3\n7.0000    1.04\n9.0000    2.06\n");

  // A simulation export before any simulation: the file exists and gets no line.
  const std::string empty = test::tempDir() + "/export-empty.txt";
  std::remove(empty.c_str());
  ASSERT_TRUE(exportTwoColumn(empty, 0, 1, {}));
  EXPECT_EQ(test::slurp(empty), "");
}

TEST(ExportFiles, KelvraRecordsAppendedTwiceReadBackAsScansOneAndTwo) {
  const std::string path = test::tempDir() + "/export-twice.lwa";
  std::remove(path.c_str());
  const std::vector<double> a{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  const std::vector<double> b{-4.5, 3.5};
  const DateTimeText now = currentDateTime();
  ASSERT_TRUE(exportKelvra(path, now.date, now.time, 1000, 0.5, a));
  ASSERT_TRUE(exportKelvra(path, now.date, now.time, 2000, 0.25, b));
  const std::string text = test::slurp(path);
  Result<ScanRead> r2 = readMultiScan(text, 2);
  ASSERT_TRUE(r2) << messageOf(r2);
  EXPECT_EQ(r2->scan.scanNumber, 2);
  EXPECT_DOUBLE_EQ(r2->scan.start, 2000);
  ASSERT_EQ(r2->scan.pointCount, 2);
  EXPECT_EQ(r2->scan.xy[2], -4.5);
  EXPECT_EQ(r2->scan.xy[3], 3.5);
  Result<ScanRead> r1 = readMultiScan(text, 1);
  ASSERT_TRUE(r1) << messageOf(r1);
  EXPECT_EQ(r1->scan.pointCount, 11);
  EXPECT_EQ(r1->scan.xy[11 + 10], 11.0);
}

TEST(ExportFiles, AFailedExportLeavesTheFileAsItWas) {
  const std::string path = test::writeTemp("export-kept.txt", "earlier export\n");
  // A write that fails part-way (as on a full disk): what it wrote is taken back.
  Result<Written> r = appendToFile(path, [](std::FILE* f) {
    std::fputs("half a listing\n", f);
    return false;
  });
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().path, path);
  EXPECT_EQ(test::slurp(path), "earlier export\n");

  // A file the failed export created is removed.
  const std::string fresh = test::tempDir() + "/export-fresh.txt";
  std::remove(fresh.c_str());
  EXPECT_FALSE(appendToFile(fresh, [](std::FILE*) { return false; }));
  EXPECT_EQ(std::fopen(fresh.c_str(), "rb"), nullptr);

  // A file that cannot be opened, and a folder.
  const std::vector<double> y{1};
  Result<Exported> missing = exportTwoColumn(test::tempDir() + "/no/such/dir/x.txt", 0, 1, y);
  EXPECT_EQ(failureOf(missing), ErrorKind::CannotOpen);
  EXPECT_NE(missing.error().text().find("no/such/dir/x.txt"), std::string::npos);
  EXPECT_EQ(failureOf(exportKelvra(test::tempDir(), "d", "t", 0, 1, y)), ErrorKind::IsFolder);
  // A named pipe is refused at once instead of waiting for a reader.
  const std::string fifo = test::tempDir() + "/export-fifo";
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(failureOf(exportTwoColumn(fifo, 0, 1, y)), ErrorKind::NotAFile);
  std::remove(fifo.c_str());
}

}  // namespace
}  // namespace mw
