/*
 * Feeds text to readCatalog in its three formats and compares the parallel arrays of CatalogLines,
 * where index i is one record across cfn, cun, clin, egyn, ctagn and cqnn. Records come from
 * catLine, which prints a catalog line with its fields at fixed columns, from small fixtures, or
 * from larger real files found by realData. The tests that need the real files skip themselves
 * when that folder is absent. Further tests cover the choice of format from a path and the
 * fixed-width ring label.
 */
#include "core/formats/catalog_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace mw {
namespace {

using test::fixture;
using test::slurp;

// The shared real files: from the test environment, else beside the source tree.
std::string realData() {
  std::string d = test::sharedTestdata();
  if (!d.empty()) return d;
  const std::string here = __FILE__;  // .../tests/catalog/catalog_file_test.cpp
  // The last "/tests/" is the one cut at, so a folder of that name higher up does no harm:
  // /tests/mw/tests/a.cpp gives /tests/mw/../shared/testdata.
  const std::string guess = here.substr(0, here.rfind("/tests/")) + "/../shared/testdata";
  // An empty string means no data was found, and callers must test for it before building a path.
  return std::filesystem::is_directory(guess) ? guess : std::string();
}

// The length is given, so all 24 characters are compared, trailing blanks included, instead of
// stopping at a terminator.
std::string qn(const CatalogLines& L, int i) { return std::string(L.cqnn[i].data(), 24); }

// One 80-column catalog record, fields at their columns.
std::string catLine(double f, double unc, double lg, double E, int tag, int fmt,
                    const char* q = " 1 0 1 2     0 0 0 1    ") {
  // The widths add up to 55 columns before q, which puts the frequency at offset 0, uncertainty at
  // 13, log intensity at 21, energy at 31, tag at 44 and format number at 51. They are minimum
  // widths: a value too wide for its field, such as a frequency of 100000000.0 with its 14
  // characters, would push every later field to the right.
  char buf[160];
  std::snprintf(buf, sizeof buf, "%13.4f%8.4f%8.4f%2d%10.4f%3d%7d%4d%s", f, unc, lg, 3, E, 9, tag,
                fmt, q);
  return buf;
}

TEST(CatalogFormat, FromPath) {
  // The table fixes four rules: case is ignored, the marker may stand anywhere in the path, even
  // in a folder name, .par wins over .out, and a marker at the very start of the path does not
  // count. Whatever matches neither is a Catalog.
  struct Case {
    const char* path;
    CatalogFormat want;
  } cases[] = {
      {"lines.cat", CatalogFormat::Catalog},   {"lines.mrg", CatalogFormat::Catalog},
      {"CO.PAR", CatalogFormat::Parameter},    {"/data/x.Par.txt", CatalogFormat::Parameter},
      {"run.out", CatalogFormat::Tolvane},     {"/a.OUT/lines.cat", CatalogFormat::Tolvane},
      {"x.out.par", CatalogFormat::Parameter}, {".par", CatalogFormat::Catalog},
      {".outfile", CatalogFormat::Catalog},    {"a.pa", CatalogFormat::Catalog},
  };
  for (const Case& c : cases) EXPECT_EQ(catalogFormatFromPath(c.path), c.want) << c.path;
}

TEST(CatalogRecord, FieldsByColumn) {
  const std::string text = catLine(240021.35, 0.005, -3.25, 12.5, 999001, 1404) + "\n" +
                           catLine(14289079.281, 14.593, -4.0737, 775.7435, -13502, 1403) + "\n";
  CatalogRead r = readCatalog(text, CatalogFormat::Catalog, 3000000);
  ASSERT_TRUE(r.ok) << r.message;
  // Fatal, since both records are indexed below.
  ASSERT_EQ(r.lines.numlines(), 2);
  EXPECT_EQ(r.skipped, 0);
  const CatalogLines& L = r.lines;
  EXPECT_DOUBLE_EQ(L.cfn[0], 240021.35);
  EXPECT_DOUBLE_EQ(L.cun[0], 0.005);
  EXPECT_DOUBLE_EQ(L.clin[0], -3.25);
  EXPECT_DOUBLE_EQ(L.egyn[0], 12.5);
  EXPECT_EQ(L.ctagn[0], 999001);
  EXPECT_EQ(qn(L, 0), " 1 0 1 2     0 0 0 1    ");
  EXPECT_EQ(L.cqnn[0][24], '\0');
  // Frequency filling all 13 columns, uncertainty touching it, negative tag.
  EXPECT_DOUBLE_EQ(L.cfn[1], 14289079.281);
  EXPECT_DOUBLE_EQ(L.cun[1], 14.593);
  EXPECT_EQ(L.ctagn[1], -13502);
  // The last digit of the format number gives the count: 1404 in the first record would give 4,
  // but 1403 in the second replaces it.
  EXPECT_EQ(L.qidk, 3);  // from the last record
  EXPECT_TRUE(L.sortedByFrequency);
  const std::string back =
      catLine(2000.0, 0.1, -5, 1, 1, 1404) + "\n" + catLine(1000.0, 0.1, -5, 1, 1, 1404) + "\n";
  // One step down, from 2000 to 1000, is enough to clear the flag; both records are still in file
  // order.
  EXPECT_FALSE(readCatalog(back, CatalogFormat::Catalog, 10).lines.sortedByFrequency);
}

// CRLF ends, a blank line, a 249-character line, a short line, a record without a frequency,
// a blank line of tabs, a digit 9 in column 54 and a last line too short to have one.
TEST(CatalogRecord, FaultyLinesAreReadWholeAndByColumn) {
  CatalogRead r = readCatalog(slurp(fixture("catalog/faults.cat")), CatalogFormat::Catalog, 100);
  ASSERT_TRUE(r.ok) << r.message;
  const CatalogLines& L = r.lines;
  // Five records and three skipped lines account for the whole fixture, so a long line split in
  // two would show up here or in the skipped count.
  ASSERT_EQ(L.numlines(), 5);
  EXPECT_EQ(r.skipped, 3);  // two blank lines and "frequency?"
  const double f[] = {100000.1234, 100100.5, 100200.75, 100300.25, 100400.0};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(L.cfn[i], f[i]) << i;
  // The long line is one record: its junk tail starts a new record nowhere.
  EXPECT_DOUBLE_EQ(L.egyn[1], 20.5);
  EXPECT_EQ(L.ctagn[1], 999001);
  // The short line: what it has is read, the rest is empty.
  EXPECT_DOUBLE_EQ(L.clin[2], -4.5);
  EXPECT_EQ(L.egyn[2], 0.0);
  EXPECT_EQ(L.ctagn[2], 0);
  EXPECT_EQ(qn(L, 2), std::string(24, ' '));
  // No carriage return leaks into the quantum-number text of a CRLF line.
  EXPECT_EQ(qn(L, 0), " 3 1 2 4     2 1 1 3    ");
  // qidk: digit 9 of the last record that has one, clamped to the 6 the text holds.
  EXPECT_EQ(L.qidk, 6);
}

TEST(CatalogRecord, QidkDigitTable) {
  for (int digit = 0; digit <= 9; ++digit) {
    const std::string text = catLine(1000.0, 0.1, -5, 1, 1, 1400 + digit);
    CatalogRead r = readCatalog(text, CatalogFormat::Catalog, 10);
    ASSERT_TRUE(r.ok);
    // Digits 0 to 6 pass unchanged, while 7, 8 and 9 all give 6. Six numbers of two columns for
    // each of two states fill the 24 characters.
    EXPECT_EQ(r.lines.qidk, std::min(digit, 6)) << digit;
  }
}

TEST(CatalogRecord, UnreadableFieldsAndNonFiniteNumbers) {
  std::string bad1 = catLine(1000.0, 0.1, -5, 1, 1, 1404);
  // Each replacement is exactly as wide as the field it covers, so the fields after it stay at
  // their columns.
  bad1.replace(21, 8, "     inf");  // log intensity: not a finite number -> 0
  std::string bad2 = catLine(2000.0, 0.1, -5, 1, 1, 1404);
  bad2.replace(0, 13, "          nan");  // frequency NaN -> record skipped
  std::string bad3 = catLine(3000.0, 0.1, -5, 1, 1, 1404);
  bad3.replace(31, 10, "   1e99999");  // energy out of range -> 0
  CatalogRead r = readCatalog(bad1 + "\n" + bad2 + "\n" + bad3 + "\n", CatalogFormat::Catalog, 10);
  ASSERT_TRUE(r.ok);
  // Only the frequency decides whether a record is kept. With the second record gone, index 1
  // below is the third one, at 3000.
  ASSERT_EQ(r.lines.numlines(), 2);
  EXPECT_EQ(r.skipped, 1);
  EXPECT_EQ(r.lines.clin[0], 0.0);
  EXPECT_EQ(r.lines.egyn[1], 0.0);
  EXPECT_DOUBLE_EQ(r.lines.cfn[1], 3000.0);
}

TEST(CatalogRecord, MaxLinesLimitsTheLinesRead) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += catLine(1000.0 + i, 0.1, -5, 1, 1, 1404) + "\n";
  // Ten lines are offered and four allowed, so the first four are kept, 1000 to 1003, and reaching
  // the limit is not an error.
  CatalogRead r = readCatalog(text, CatalogFormat::Catalog, 4);
  ASSERT_EQ(r.lines.numlines(), 4);
  EXPECT_DOUBLE_EQ(r.lines.cfn[3], 1003.0);
}

