#include "core/lines/catalog_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace mw {
namespace {

// Packs both halves at fixed places: upper from character 0, lower from character 12, blanks
// between and after, and a terminator at 24. Each half may hold at most 12 characters, since a
// longer upper would be partly overwritten by lower.
QuantumText qn(const char* upper, const char* lower) {
  QuantumText t{};
  t.fill(' ');
  std::memcpy(t.data(), upper, std::strlen(upper));
  std::memcpy(t.data() + 12, lower, std::strlen(lower));
  t[24] = '\0';
  return t;
}

// Appends one entry to every per-line vector, so index i means the same line in all of them.
void addLine(CatalogLines& c, double f, int tag = 1000, double lin = -5.0) {
  c.frequency.push_back(f);
  c.uncertainty.push_back(0.05);
  c.logIntensity.push_back(lin);
  c.lowerEnergy.push_back(10.0);
  c.tag.push_back(tag);
  c.upperDegeneracy.push_back(0);
  c.quantumText.push_back(qn(" 1 2 3", " 4 5 6"));
}

TEST(CatalogTable, PlainTableKeepsTheFirstHundredInFileOrderThenSorts) {
  // 150 lines in range written in falling frequency: the first 100 in file order are the
  // highest 100, and the table shows them rising.
  CatalogLines c;
  for (int i = 0; i < 150; ++i) addLine(c, 1150.0 - i);
  c.quantumCount = 3;
  const CatalogTableSource src[] = {{&c, 0.0}};
  std::vector<CatalogTableRow> rows;
  fillCatalogTable(src, 1.0, 0.0, 2000.0, kCatalogTableCapPerSlot, rows);
  ASSERT_EQ(rows.size(), 100u);
  EXPECT_EQ(rows.front().frequency, 1051.0);
  EXPECT_EQ(rows.back().frequency, 1150.0);
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1].frequency, rows[i].frequency);
  // The harmonic table has no cap.
  fillCatalogTable(src, 1.0, 0.0, 2000.0, 0, rows);
  // The same vector is filled again without clearing; 150 rather than 250 shows that a call
  // replaces the earlier rows.
  EXPECT_EQ(rows.size(), 150u);
  EXPECT_EQ(rows.front().frequency, 1001.0);
}

TEST(CatalogTable, RangeIsStrictOnThePositionAndColumnOneIsThePlainFrequency) {
  CatalogLines c;
  for (double f : {99.0, 100.0, 150.0, 200.0, 201.0}) addLine(c, f);
  struct Case {
    double shift, factor, x1, x2;
    std::vector<double> listed;
  } cases[] = {
      {0.0, 1.0, 100.0, 200.0, {150.0}},                // limits themselves excluded
      {1.0, 1.0, 100.0, 202.0, {100.0, 150.0, 200.0}},  // shifted positions 101, 151, 201
      {-1.0, 1.0, 98.0, 200.0, {100.0, 150.0, 200.0}},
      // Harmonic positions f * 1.5 + shift: 150, 225, 300 for 100, 150, 200.
      {0.0, 1.5, 150.0, 300.0, {150.0}},
      {2.0, 1.5, 150.0, 304.0, {99.0, 100.0, 150.0, 200.0, 201.0}},
  };
  for (bool sorted : {false, true}) {
    c.sortedByFrequency = sorted;
    for (const Case& k : cases) {
      const CatalogTableSource src[] = {{&c, k.shift}};
      std::vector<CatalogTableRow> rows;
      fillCatalogTable(src, k.factor, k.x1, k.x2, kCatalogTableCapPerSlot, rows);
      std::vector<double> got;
      for (const auto& r : rows) got.push_back(r.frequency);
      EXPECT_EQ(got, k.listed) << "shift " << k.shift << " factor " << k.factor << " sorted "
                               << sorted;
    }
  }
}

