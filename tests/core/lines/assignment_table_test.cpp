/*
 * Checks the assignment table as rows changed through edit values: a function such as addRowsEdit
 * works out an edit from the table, applyEdit carries it out and revertEdit takes it back. Rows
 * are built from catalog candidates by the helpers below, then followed into their outputs:
 * fixed-width lines for the fitting program, tab-separated text, and files that are appended to or
 * replaced. An edit refers to the table it was made from, so the tests apply it to that table or
 * to a copy of it. Matching against rows already present, in the table or in a file, is covered as
 * well.
 */
#include "core/lines/assignment_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "result_support.h"
#include "test_support.h"

namespace mw {
namespace {

// Stands for a field that holds no number, which is different from a quantum number of 0.
constexpr int N = kNoQuantumNumber;

// A catalog line with the table's quantum-number text (upper 2q characters, blank, lower).
CatalogCandidate candidate(double f, std::string_view qn, int q, double logI = -4.0,
                           int tag = 32003, int slot = 0, double shift = 0.0) {
  CatalogCandidate c;
  c.frequency = f;
  c.offset = shift;
  c.logIntensity = logI;
  c.tag = tag;
  c.quantumCount = q;
  c.quantumText = qn;
  c.slot = slot;
  return c;
}

// The uncertainty is fixed at 0.1 here, and the weight comes out as 10 to the power logI, so the
// default of -4 is written as 1.0000e-04 in the expected texts below.
AssignmentRow row(double measured, double f, std::string_view qn, int q = 3, double logI = -4.0) {
  return assignmentRowOf(candidate(f, qn, q, logI), measured, 0.1, LineScale::Plain, {},
                         AssignmentOrigin::PeakFinder);
}

TEST(AssignmentTableModel, QuantumNumberFieldsOfACatalog) {
  // A capital letter stands for tens from 10 upwards, so B7 is 11 * 10 + 7 = 117 and Z9 is 359. A
  // small letter counts tens from 1 and makes the number negative: c4 is -(3 * 10 + 4) = -34. A
  // digit followed by a blank is still a number, but a lone minus sign is not.
  struct Case {
    char a, b;
    int want;
  } cases[] = {{' ', '5', 5},   {'1', '2', 12},  {'-', '3', -3},  {'A', '0', 100},
               {'B', '7', 117}, {'Z', '9', 359}, {'a', '0', -10}, {'c', '4', -34},
               {' ', ' ', N},   {'-', ' ', N},   {'*', '*', N},   {'7', ' ', 7}};
  for (const Case& c : cases)
    EXPECT_EQ(quantumNumberFromField(c.a, c.b), c.want) << "'" << c.a << c.b << "'";

  std::array<int, 6> up{}, lo{};
  // With q = 3 the upper state takes characters 0 to 5, character 6 is the blank, and the lower
  // state takes 7 to 12. Array entries past q are set to N, not left at their old 0.
  quantumNumbersFromText(" 5 1 4  4 1 3", 3, up, lo);
  EXPECT_EQ((std::vector<int>(up.begin(), up.begin() + 3)), (std::vector<int>{5, 1, 4}));
  EXPECT_EQ((std::vector<int>(lo.begin(), lo.begin() + 3)), (std::vector<int>{4, 1, 3}));
  EXPECT_EQ(up[3], N);
  // The arrays still hold the numbers of the call before, so this also shows that missing fields
  // overwrite old values: up[1] was 1 and lo[0] was 4.
  quantumNumbersFromText(" 5", 2, up, lo);  // a short text reads as blanks
  EXPECT_EQ(up[0], 5);
  EXPECT_EQ(up[1], N);
  EXPECT_EQ(lo[0], N);
}

// A row not edited is written exactly as the assignment panel writes its row, in both layouts.
TEST(AssignmentTableModel, AnUneditedRowIsWrittenAsThePanelWritesIt) {
  struct Case {
    std::string_view qn;
    int q;
    LineScale scale;
  } cases[] = {{" 5 1 4  4 1 3", 3, LineScale::Plain},
               {" 1 0 1-1 0 0  0 0 0 1 0 1", 6, LineScale::Plain},
               {" 9 2 7  8 2 6", 3, LineScale::Harmonic},
               {" 2  1", 1, LineScale::Plain}};
  for (const Case& c : cases) {
    // Tag, slot and offset differ from the helper's defaults, so a value lost on the way from
    // candidate to row can show up in the comparison.
    const CatalogCandidate cat = candidate(100123.4567, c.qn, c.q, -5.3, 45003, 2, 0.25);
    const AssignmentRow r =
        assignmentRowOf(cat, 100123.6012, 0.15, c.scale, {1, 1}, AssignmentOrigin::Fit);
    // The panel's own function for the same scale is the reference, so the two writers must change
    // together.
    const std::string panel = c.scale == LineScale::Plain
                                  ? plainAssignmentRow(cat, 100123.6012, 0.15)
                                  : harmonicAssignmentRow(cat, 100123.6012, 0.15);
    EXPECT_EQ(assignmentLine(r), panel) << c.qn;
  }
  // Three-digit numbers: the fitting program reads 3-character integer fields.
  const AssignmentRow big = row(200000.0, 200000.0, "A2 0A2 1 A1 0A1 1", 4);
  // A2 is 102 and A1 is 101. Eight fields of 3 characters make 24, and a three-digit number fills
  // its field, leaving no blank before it.
  EXPECT_EQ(assignmentLine(big).substr(0, 24), "102  0102  1101  0101  1");
}

TEST(AssignmentTableModel, RowsAlreadyThereAreNotAddedTwiceAndKeepTheUsersMarks) {
  AssignmentTable t;
  const std::vector<AssignmentRow> first{row(100.05, 100.0, " 1 0 1  0 0 0"),
                                         row(200.02, 200.0, " 2 0 2  1 0 1")};
  applyEdit(t, addRowsEdit(t, first));
  ASSERT_EQ(t.rows.size(), 2u);
  // The user unchecks one row and edits the other's observed frequency.
  applyEdit(t, *setFieldEdit(t, 0, AssignmentField::Write, 0));
  // This row was offered with 200.02. It must still be recognised under that measured value below,
  // although its observed frequency is now 200.03.
  applyEdit(t, *setFieldEdit(t, 1, AssignmentField::Observed, 200.03));

  // The same pairs offered again (the panel was rebuilt, all checked), twice over, with one new.
  std::vector<AssignmentRow> again = first;
  again.push_back(row(300.01, 300.0, " 3 0 3  2 0 2"));
  again.push_back(again.back());
  again.push_back(row(100.05, 100.0, " 1 1 1  0 0 0"));  // same line, other transition
  const AssignmentEdit add = addRowsEdit(t, again);
  // Five rows are offered: the two from before and the repeat of 300.01 count as already there,
  // which leaves 300.01 once and the new transition at 100.05. A repeat inside the offered list is
  // therefore caught like one in the table.
  EXPECT_EQ(add.alreadyThere, 3);
  EXPECT_EQ(add.name, "Add 2 Assignments");
  applyEdit(t, add);
  ASSERT_EQ(t.rows.size(), 4u);
  EXPECT_FALSE(t.rows[0].write);
  EXPECT_DOUBLE_EQ(t.rows[1].observed, 200.03);
  EXPECT_DOUBLE_EQ(t.rows[2].observed, 300.01);
  EXPECT_EQ(t.rows[3].upper[1], 1);
  // A measured value alike to 4 decimals is the same measured line.
  EXPECT_EQ(addRowsEdit(t, std::vector{row(300.01000004, 300.0, " 3 0 3  2 0 2")}).inserted.size(),
            0u);
}

TEST(AssignmentTableModel, EveryEditGoesForwardAndBackExactly) {
  AssignmentTable t;
  applyEdit(t, addRowsEdit(t, std::vector{row(300.0, 300.1, " 3 0 3  2 0 2"),
                                          row(100.0, 100.1, " 1 0 1  0 0 0"),
                                          row(200.0, 200.1, " 2 0 2  1 0 1"),
                                          row(150.0, 150.1, " 9 9 9  8 8 8")}));
  // The indexes are out of order, repeated and partly past the end, as deleteRowsEdit must accept
  // them.
  const std::size_t del[] = {3, 1, 3, 17};
  // All these edits are worked out from the same four-row table. They are not a chain, so the loop
  // starts each one from a fresh copy of t.
  const std::vector<AssignmentEdit> edits{
      addRowsEdit(t, std::vector{row(400.0, 400.1, " 4 0 4  3 0 3")}),
      deleteRowsEdit(t, del),
      *setFieldEdit(t, 2, AssignmentField::Uncertainty, 0.02),
      *setFieldEdit(t, 0, AssignmentField::Weight, 0.5),
      *setFieldEdit(t, 1, AssignmentField::Write, 0),
      sortEdit(t, AssignmentColumn::Observed, 0, true),
      sortEdit(t, AssignmentColumn::Lower, 0, false),
  };
  for (const AssignmentEdit& e : edits) {
    const AssignmentTable before = t;
    AssignmentTable after = t;
    applyEdit(after, e);
    // An edit that changed nothing would pass the undo and redo checks below without proving
    // anything.
    EXPECT_NE(after, before) << e.name;
    AssignmentTable back = after;
    revertEdit(back, e);
    EXPECT_EQ(back, before) << e.name;
    // Applying the edit again after the undo must give the same table as the first time, which is
    // what redo relies on.
    applyEdit(back, e);
    EXPECT_EQ(back, after) << e.name;
  }
  AssignmentTable del2 = t;
  applyEdit(del2, edits[1]);
  ASSERT_EQ(del2.rows.size(), 2u);  // rows 1 and 3 gone, the repeat and 17 ignored
  EXPECT_DOUBLE_EQ(del2.rows[0].observed, 300.0);
  EXPECT_DOUBLE_EQ(del2.rows[1].observed, 200.0);
}

TEST(AssignmentTableModel, FieldEditsRefuseWhatCannotBeWritten) {
  AssignmentTable t;
  applyEdit(t, addRowsEdit(t, std::vector{row(100.0, 100.1, " 1 0 1  0 0 0")}));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    AssignmentField field;
    double value;
  } refused[] = {{AssignmentField::Observed, nan},    {AssignmentField::Observed, inf},
                 {AssignmentField::Uncertainty, 0.0}, {AssignmentField::Uncertainty, -0.1},
                 {AssignmentField::Uncertainty, nan}, {AssignmentField::Weight, -1.0},
                 {AssignmentField::Weight, inf}};
  for (const Case& c : refused) {
    const auto e = setFieldEdit(t, 0, c.field, c.value);
    ASSERT_FALSE(e) << c.value;
    EXPECT_EQ(e.error().kind, ErrorKind::BadArgument);
  }
  // The table has one row, so index 1 is already past the end and gives an error.
  EXPECT_FALSE(setFieldEdit(t, 1, AssignmentField::Weight, 1.0));
  // Zero is allowed as a weight, though it is refused as an uncertainty.
  EXPECT_TRUE(setFieldEdit(t, 0, AssignmentField::Weight, 0.0));
  // The value already there: nothing to record.
  EXPECT_TRUE(setFieldEdit(t, 0, AssignmentField::Observed, 100.0)->empty());
}

TEST(AssignmentTableModel, SortsStablyWithBlankQuantumNumbersFirst) {
  AssignmentTable t;
  applyEdit(t, addRowsEdit(t, std::vector{row(300.0, 300.1, " 3 0 3  2 0 2"),
                                          row(100.0, 100.1, " 1   1  0 0 0"),
                                          row(200.0, 200.1, " 2 0 2  1 0 1"),
                                          row(250.0, 250.1, " 2 0 2  1 1 1")}));
  // Index 1 picks the second upper quantum number. It is blank in the row at 100.0 and 0 in the
  // other three, so that row comes first and the ties keep their order: 300, 200, 250.
  applyEdit(t, sortEdit(t, AssignmentColumn::Upper, 1, true));
  std::vector<double> obs;
  for (const AssignmentRow& r : t.rows) obs.push_back(r.observed);
  EXPECT_EQ(obs, (std::vector<double>{100.0, 300.0, 200.0, 250.0}));
  applyEdit(t, sortEdit(t, AssignmentColumn::Observed, 0, false));
  obs.clear();
  for (const AssignmentRow& r : t.rows) obs.push_back(r.observed);
  EXPECT_EQ(obs, (std::vector<double>{300.0, 250.0, 200.0, 100.0}));
  // The rows are already in this order, so the edit is empty.
  EXPECT_TRUE(sortEdit(t, AssignmentColumn::Observed, 0, false).empty());
}

// Two transitions under one measured line, listed apart: written as consecutive lines with the
// same frequency, each with its weight; a row not to be written is neither written nor blended.
TEST(AssignmentTableModel, ABlendIsWrittenAsConsecutiveLinesEachWithItsWeight) {
  AssignmentTable t;
  applyEdit(t, addRowsEdit(t, std::vector{row(100.0512, 100.0, " 1 0 1  0 0 0", 3, -3.0),
                                          row(200.0, 200.1, " 2 0 2  1 0 1"),
                                          row(100.0512, 100.02, " 1 1 1  0 0 0", 3, -3.30103),
                                          row(300.0, 300.1, " 3 0 3  2 0 2"),
                                          row(300.0, 300.05, " 3 1 3  2 1 2")}));
  applyEdit(t, *setFieldEdit(t, 4, AssignmentField::Write, 0));
  // Group 0 means no blend. Rows 0 and 2 share 100.0512 and form group 1 despite the row between
  // them; row 3 stands alone because its partner at 300.0 is not to be written.
  EXPECT_EQ(blendGroups(t), (std::vector<int>{1, 0, 1, 0, 0}));
  const std::string text = linText(t);
  const std::vector<std::string> lines = readAssignmentRows(text);
  ASSERT_EQ(lines.size(), 4u);
  // Six numbers of 3 characters fill 18 columns and 28 blanks follow, so the frequency starts at
  // column 46. The second line is table row 2, moved up next to its blend partner.
  EXPECT_EQ(lines[0].substr(0, 46 + 8), "  1  0  1  0  0  0" + std::string(28, ' ') + "100.0512");
  EXPECT_EQ(lines[1].substr(0, 46 + 8), "  1  1  1  0  0  0" + std::string(28, ' ') + "100.0512");
  EXPECT_NE(lines[0].find("    0.1000 1.0000e-03 // "), std::string::npos);
  // The weight is 10 to the power -3.30103, about 5.0e-04; it is not rescaled by the other row of
  // the blend.
  EXPECT_NE(lines[1].find("    0.1000 5.0000e-04 // "), std::string::npos);
  EXPECT_EQ(lines[2].substr(46, 8), "200.0000");
  EXPECT_EQ(lines[3].substr(0, 9), "  3  0  3");
  EXPECT_EQ(rowsToWrite(t), 4);

  // Moving the blend's frequency moves both of its rows.
  applyEdit(t, *setFieldEdit(t, 2, AssignmentField::Observed, 100.06));
  EXPECT_DOUBLE_EQ(t.rows[0].observed, 100.06);
  EXPECT_DOUBLE_EQ(t.rows[2].observed, 100.06);
  EXPECT_DOUBLE_EQ(t.rows[1].observed, 200.0);
}

TEST(AssignmentTableModel, QuantumNumbersAFileAlreadyHolds) {
  // Lines as three programs write them: 4 and 3 numbers per state, twelve fields with zeros.
  const std::string file =
      "  1  0  1  1  0  0  1  1                 18396.7253     .0010  /Kuko et al. 1973\n"
      " 10  5  5 10  5  6                           0.103      .001\r\n"
      " 53  4 50  0 52  3 49  0  0  0  0  0   236622.090000     0.050000  0.250000\n"
      "\n"
      "102  0A2  1\n"
      " 2  1  1";  // no line end
  // The empty line and the last line without a line end both count, and CRLF counts as one end.
  EXPECT_EQ(countTextLines(file), 6);
  EXPECT_EQ(countTextLines(""), 0);
  EXPECT_EQ(countTextLines("a\n"), 1);
  AssignmentTable t;
  applyEdit(t, addRowsEdit(t, std::vector{row(1.0, 1.0, " 1 0 1 1  0 0 1 1", 4),  // held
                                          row(2.0, 2.0, "10 5 5 10 5 6", 3),      // held
                                          row(3.0, 3.0, "53 450 52 349", 3),  // q=3: other numbers
                                          row(4.0, 4.0, "53 450 0 52 349 0", 4),  // held
                                          row(5.0, 5.0, "A2 0 A2 1", 2),          // held
                                          row(6.0, 6.0, "10 5 5 10 5 7", 3)}));   // not
  // The match goes by quantum numbers alone, since the frequencies differ from those in the file.
  // Row 2 fails because its fourth number is 52 where the file has 0, while row 3 matches with the
  // file's extra zeros ignored. Row 4 matches although the file spells 102 once as digits and once
  // as A2.
  EXPECT_EQ(*rowsAlreadyInFile(t, file), (std::vector<std::size_t>{0, 1, 3, 4}));
}

TEST(AssignmentTableModel, AppendedRowsStartALineOfTheirOwnAndSavingReplaces) {
  AssignmentTable t;
  applyEdit(t, addRowsEdit(t, std::vector{row(100.0, 100.1, " 1 0 1  0 0 0")}));
  const std::string line = assignmentLine(t.rows[0]);
  const std::string cut = test::writeTemp("cut.lin", "  9  9  9  8  8  8   99.0 0.1");
  ASSERT_TRUE(appendAssignmentRows(t, cut));
  EXPECT_EQ(test::slurp(cut), "  9  9  9  8  8  8   99.0 0.1\n" + line);
  // The file now ends with a line end, so no blank line is put in between. Appending does not look
  // for rows the file already holds, and the same line is written twice.
  ASSERT_TRUE(appendAssignmentRows(t, cut));
  EXPECT_EQ(test::slurp(cut), "  9  9  9  8  8  8   99.0 0.1\n" + line + line);

  ASSERT_TRUE(saveAssignmentRows(t, cut));
  EXPECT_EQ(test::slurp(cut), line);
  const auto folder = appendAssignmentRows(t, test::tempDir());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().kind, ErrorKind::IsFolder);
}

}  // namespace
}  // namespace mw