TEST(CatalogRecord, NoReadableLineIsAnError) {
  // Three ways to end up with no record: no text at all, blank lines only, and lines without a
  // readable frequency.
  for (const char* text : {"", "\n\n  \n", "not a catalog\nat all\n"}) {
    CatalogRead r = readCatalog(text, CatalogFormat::Catalog, 100);
    EXPECT_FALSE(r.ok) << text;
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(r.lines.numlines(), 0);
  }
  CatalogRead r = readCatalog("junk\n\n", CatalogFormat::Catalog, 100);
  // The blank line counts as skipped along with "junk", but the nothing after the final newline is
  // not a third line.
  EXPECT_NE(r.message.find("2 lines skipped"), std::string::npos) << r.message;
}

TEST(ParameterRecord, Fields) {
  CatalogRead r = readCatalog(slurp(fixture("catalog/sample.par")), CatalogFormat::Parameter, 100);
  ASSERT_TRUE(r.ok) << r.message;
  const CatalogLines& L = r.lines;
  ASSERT_EQ(L.numlines(), 2);
  EXPECT_EQ(L.ctagn[0], 51);
  EXPECT_DOUBLE_EQ(L.cfn[0], 115271.2018);
  // The 21 is added to the exponent of the intensity, so a mantissa of 1.000 with exponent -20
  // comes out as 0 - 20 + 21 = 1.
  EXPECT_DOUBLE_EQ(L.clin[0], 1.0);  // log10(1.000) - 20 + 21
  EXPECT_DOUBLE_EQ(L.cun[0], 0.075);
  EXPECT_DOUBLE_EQ(L.egyn[0], 0.0);
  EXPECT_EQ(qn(L, 0), "     1 0     0 0 upper/l");
  // -99 stands in for a logarithm that does not exist; the record itself is kept.
  EXPECT_EQ(L.clin[1], -99.0);  // mantissa 0: no logarithm
  EXPECT_DOUBLE_EQ(L.egyn[1], 3.7);
  EXPECT_EQ(L.qidk, 6);
}