TEST(CatalogTable, EqualFrequenciesOfTwoSlotsSitTogetherInSlotOrder) {
  CatalogLines a, b;
  addLine(a, 300.0, 11);
  addLine(a, 100.0, 12);
  addLine(b, 200.0, 21);
  addLine(b, 100.0, 22);
  // The null source adds no rows but keeps its place, so the lines of a report slot 2. At the tie
  // on 100.0, tag 22 from slot 0 comes before tag 12.
  const CatalogTableSource src[] = {{&b, 0.0}, {nullptr, 0.0}, {&a, 0.0}};
  std::vector<CatalogTableRow> rows;
  fillCatalogTable(src, 1.0, 0.0, 1000.0, kCatalogTableCapPerSlot, rows);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].frequency, 100.0);
  EXPECT_EQ(rows[0].slot, 0);
  EXPECT_EQ(rows[0].tag, 22);
  EXPECT_EQ(rows[1].frequency, 100.0);
  EXPECT_EQ(rows[1].slot, 2);
  EXPECT_EQ(rows[1].tag, 12);
  EXPECT_EQ(rows[2].tag, 21);
  EXPECT_EQ(rows[3].tag, 11);
  EXPECT_DOUBLE_EQ(rows[3].logIntensity, -5.0);
  EXPECT_DOUBLE_EQ(rows[3].uncertainty, 0.05);
}

// Two slots with their own shifts: each row shows its line where it is matched (the shift on
// the table's scale: over the harmonic factor on the harmonic table), in that order.
TEST(CatalogTable, RowsShowAndSortByTheShiftedFrequency) {
  CatalogLines a, b;
  addLine(a, 100.0, 11);
  addLine(a, 100.5, 12);
  addLine(b, 100.1, 21);
  const CatalogTableSource plain[] = {{&a, 0.4}, {&b, 0.0}};
  std::vector<CatalogTableRow> rows;
  fillCatalogTable(plain, 1.0, 0.0, 1000.0, kCatalogTableCapPerSlot, rows);
  std::vector<double> shown;
  for (const auto& r : rows) shown.push_back(r.shownFrequency());
  EXPECT_EQ(shown, (std::vector<double>{100.1, 100.0 + 0.4, 100.5 + 0.4}));
  EXPECT_EQ(rows[0].tag, 21);
  EXPECT_EQ(rows[1].frequency, 100.0);  // the catalog's own value is kept beside it
  EXPECT_EQ(rows[1].shift, 0.4);
  // Harmonic (factor 2): the shift 0.4 on the measured axis is 0.2 on the table's scale.
  fillCatalogTable(plain, 2.0, 0.0, 1000.0, 0, rows);
  EXPECT_EQ(rows[1].shift, 0.2);
  EXPECT_EQ(rows[0].tag, 21);
}

TEST(CatalogTable, QuantumTextIsUpperBlankLowerOfTwoQCharacters) {
  const QuantumText t = qn(" 1 2 3 4 5 6", " 7 8 91011 0");
  struct Case {
    int q;
    std::string text;
  } cases[] = {
      {3, " 1 2 3  7 8 9"},              // catalog format: 6 + blank + 6
      {4, " 1 2 3 4  7 8 910"},          // Tolvane: 8 + blank + 8
      {6, " 1 2 3 4 5 6  7 8 91011 0"},  // the widest the readers give
      {0, " "},
  };
  for (const Case& k : cases) {
    // The widest case, q = 6, needs 4 * 6 + 1 = 25 characters plus the terminator, exactly 26.
    std::array<char, 26> out{};
    const int n = tableQuantumText(t, k.q, out);
    EXPECT_EQ(n, 4 * k.q + 1);
    EXPECT_EQ(std::string(out.data(), std::size_t(n)), k.text) << k.q;
    EXPECT_EQ(out[std::size_t(n)], '\0');
  }
}

TEST(CatalogTable, NothingInRangeGivesNoRow) {
  CatalogLines c;
  addLine(c, 500.0);
  const CatalogTableSource src[] = {{&c, 0.0}};
  // Starts with three stale rows, so an empty result proves they were removed.
  std::vector<CatalogTableRow> rows(3);
  fillCatalogTable(src, 1.0, 0.0, 100.0, kCatalogTableCapPerSlot, rows);
  EXPECT_TRUE(rows.empty());
}

}  // namespace
}  // namespace mw
