#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/formats/read_catalog.h"
#include "result_support.h"
#include "test_support.h"

namespace mw {
namespace {

using test::fixture;
using test::slurp;

// Files written by other programs (tests/data/real/, with their origins in its README).
std::string realData() { return test::realTestdata(); }

std::string qn(const CatalogLines& L, int i) { return std::string(L.quantumText[i].data(), 24); }

// One 80-column catalog record, fields at their columns.
std::string catLine(double f, double unc, double lg, double E, int tag, int fmt,
                    const char* q = " 1 0 1 2     0 0 0 1    ") {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%13.4f%8.4f%8.4f%2d%10.4f%3d%7d%4d%s", f, unc, lg, 3, E, 9, tag,
                fmt, q);
  return buf;
}

TEST(CatalogRecord, FieldsByColumn) {
  const std::string text = catLine(240021.35, 0.005, -3.25, 12.5, 999001, 1404) + "\n" +
                           catLine(14289079.281, 14.593, -4.0737, 775.7435, -13502, 1403) + "\n";
  Result<CatalogRead> r = readCatalog(text, CatalogFormat::Catalog, 3000000);
  ASSERT_TRUE(r.has_value()) << messageOf(r);
  ASSERT_EQ(r->lines.lineCount(), 2);
  EXPECT_EQ(r->skipped, 0);
  const CatalogLines& L = r->lines;
  EXPECT_DOUBLE_EQ(L.frequency[0], 240021.35);
  EXPECT_DOUBLE_EQ(L.uncertainty[0], 0.005);
  EXPECT_DOUBLE_EQ(L.logIntensity[0], -3.25);
  EXPECT_DOUBLE_EQ(L.lowerEnergy[0], 12.5);
  EXPECT_EQ(L.tag[0], 999001);
  EXPECT_EQ(qn(L, 0), " 1 0 1 2     0 0 0 1    ");
  EXPECT_EQ(L.quantumText[0][24], '\0');
  // Frequency filling all 13 columns, uncertainty touching it, negative tag.
  EXPECT_DOUBLE_EQ(L.frequency[1], 14289079.281);
  EXPECT_DOUBLE_EQ(L.uncertainty[1], 14.593);
  EXPECT_EQ(L.tag[1], -13502);
  EXPECT_EQ(L.quantumCount, 3);  // from the last record
  EXPECT_TRUE(L.sortedByFrequency);
  const std::string back =
      catLine(2000.0, 0.1, -5, 1, 1, 1404) + "\n" + catLine(1000.0, 0.1, -5, 1, 1, 1404) + "\n";
  EXPECT_FALSE(readCatalog(back, CatalogFormat::Catalog, 10)->lines.sortedByFrequency);
}

// CRLF ends, a blank line, a 249-character line, a short line, a record without a frequency,
// a blank line of tabs, a digit 9 in column 54 and a last line too short to have one.
TEST(CatalogRecord, FaultyLinesAreReadWholeAndByColumn) {
  Result<CatalogRead> r =
      readCatalog(slurp(fixture("catalog/faults.cat")), CatalogFormat::Catalog, 100);
  ASSERT_TRUE(r.has_value()) << messageOf(r);
  const CatalogLines& L = r->lines;
  ASSERT_EQ(L.lineCount(), 5);
  EXPECT_EQ(r->skipped, 3);  // two blank lines and "frequency?"
  const double f[] = {100000.1234, 100100.5, 100200.75, 100300.25, 100400.0};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(L.frequency[i], f[i]) << i;
  // The long line is one record: its junk tail starts a new record nowhere.
  EXPECT_DOUBLE_EQ(L.lowerEnergy[1], 20.5);
  EXPECT_EQ(L.tag[1], 999001);
  // The short line: what it has is read, the rest is empty.
  EXPECT_DOUBLE_EQ(L.logIntensity[2], -4.5);
  EXPECT_EQ(L.lowerEnergy[2], 0.0);
  EXPECT_EQ(L.tag[2], 0);
  EXPECT_EQ(qn(L, 2), std::string(24, ' '));
  // No carriage return leaks into the quantum-number text of a CRLF line.
  EXPECT_EQ(qn(L, 0), " 3 1 2 4     2 1 1 3    ");
  // qidk: digit 9 of the last record that has one, clamped to the 6 the text holds.
  EXPECT_EQ(L.quantumCount, 6);
}

TEST(CatalogRecord, QidkDigitTable) {
  for (int digit = 0; digit <= 9; ++digit) {
    const std::string text = catLine(1000.0, 0.1, -5, 1, 1, 1400 + digit);
    Result<CatalogRead> r = readCatalog(text, CatalogFormat::Catalog, 10);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->lines.quantumCount, std::min(digit, 6)) << digit;
  }
}