TEST(TolvaneRecord, Fields) {
  const double Q = 250.0;
  CatalogRead r = readCatalog(slurp(fixture("catalog/sample.out")), CatalogFormat::Tolvane, 100, Q);
  ASSERT_TRUE(r.ok) << r.message;
  const CatalogLines& L = r.lines;
  ASSERT_EQ(L.numlines(), 3);
  EXPECT_EQ(L.qidk, 4);
  EXPECT_DOUBLE_EQ(L.cfn[0], 29979.2458);
  EXPECT_DOUBLE_EQ(L.cun[0], 0.05);
  // 29979.2458 MHz is 1 cm-1, so the lower energy is 11 - 1 = 10. The conversion involves a
  // division, hence the tolerance.
  EXPECT_NEAR(L.egyn[0], 10.0, 1e-12);  // 11 cm-1 upper minus 1 cm-1 of frequency
  // The degeneracy is g(2J + 1), here 2 * 7 = 14.
  EXPECT_EQ(L.dgnn[0], 14);             // g = 2, J = 3
  // The sum is about -4.3807 + 4.4768 + 0.1761 - 2.3979 = -2.1257; a larger partition sum Q lowers
  // the result.
  EXPECT_NEAR(L.clin[0],
              std::log10(4.16231e-05) + std::log10(29979.2458) + std::log10(1.5) - std::log10(Q),
              1e-12);
  EXPECT_EQ(L.clin[1], -99.0);  // S = 0
  EXPECT_EQ(L.clin[2], -99.0);  // S < 0 has no logarithm either
  EXPECT_EQ(L.dgnn[2], 3 * 25);
  // Upper J, two upper numbers, blank, label; blanks; three lower numbers, blank, label.
  EXPECT_STREQ(L.cqnn[0].data(), "   1 2 a     2 1 1 b");
  // Compared as C strings, so the terminator must follow the label directly: this text ends after
  // 20 characters and is not padded to 24.
  EXPECT_STREQ(L.cqnn[2].data(), "   3 9 e    11 3 8 f");
}

