// Files that are not what they claim to be, or hold tokens that only look like numbers: the
// readers take nothing from them that is not a whole, finite number.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/formats/exports.h"
#include "core/formats/read_catalog.h"
#include "core/formats/read_scan.h"
#include "core/text/fields.h"
#include "result_support.h"
#include "support/export_texts.h"
#include "test_support.h"

namespace mw {
namespace {

using test::fixture;
using test::slurp;

struct ScanCase {
  const char* file;  // under tests/fixtures/data/
  DataFormat format;
  std::optional<ErrorKind> status;  // nothing: read
  const char* header;
  std::vector<double> x, y;
};

std::ostream& operator<<(std::ostream& os, const ScanCase& c) { return os << c.file; }

class HostileScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(HostileScan, KeepsOnlyWholeFiniteNumbers) {
  const ScanCase& c = GetParam();
  Result<ScanRead> r = readScan(c.format, slurp(fixture(std::string("data/") + c.file)), 1, 100000);
  ASSERT_EQ(failureOf(r), c.status) << messageOf(r);
  if (!r) {
    EXPECT_FALSE(r.error().message.empty());
    return;
  }
  const Scan& s = r->scan;
  EXPECT_EQ(s.header, c.header);
  ASSERT_EQ(s.pointCount, static_cast<int>(c.x.size()));
  for (int i = 0; i < s.pointCount; ++i) {
    EXPECT_EQ(s.xy[i], c.x[i]) << "x of point " << i;
    EXPECT_EQ(s.xy[s.pointCount + i], c.y[i]) << "y of point " << i;
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, HostileScan, ::testing::Values(
    // nan, inf, 1e400, 1e-400, hexadecimal, Fortran D exponents and "1-2" are no numbers, so
    // their lines are no points.
    ScanCase{"non_finite.dat", DataFormat::TwoColumn, std::nullopt,
             "non-finite and partial tokens", {1, 4}, {2, 5}},
    // A NUL or another control byte ends no number: "4\0 2" is not the point (4, 2).
    ScanCase{"nul_in_number.dat", DataFormat::TwoColumn, std::nullopt, "header", {5}, {6}},
    // A file without a header line keeps its first point; the header is empty.
    ScanCase{"headerless.dat", DataFormat::TwoColumn, std::nullopt, "", {100.5, 101.5, 102.5},
             {1, 2, 3}},
    // A free-format value "nan" ends the values: the two points before it stay.
    ScanCase{"non_finite.lwa", DataFormat::MultiScan, std::nullopt, "non-finite value", {0, 1},
             {1, 2}},
    // Random bytes are no spectrum.
    ScanCase{"random_bytes.bin", DataFormat::TwoColumn, ErrorKind::NoPoints, "", {}, {}},
    ScanCase{"random_bytes.bin", DataFormat::MultiScan, ErrorKind::EndOfFile, "", {}, {}}));
// clang-format on

// Our own two-column export has no header line: read back, it keeps every point.
TEST(TwoColumnExport, ReadBackKeepsEveryPoint) {
  const std::vector<double> y = {1.5, -2.3, 3.0, 1234567.5};
  Result<ScanRead> r = readTwoColumn(twoColumnListing(240000.0, 0.25, y), 100);
  ASSERT_TRUE(r) << messageOf(r);
  ASSERT_EQ(r->scan.pointCount, 4);
  EXPECT_EQ(r->scan.header, "");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r->scan.xy[i], 240000.0 + 0.25 * i) << i;
    EXPECT_EQ(r->scan.xy[4 + i], std::round(y[i] * 10) / 10) << i;  // one decimal written
  }
  EXPECT_DOUBLE_EQ(r->scan.step, 0.25);
}

// Headings whose x values would pass the range of a double are refused, not read as
// infinite x.
TEST(HostileScan, XValuesPastTheRangeOfADouble) {
  EXPECT_EQ(failureOf(readMultiScan("DATE\nh\n1e308 1e308 3 0 0 1\n1 2 3\n", 1)),
            ErrorKind::BadHeading);
  EXPECT_EQ(failureOf(readScaled("s -1e308 1e308 1\n1\n", 1)), ErrorKind::BadHeading);
  Result<ScanRead> ok = readMultiScan("DATE\nh\n1e300 1e300 3 0 0 1\n1 2 3\n", 1);
  ASSERT_TRUE(ok) << messageOf(ok);
  EXPECT_EQ(ok->scan.xy[2], 3e300);
}

// A file with more lines than one read takes is refused before its arrays are allocated,
// with a way to narrow the read; the line limit itself narrows it.
TEST(ReadLimit, MoreLinesThanOneReadTakesAreRefused) {
  const std::string lines(static_cast<std::size_t>(kMaxReadPoints) + 2, '\n');
  Result<ScanRead> scan = readTwoColumn(lines, 2147483647);
  ASSERT_EQ(failureOf(scan), ErrorKind::TooLarge);
  EXPECT_NE(scan.error().message.find("set a line limit"), std::string::npos);
  EXPECT_EQ(failureOf(readTwoColumn(lines, 3000000)), ErrorKind::NoPoints);
  for (CatalogFormat f :
       {CatalogFormat::Catalog, CatalogFormat::Parameter, CatalogFormat::Tolvane}) {
    Result<CatalogRead> cat = readCatalog(lines, f, 0, 1.0);
    ASSERT_EQ(failureOf(cat), ErrorKind::TooLarge) << catalogFormatName(f);
    EXPECT_NE(cat.error().message.find("set a line limit"), std::string::npos);
    EXPECT_EQ(failureOf(readCatalog(lines, f, 3000000, 1.0)), ErrorKind::NoRecords);
  }
  // A free-format scan declaring more points, in a file long enough to hold them.
  std::string values = "DATE\nh\n0 1 60000000 0 0 1\n";
  values.append(static_cast<std::size_t>(kMaxReadPoints) * 2 + 2, ' ');
  Result<ScanRead> free = readMultiScan(values, 1);
  ASSERT_EQ(failureOf(free), ErrorKind::TooLarge);
  EXPECT_NE(free.error().message.find("split it into smaller scans"), std::string::npos);
}

struct CatalogCase {
  const char* file;  // under tests/fixtures/
  CatalogFormat format;
};

// Files that are not catalogs lay no lines: in every line a field that must hold one number
// holds something else ("  1  0  1  0 ", "3.705026 2.", bytes) or nothing.
TEST(HostileCatalog, OtherFilesHoldNoRecords) {
  const CatalogCase cases[] = {
      {"catalog/assignments.lin", CatalogFormat::Catalog},
      {"catalog/assignments.lin", CatalogFormat::Parameter},
      {"catalog/assignments.lin", CatalogFormat::Tolvane},
      // Lines of an executable: "-1" before a help text, a lone "9", a record whose energy
      // field is text.
      {"catalog/executable_like.bin", CatalogFormat::Catalog},
      {"data/random_bytes.bin", CatalogFormat::Catalog},
      {"data/random_bytes.bin", CatalogFormat::Parameter},
      {"data/random_bytes.bin", CatalogFormat::Tolvane},
  };
  for (const CatalogCase& c : cases) {
    Result<CatalogRead> r = readCatalog(slurp(fixture(c.file)), c.format, 0, 300.0);
    EXPECT_EQ(failureOf(r), ErrorKind::NoRecords)
        << c.file << " " << catalogFormatName(c.format) << ": "
        << (r ? std::to_string(r->lines.lineCount()) + " lines" : messageOf(r));
    if (!r) {
      EXPECT_NE(r.error().message.find(catalogFormatName(c.format)), std::string::npos);
    }
  }
}

// Lone CR line ends read as LF ends do, in every catalog reader.
TEST(HostileCatalog, CrOnlyFilesReadAsLfFiles) {
  const struct {
    const char* cr;
    const char* lf;
    CatalogFormat format;
    int lines;
  } cases[] = {{"catalog/cr_only.cat", "catalog/lf_only.cat", CatalogFormat::Catalog, 4},
               {"catalog/cr_only.par", "catalog/lf_only.par", CatalogFormat::Parameter, 2}};
  for (const auto& c : cases) {
    Result<CatalogRead> cr = readCatalog(slurp(fixture(c.cr)), c.format, 0, 300.0);
    Result<CatalogRead> lf = readCatalog(slurp(fixture(c.lf)), c.format, 0, 300.0);
    ASSERT_TRUE(cr && lf) << c.cr;
    ASSERT_EQ(cr->lines.lineCount(), c.lines) << c.cr;
    EXPECT_EQ(cr->lines.frequency, lf->lines.frequency) << c.cr;
    EXPECT_EQ(cr->lines.logIntensity, lf->lines.logIntensity) << c.cr;
    EXPECT_EQ(cr->lines.quantumText, lf->lines.quantumText) << c.cr;
    EXPECT_EQ(cr->skipped, 0) << c.cr;
  }
}

// A fixed-column field is one number once its blanks are removed, or none.
TEST(FieldNumber, WholeFieldOrNothing) {
  const struct {
    std::string field;
    std::optional<double> value;
  } cases[] = {
      {"  12.5  ", 12.5},
      {"\t-7\t", -7},
      {"+.5", 0.5},
      {"3.705026 2.", std::nullopt},
      {std::string("4\0", 2), std::nullopt},
      {std::string("\0 4", 3), std::nullopt},
      {"nan", std::nullopt},
      {"  inf", std::nullopt},
      {"1e400", std::nullopt},
      {"1D3", std::nullopt},
      {"0x1A", std::nullopt},
      {"12abc", std::nullopt},
      {"", std::nullopt},
      {"    ", std::nullopt},
  };
  for (const auto& c : cases) {
    double v = -42;
    EXPECT_EQ(readField(c.field, v), c.value.has_value()) << '"' << c.field << '"';
    EXPECT_EQ(v, c.value.value_or(-42)) << '"' << c.field << '"';
  }
}

}  // namespace
}  // namespace mw