// The frequency and the log intensity are numbers, every other numeric field one number or
// nothing: a field holding anything else (text, a non-finite or out-of-range number, two
// numbers) makes the line no record; a blank field reads as 0 (a record cut short).
// A record needs a frequency and a log intensity; any other numeric field that is not one
// number (nor blank) is read as 0 and the record is kept and counted.
TEST(CatalogRecord, EveryNumericFieldIsANumberOrBlank) {
  enum Outcome { Skipped, Kept, KeptAsZero };
  const struct {
    std::size_t column, width;
    const char* text;
    Outcome outcome;
  } cases[] = {
      {0, 13, "          nan", Skipped},     // frequency
      {0, 13, "*************", Skipped},     // frequency overflowed
      {21, 8, "     inf", Skipped},          // log intensity
      {21, 8, "-3.2 1.0", Skipped},          // two numbers in one field
      {21, 8, "        ", Skipped},          // no log intensity: nothing to draw
      {21, 8, "********", Skipped},          // log intensity overflowed
      {13, 8, "    1.0x", KeptAsZero},       // uncertainty
      {13, 8, "********", KeptAsZero},       // uncertainty overflowed
      {29, 2, " x", KeptAsZero},             // degree of freedom
      {31, 10, "   1e99999", KeptAsZero},    // lower energy out of range
      {31, 10, "**********", KeptAsZero},    // lower energy overflowed
      {41, 3, "1.5", KeptAsZero},            // degeneracy: an integer or a letter and digits
      {41, 3, "A\x01 ", KeptAsZero},         // a control byte is no digit
      {44, 7, "  ELF\x02\x01", KeptAsZero},  // tag
      {51, 4, "14a4", KeptAsZero},           // quantum-number format
      {13, 8, "        ", Kept},             // blank uncertainty
      {31, 10, "          ", Kept},          // blank energy
      {41, 3, "A01", Kept},                  // degeneracy past 999, letter-coded
      {44, 7, "       ", Kept},              // blank tag
  };
  for (const auto& c : cases) {
    std::string line = catLine(1000.0, 0.1, -5, 1, 1, 1404);
    line.replace(c.column, c.width, std::string(c.text, c.width));
    const std::string text = catLine(900.0, 0.1, -5, 1, 1, 1404) + "\n" + line + "\n";
    Result<CatalogRead> r = readCatalog(text, CatalogFormat::Catalog, 10);
    ASSERT_TRUE(r.has_value()) << c.text;
    const bool kept = c.outcome != Skipped;
    const std::string what = std::to_string(c.column) + " \"" + c.text + "\"";
    EXPECT_EQ(r->lines.lineCount(), kept ? 2 : 1) << what;
    EXPECT_EQ(r->skipped, kept ? 0 : 1) << what;
    EXPECT_EQ(r->firstUnreadLine, kept ? 0 : 2) << what;
    EXPECT_EQ(r->zeroFieldRecords, c.outcome == KeptAsZero ? 1 : 0) << what;
    EXPECT_EQ(r->firstZeroFieldLine, c.outcome == KeptAsZero ? 2 : 0) << what;
    if (!kept) continue;
    // The field read as 0 (or blank) is 0; the others keep their values.
    EXPECT_EQ(r->lines.frequency[1], 1000.0) << what;
    EXPECT_EQ(r->lines.logIntensity[1], -5.0) << what;
    EXPECT_EQ(r->lines.uncertainty[1], c.column == 13 ? 0.0 : 0.1) << what;
    EXPECT_EQ(r->lines.lowerEnergy[1], c.column == 31 ? 0.0 : 1.0) << what;
    EXPECT_EQ(r->lines.tag[1], c.column == 44 ? 0 : 1) << what;
  }
}