TEST(TolvaneRecord, PartitionSumZeroOrNegativeIsOne) {
  const std::string text = slurp(fixture("catalog/sample.out"));
  // With Q = 1 the term log10(Q) is 0, so this is the intensity without any partition sum.
  const double want = readCatalog(text, CatalogFormat::Tolvane, 100, 1.0).lines.clin[0];
  // NaN needs its own case because it compares false with everything, so a test for Q <= 0 alone
  // would let it through.
  for (double Q : {0.0, -5.0, double(NAN)}) {
    CatalogRead r = readCatalog(text, CatalogFormat::Tolvane, 100, Q);
    EXPECT_EQ(r.lines.clin[0], want) << Q;
  }
}

TEST(TolvaneRecord, NonPositiveFrequencyHasNoLogIntensity) {
  std::string line = slurp(fixture("catalog/sample.out")).substr(0, 109);
  // Twelve characters replace twelve, leaving the columns behind the frequency in place. The
  // record must survive with -99 instead of the minus infinity that log10(0) gives.
  line.replace(41, 12, "      0.0000");
  CatalogRead r = readCatalog(line, CatalogFormat::Tolvane, 10, 1.0);
  ASSERT_EQ(r.lines.numlines(), 1);
  EXPECT_EQ(r.lines.clin[0], -99.0);
}

TEST(RingLabel, NameFieldAndNumbers) {
  // The numbers start at column 59 whatever the name, which is what lets rebuildRingLabel find
  // them again.
  const std::string tail = "    5.000e+4  0.500  0.000";
  const std::string shortName = "/data/demo.cat";
  std::string lab = catalogRingLabel(shortName, 5.0, 4, 0.5, 0.0);
  // The 14-character name is padded with 45 blanks to reach column 59.
  EXPECT_EQ(lab, shortName + std::string(59 - shortName.size(), ' ') + tail);

  const std::string n59(59, 'a');
  EXPECT_EQ(catalogRingLabel(n59, 5.0, 4, 0.5, 0.0), n59 + tail);
  const std::string n60 = "X" + std::string(59, 'b');  // one too many: the last 59 show
  EXPECT_EQ(catalogRingLabel(n60, 5.0, 4, 0.5, 0.0), std::string(59, 'b') + tail);

  // The gaps of four, two and two blanks are fixed and the numbers are not padded, so a minus sign
  // or a two-digit exponent makes the label longer.
  EXPECT_EQ(catalogRingLabel("a", -1.25, 10, 1.0, -2.5).substr(59),
            "    -1.250e+10  1.000  -2.500");
  // Only the first 59 characters of the old label are reused; its numbers are dropped and written
  // anew from the arguments.
  const std::string rebuilt = rebuildRingLabel(lab, 2.0, 3, 0.25, 1.5);
  EXPECT_EQ(rebuilt.substr(0, 59), lab.substr(0, 59));
  EXPECT_EQ(rebuilt.substr(59), "    2.000e+3  0.250  1.500");
  // A label shorter than the name field is filled up with blanks, so an empty one still puts the
  // numbers at column 59.
  EXPECT_EQ(rebuildRingLabel("", 5.0, 4, 0.5, 0.0), std::string(59, ' ') + tail);
}

// Files written by others, with their quirks (see the shared testdata README).
TEST(RealCatalogs, AllLoadWithFieldsInPlace) {
  const std::string dir = realData();
  // GTEST_SKIP returns from the test, so nothing below runs with an empty folder name.
  if (dir.empty()) GTEST_SKIP() << "shared testdata absent";
  struct Case {
    const char* file;
    int lines;
    int qidk;
    double firstF, lastF, firstLin, lastLin;
    int lastTag;
  } cases[] = {
      {"catalogs/c045502.cat", 198, 2, 48235.923, 4657510.5427, -6.289, -13.9431, 45502},
      {"catalogs/c013502.cat", 385, 4, 701.677, 14289155.1346, -7.1938, -4.0222, 13502},
      {"catalogs/c064502.cat", 14754, 3, 521.4601, 7970283.8563, -9.5586, -7.432, 64502},
      {"catalogs/H2O_sample.cat", 52, 4, 8006.5805, 826549.888, -18.6204, -9.9788, -18003},
      {"catalogs/spcat_ch3oh.cat", 6241, 6, 13985.2839, 999931.3403, -7.0805, -4.0616, 31515},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "/" + c.file;
    // The format is chosen from the full path, so a data folder with .par or .out in its name
    // would select another reader.
    CatalogRead r = readCatalog(slurp(path), catalogFormatFromPath(path), 3000000);
    // Fatal, because front() and back() below need at least one record.
    ASSERT_TRUE(r.ok) << c.file << ": " << r.message;
    const CatalogLines& L = r.lines;
    EXPECT_EQ(L.numlines(), c.lines) << c.file;
    EXPECT_EQ(r.skipped, 0) << c.file;
    EXPECT_EQ(L.qidk, c.qidk) << c.file;
    EXPECT_DOUBLE_EQ(L.cfn.front(), c.firstF) << c.file;
    EXPECT_DOUBLE_EQ(L.cfn.back(), c.lastF) << c.file;
    EXPECT_DOUBLE_EQ(L.clin.front(), c.firstLin) << c.file;
    EXPECT_DOUBLE_EQ(L.clin.back(), c.lastLin) << c.file;
    EXPECT_EQ(L.ctagn.back(), c.lastTag) << c.file;
  }
}