namespace mw {
namespace {

TEST(AssignmentTableModel, CopiedAsTabSeparatedTextWithAHeader) {
  AssignmentTable t;
  applyEdit(t, addRowsEdit(t, std::vector{row(100.0512, 100.0, " 1 0 1  0   ", 3, -3.0),
                                          row(100.0512, 100.02, " 1 1 1  0 0 0", 3, -3.30103),
                                          row(200.0, 200.1, " 2 0 2  1 0 1")}));
  applyEdit(t, *setFieldEdit(t, 2, AssignmentField::Write, 0));
  // Index 9 is past the three rows and is skipped. Row 0 still shows blend 1 although its partner
  // is not picked, because groups come from the whole table. Row 2 is copied even though it is
  // marked as not to be written.
  const std::size_t picked[] = {0, 2, 9};
  EXPECT_EQ(assignmentTsv(t, picked),
            "Q1'\tQ2'\tQ3'\tQ1\"\tQ2\"\tQ3\"\tObserved (MHz)\tCatalog (MHz)\tObs - Calc (MHz)\t"
            "Uncertainty (MHz)\tWeight\tBlend\tSlot\tTag\tOrigin\tWrite\n"
            "1\t0\t1\t0\t\t\t100.0512\t100.0000\t0.0512\t0.1000\t1.0000e-03\t1\t0\t32003\t"
            "peak finder\tyes\n"
            "2\t0\t2\t1\t0\t1\t200.0000\t200.1000\t-0.1000\t0.1000\t1.0000e-04\t\t0\t32003\t"
            "peak finder\tno\n");
  // An empty selection means the whole table: the header and three rows give four line ends.
  const std::string all = assignmentTsv(t, {});
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 4);
}

}  // namespace
}  // namespace mw