TEST(CatalogRecord, MaxLinesLimitsTheLinesRead) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += catLine(1000.0 + i, 0.1, -5, 1, 1, 1404) + "\n";
  Result<CatalogRead> r = readCatalog(text, CatalogFormat::Catalog, 4);
  ASSERT_TRUE(r) << messageOf(r);
  ASSERT_EQ(r->lines.lineCount(), 4);
  EXPECT_DOUBLE_EQ(r->lines.frequency[3], 1003.0);
  EXPECT_TRUE(r->truncated);
  // Nothing left out: all ten lines within the limit, or only blank lines after it.
  EXPECT_FALSE(readCatalog(text, CatalogFormat::Catalog, 10)->truncated);
  EXPECT_FALSE(readCatalog(text + "\n  \n", CatalogFormat::Catalog, 10)->truncated);
}

TEST(CatalogRecord, NoReadableLineIsAnError) {
  for (const char* text : {"", "\n\n  \n", "not a catalog\nat all\n"}) {
    Result<CatalogRead> r = readCatalog(text, CatalogFormat::Catalog, 100);
    EXPECT_FALSE(r.has_value()) << text;
    EXPECT_FALSE(messageOf(r).empty());
    EXPECT_EQ(r ? r->lines.lineCount() : 0, 0);
  }
  Result<CatalogRead> r = readCatalog("junk\n\n", CatalogFormat::Catalog, 100);
  EXPECT_NE(messageOf(r).find("2 lines skipped"), std::string::npos) << messageOf(r);
}

TEST(ParameterRecord, Fields) {
  Result<CatalogRead> r =
      readCatalog(slurp(fixture("catalog/sample.par")), CatalogFormat::Parameter, 100);
  ASSERT_TRUE(r.has_value()) << messageOf(r);
  const CatalogLines& L = r->lines;
  ASSERT_EQ(L.lineCount(), 2);
  EXPECT_EQ(L.tag[0], 51);
  EXPECT_DOUBLE_EQ(L.frequency[0], 115271.2018);
  EXPECT_DOUBLE_EQ(L.logIntensity[0], 1.0);  // log10(1.000) - 20 + 21
  EXPECT_DOUBLE_EQ(L.uncertainty[0], 0.075);
  EXPECT_DOUBLE_EQ(L.lowerEnergy[0], 0.0);
  EXPECT_EQ(qn(L, 0), "     1 0     0 0 upper/l");
  EXPECT_EQ(L.logIntensity[1], -99.0);  // mantissa 0: no logarithm
  EXPECT_DOUBLE_EQ(L.lowerEnergy[1], 3.7);
  EXPECT_EQ(L.quantumCount, 6);
}