TEST(RealCatalogs, QuirkyFieldsReadByColumn) {
  const std::string dir = realData();
  if (dir.empty()) GTEST_SKIP() << "shared testdata absent";
  // Upper-state degeneracy touching the energy field.
  CatalogRead h2o =
      readCatalog(slurp(dir + "/catalogs/H2O_sample.cat"), CatalogFormat::Catalog, 1000);
  EXPECT_DOUBLE_EQ(h2o.lines.egyn.back(), 4174.2875);
  // Negative quantum numbers are text and stay in place.
  CatalogRead ch = readCatalog(slurp(dir + "/catalogs/c013502.cat"), CatalogFormat::Catalog, 1000);
  // Each number has two columns, so "-1" touches the 1 before it; splitting at blanks would read
  // "1-1" as one item.
  EXPECT_EQ(qn(ch.lines, 0), " 1-1 2 2     1 1 2 2    ");
  EXPECT_DOUBLE_EQ(ch.lines.cun.back(), 14.5947);
  // Trimmed lines: the missing columns are blanks.
  CatalogRead c33s =
      readCatalog(slurp(dir + "/catalogs/c045502.cat"), CatalogFormat::Catalog, 1000);
  EXPECT_EQ(qn(c33s.lines, 0), " 1 1         0 1        ");
}

TEST(RealParameterFiles, LoadWithoutShiftedRecords) {
  const std::string dir = realData();
  if (dir.empty()) GTEST_SKIP() << "shared testdata absent";
  struct Case {
    const char* file;
    int lines;
    double firstF, lastF;
    int firstCode;
  } cases[] = {
      {"par/hitran_CO_fragment.par", 10, 3.705026, 7.689920, 51},
      {"par/hitran_co_3iso_2000_2300cm.par", 573, 2000.052539, 2298.445736, 52},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "/" + c.file;
    CatalogRead r = readCatalog(slurp(path), catalogFormatFromPath(path), 3000000);
    ASSERT_TRUE(r.ok) << c.file;
    const CatalogLines& L = r.lines;
    // The count must be exact: a record read across a line end would change it, and every field
    // after it.
    ASSERT_EQ(L.numlines(), c.lines) << c.file;
    EXPECT_DOUBLE_EQ(L.cfn.front(), c.firstF);
    EXPECT_DOUBLE_EQ(L.cfn.back(), c.lastF);
    EXPECT_EQ(L.ctagn.front(), c.firstCode);
    EXPECT_EQ(L.qidk, 6);
    // Looks at each record, since the first and last values alone would miss a shifted one in the
    // middle. A shift could put a blank or a zero where the mantissa belongs, which shows as -99.
    for (int i = 0; i < L.numlines(); ++i) {
      // Every record of these files has a mantissa and a "-.000xxx"-free width column.
      EXPECT_GT(L.clin[i], -99.0) << c.file << " line " << i;
      EXPECT_TRUE(std::isfinite(L.clin[i]));
    }
  }
  CatalogRead co =
      readCatalog(slurp(dir + "/par/hitran_CO_fragment.par"), CatalogFormat::Parameter, 100);
  // The mantissa 2.354 with exponent -44 gives about 0.372 - 44 + 21 = -22.628, the same rule as
  // in the small sample but with a logarithm that is not 0.
  EXPECT_NEAR(co.lines.clin.front(), std::log10(2.354) - 44 + 21, 1e-12);
  EXPECT_DOUBLE_EQ(co.lines.egyn.front(), 8414.4693);
}

}  // namespace
}  // namespace mw