TEST(TolvaneRecord, Fields) {
  const double Q = 250.0;
  Result<CatalogRead> r =
      readCatalog(slurp(fixture("catalog/sample.out")), CatalogFormat::Tolvane, 100, Q);
  ASSERT_TRUE(r.has_value()) << messageOf(r);
  const CatalogLines& L = r->lines;
  ASSERT_EQ(L.lineCount(), 3);
  EXPECT_EQ(L.quantumCount, 4);
  EXPECT_DOUBLE_EQ(L.frequency[0], 29979.2458);
  EXPECT_DOUBLE_EQ(L.uncertainty[0], 0.05);
  EXPECT_NEAR(L.lowerEnergy[0], 10.0, 1e-12);  // 11 cm-1 upper minus 1 cm-1 of frequency
  EXPECT_EQ(L.upperDegeneracy[0], 14);         // g = 2, J = 3
  EXPECT_NEAR(L.logIntensity[0],
              std::log10(4.16231e-05) + std::log10(29979.2458) + std::log10(1.5) - std::log10(Q),
              1e-12);
  EXPECT_EQ(L.logIntensity[1], -99.0);  // S = 0
  EXPECT_EQ(L.logIntensity[2], -99.0);  // S < 0 has no logarithm either
  EXPECT_EQ(L.upperDegeneracy[2], 3 * 25);
  // Upper J, two upper numbers, blank, label; blanks; three lower numbers, blank, label.
  EXPECT_STREQ(L.quantumText[0].data(), "   1 2 a     2 1 1 b");
  EXPECT_STREQ(L.quantumText[2].data(), "   3 9 e    11 3 8 f");
}

// The same records with CRLF or lone CR line ends read exactly as with LF ends.
TEST(TolvaneRecord, LineEndsDoNotMatter) {
  const Result<CatalogRead> lf =
      readCatalog(slurp(fixture("catalog/sample.out")), CatalogFormat::Tolvane, 100, 250.0);
  ASSERT_TRUE(lf) << messageOf(lf);
  for (const char* file : {"catalog/sample_crlf.out", "catalog/sample_cr.out"}) {
    const Result<CatalogRead> r =
        readCatalog(slurp(fixture(file)), CatalogFormat::Tolvane, 100, 250.0);
    ASSERT_TRUE(r) << file << ": " << messageOf(r);
    EXPECT_EQ(r->lines.frequency, lf->lines.frequency) << file;
    EXPECT_EQ(r->lines.logIntensity, lf->lines.logIntensity) << file;
    EXPECT_EQ(r->lines.lowerEnergy, lf->lines.lowerEnergy) << file;
    EXPECT_EQ(r->lines.quantumText, lf->lines.quantumText) << file;
    EXPECT_EQ(r->skipped, lf->skipped) << file;
  }
}

TEST(TolvaneRecord, PartitionSumZeroOrNegativeIsOne) {
  const std::string text = slurp(fixture("catalog/sample.out"));
  const double want = readCatalog(text, CatalogFormat::Tolvane, 100, 1.0)->lines.logIntensity[0];
  for (double Q : {0.0, -5.0, double(NAN)}) {
    Result<CatalogRead> r = readCatalog(text, CatalogFormat::Tolvane, 100, Q);
    EXPECT_EQ(r->lines.logIntensity[0], want) << Q;
  }
}

TEST(TolvaneRecord, NonPositiveFrequencyHasNoLogIntensity) {
  std::string line = slurp(fixture("catalog/sample.out")).substr(0, 109);
  line.replace(41, 12, "      0.0000");
  Result<CatalogRead> r = readCatalog(line, CatalogFormat::Tolvane, 10, 1.0);
  ASSERT_EQ(r->lines.lineCount(), 1);
  EXPECT_EQ(r->lines.logIntensity[0], -99.0);
}

// Files written by others, with their quirks (see tests/data/real/README.md).
TEST(RealCatalogs, AllLoadWithFieldsInPlace) {
  const std::string dir = realData();
  struct Case {
    const char* file;
    int lines;
    int quantumCount;
    double firstF, lastF, firstLin, lastLin;
    int lastTag;
  } cases[] = {
      {"catalogs/c045502.cat", 198, 2, 48235.923, 4657510.5427, -6.289, -13.9431, 45502},
      {"catalogs/c013502.cat", 385, 4, 701.677, 14289155.1346, -7.1938, -4.0222, 13502},
      {"catalogs/c064502.cat", 14754, 3, 521.4601, 7970283.8563, -9.5586, -7.432, 64502},
      {"catalogs/H2O_sample.cat", 52, 4, 8006.5805, 826549.888, -18.6204, -9.9788, -18003},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "/" + c.file;
    Result<CatalogRead> r = readCatalog(slurp(path), catalogFormatFromPath(path), 3000000);
    ASSERT_TRUE(r.has_value()) << c.file << ": " << messageOf(r);
    const CatalogLines& L = r->lines;
    EXPECT_EQ(L.lineCount(), c.lines) << c.file;
    EXPECT_EQ(r->skipped, 0) << c.file;
    EXPECT_EQ(r->zeroFieldRecords, 0) << c.file;
    EXPECT_EQ(L.quantumCount, c.quantumCount) << c.file;
    EXPECT_DOUBLE_EQ(L.frequency.front(), c.firstF) << c.file;
    EXPECT_DOUBLE_EQ(L.frequency.back(), c.lastF) << c.file;
    EXPECT_DOUBLE_EQ(L.logIntensity.front(), c.firstLin) << c.file;
    EXPECT_DOUBLE_EQ(L.logIntensity.back(), c.lastLin) << c.file;
    EXPECT_EQ(L.tag.back(), c.lastTag) << c.file;
  }
}

// Fields a Fortran writer filled with asterisks on overflow, or that hold letters, are read as
// 0 and the record is kept and counted; a record still needs a frequency and a log intensity.
TEST(CatalogRecord, UnreadableFieldsReadAsZeroAndCounted) {
  Result<CatalogRead> r =
      readCatalog(slurp(fixture("catalog/overflow_fields.cat")), CatalogFormat::Catalog, 1000);
  ASSERT_TRUE(r) << messageOf(r);
  const CatalogLines& L = r->lines;
  ASSERT_EQ(L.lineCount(), 4);
  EXPECT_EQ(r->skipped, 2);  // asterisks in the frequency, and in the log intensity
  EXPECT_EQ(r->unreadLines, 2);
  EXPECT_EQ(r->firstUnreadLine, 5);
  EXPECT_EQ(r->zeroFieldRecords, 3);
  EXPECT_EQ(r->firstZeroFieldLine, 2);
  struct Row {
    double f, unc, lin, egy;
    int tag;
  } rows[] = {
      {118750.343, 0.001, -3.1234, 10.5, 32001},
      {254700.5, 0.0, -5.0121, 420.125, 32001},  // uncertainty "********"
      {310200.75, 0.05, -6.5, 0.0, 32001},       // lower energy "**********"
      {401100.125, 0.1, -7.25, 99.75, 0},        // letters in the DR and tag fields
  };
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(L.frequency[i], rows[i].f) << i;
    EXPECT_DOUBLE_EQ(L.uncertainty[i], rows[i].unc) << i;
    EXPECT_DOUBLE_EQ(L.logIntensity[i], rows[i].lin) << i;
    EXPECT_DOUBLE_EQ(L.lowerEnergy[i], rows[i].egy) << i;
    EXPECT_EQ(L.tag[i], rows[i].tag) << i;
  }
  // The quantum numbers stay in their columns after a filled field.
  EXPECT_EQ(qn(L, 2), "25 3220 0    24 3221 0  ");
  // A catalog with every field readable counts none.
  Result<CatalogRead> clean =
      readCatalog(slurp(fixture("catalog/eight_quanta.cat")), CatalogFormat::Catalog, 1000);
  ASSERT_TRUE(clean);
  EXPECT_EQ(clean->zeroFieldRecords, 0);
  EXPECT_EQ(clean->firstZeroFieldLine, 0);
}

// SPCAT output with 8 quantum numbers per state (87-character records): the count is held to
// the 6 the tables show, the quantum text is its 24 columns, and every numeric field stays at
// its column.
TEST(CatalogRecord, EightQuantaPerStateKeepSix) {
  Result<CatalogRead> r = readCatalog(slurp(fixture("catalog/eight_quanta.cat")),
                                      CatalogFormat::Catalog, 1000);
  ASSERT_TRUE(r) << messageOf(r);
  const CatalogLines& L = r->lines;
  ASSERT_EQ(L.lineCount(), 3);
  EXPECT_EQ(r->skipped, 0);
  EXPECT_EQ(L.quantumCount, 6);
  EXPECT_DOUBLE_EQ(L.frequency.back(), 412345.6789);
  EXPECT_DOUBLE_EQ(L.uncertainty.back(), 9.8765);
  EXPECT_DOUBLE_EQ(L.logIntensity.back(), -4.5678);
  EXPECT_DOUBLE_EQ(L.lowerEnergy.back(), 101.75);
  EXPECT_EQ(L.tag.back(), 99001);
  EXPECT_EQ(qn(L, 2), "10 3 7 0 9 8 0 8 9 2 6 1");
}

TEST(RealCatalogs, QuirkyFieldsReadByColumn) {
  const std::string dir = realData();
  // Upper-state degeneracy touching the energy field.
  Result<CatalogRead> h2o =
      readCatalog(slurp(dir + "/catalogs/H2O_sample.cat"), CatalogFormat::Catalog, 1000);
  ASSERT_TRUE(h2o) << messageOf(h2o);
  EXPECT_DOUBLE_EQ(h2o->lines.lowerEnergy.back(), 4174.2875);
  // Negative quantum numbers are text and stay in place.
  Result<CatalogRead> ch =
      readCatalog(slurp(dir + "/catalogs/c013502.cat"), CatalogFormat::Catalog, 1000);
  ASSERT_TRUE(ch) << messageOf(ch);
  EXPECT_EQ(qn(ch->lines, 0), " 1-1 2 2     1 1 2 2    ");
  EXPECT_DOUBLE_EQ(ch->lines.uncertainty.back(), 14.5947);
  // Trimmed lines: the missing columns are blanks.
  Result<CatalogRead> c33s =
      readCatalog(slurp(dir + "/catalogs/c045502.cat"), CatalogFormat::Catalog, 1000);
  ASSERT_TRUE(c33s) << messageOf(c33s);
  EXPECT_EQ(qn(c33s->lines, 0), " 1 1         0 1        ");
}

TEST(RealParameterFiles, LoadWithoutShiftedRecords) {
  const std::string dir = realData();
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
    Result<CatalogRead> r = readCatalog(slurp(path), catalogFormatFromPath(path), 3000000);
    ASSERT_TRUE(r.has_value()) << c.file;
    const CatalogLines& L = r->lines;
    ASSERT_EQ(L.lineCount(), c.lines) << c.file;
    EXPECT_DOUBLE_EQ(L.frequency.front(), c.firstF);
    EXPECT_DOUBLE_EQ(L.frequency.back(), c.lastF);
    EXPECT_EQ(L.tag.front(), c.firstCode);
    EXPECT_EQ(L.quantumCount, 6);
    for (int i = 0; i < L.lineCount(); ++i) {
      // Every record of these files has a mantissa and a "-.000xxx"-free width column.
      EXPECT_GT(L.logIntensity[i], -99.0) << c.file << " line " << i;
      EXPECT_TRUE(std::isfinite(L.logIntensity[i]));
    }
  }
  Result<CatalogRead> co =
      readCatalog(slurp(dir + "/par/hitran_CO_fragment.par"), CatalogFormat::Parameter, 100);
  ASSERT_TRUE(co) << messageOf(co);
  EXPECT_NEAR(co->lines.logIntensity.front(), std::log10(2.354) - 44 + 21, 1e-12);
  EXPECT_DOUBLE_EQ(co->lines.lowerEnergy.front(), 8414.4693);
}

}  // namespace
}  // namespace mw
