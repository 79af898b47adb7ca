// The assignment table: the document's pairs of a measured line and a catalog transition, with
// what a fit of the transitions needs of each (observed frequency, uncertainty, blend weight)
// and what it is written as: the rows of an assignment file (".lin").
//
// Adding rows (the assignment panel's "OK", the series view, a fit all do it the same way):
//
//   AssignmentRow row = assignmentRowOf(candidate, measuredMHz, errorMHz, LineScale::Plain,
//                                       harmonics, AssignmentOrigin::Series);
//   ...                                   // more rows; edit row.uncertainty etc. if needed
//   AssignmentEdit edit = addRowsEdit(table, rows);   // drops rows already in the table
//   applyEdit(table, edit);               // in the program: recorded as one undoable step
//
// Every change of a table is an AssignmentEdit: it knows the rows it takes out and puts in (or
// the new order of a sort), so applyEdit and revertEdit take the table forward and back and
// an undo history stores only what changed. The .lin text of the rows to write is linText().
//
// Blends are not stored: rows whose observed frequencies are written alike (4 decimals, MHz)
// are one blended measured line. The file gets them as consecutive lines with that frequency,
// each with its own weight, which is how the fitting program reads a blend.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/lines/assignments.h"
#include "core/result.h"
#include "core/text/output_file.h"  // Written

namespace mw {

// Quantum numbers per state a row holds (as many as a catalog line carries).
inline constexpr int kMaxQuantumNumbers = 6;
// A quantum number the catalog left blank, or wrote as something that is not a number.
inline constexpr int kNoQuantumNumber = std::numeric_limits<int>::min();

// One two-character quantum-number field of a catalog: " 5", "12", "-3", and the catalog's
// codes for numbers of three digits: A0..Z9 are 100..359, a0..z9 are -10..-269. Blank or
// unreadable: kNoQuantumNumber.
int quantumNumberFromField(char first, char second);

// The quantum numbers of a catalog table's text (upper state 2q characters, one blank, lower
// state 2q characters; a shorter text reads as padded with blanks).
void quantumNumbersFromText(std::string_view text, int q, std::array<int, 6>& upper,
                            std::array<int, 6>& lower);

// Where a row's measured line came from.
enum class AssignmentOrigin {
  PeakFinder,  // the peak finder's list
  Picks,       // "Peaklist to Picks": points of a data file that is itself a peak list
  Fit,         // the lines of a line fit
  Series,      // the series view
};
// "peak finder", "picks", "fit", "series".
const char* originName(AssignmentOrigin origin);
// False, and origin unchanged, for a name that is none of them.
bool originFromName(std::string_view name, AssignmentOrigin& origin);

struct AssignmentRow {
  int quantumCount = 0;  // q, 0..6
  std::array<int, 6> upper{kNoQuantumNumber, kNoQuantumNumber, kNoQuantumNumber,
                           kNoQuantumNumber, kNoQuantumNumber, kNoQuantumNumber};
  std::array<int, 6> lower = upper;
  double observed = 0.0;          // MHz, the frequency written
  double calculated = 0.0;        // MHz, the catalog line where it is shown (with its shift)
  double catalogFrequency = 0.0;  // MHz, as the catalog gives it
  double shift = 0.0;             // MHz, the slot's shift when paired (written as a comment)
  double uncertainty = 0.1;       // MHz, written as the line's error
  double weight = 1.0;            // blend weight, written after the error
  double logIntensity = 0.0;      // log10 intensity of the catalog line
  int tag = 0;                    // species tag
  int slot = 0;                   // catalog slot 0..9
  AssignmentOrigin origin = AssignmentOrigin::PeakFinder;
  LineScale layout = LineScale::Plain;  // the row layout of the list it was made from
  bool write = true;                    // written to .lin files
  // The measured frequency the pair was made with (MHz). With the transition it names the
  // pair, so a row whose observed value was edited is still found when it is offered again.
  double pairedFrequency = 0.0;

  double obsMinusCalc() const { return observed - calculated; }
  bool operator==(const AssignmentRow&) const = default;
};

// A row for a measured value paired with a catalog line: observed = paired = measured, the
// catalog line at its position on the list's scale (catalogPosition), uncertainty = error,
// weight = the line's intensity 10^logIntensity (what an assignment row writes there), to be
// written.
AssignmentRow assignmentRowOf(const CatalogCandidate& c, double measured, double error,
                              LineScale scale, HarmonicPair harmonics, AssignmentOrigin origin);

// The same pair: the same transition (tag, quantum numbers, catalog frequency, layout) and the
// same measured line (paired frequencies alike to 4 decimals).
bool samePair(const AssignmentRow& a, const AssignmentRow& b);

struct AssignmentTable {
  std::vector<AssignmentRow> rows;

  // Quantum-number columns per state: the largest q of the rows (0 for an empty table).
  int quantumColumns() const;
  bool operator==(const AssignmentTable&) const = default;
};

// One change of a table. Either a reorder (order not empty: row k after is row order[k]
// before), or rows taken out and rows put in: removed[i] was at removedAt[i] before the edit,
// inserted[i] is at insertedAt[i] after it (both ascending). Changing a row is taking it out
// and putting the new one in at the same place.
struct AssignmentEdit {
  std::string name;  // for the Edit menu: "Add 3 Assignments"
  std::vector<std::size_t> removedAt;
  std::vector<AssignmentRow> removed;
  std::vector<std::size_t> insertedAt;
  std::vector<AssignmentRow> inserted;
  std::vector<std::size_t> order;
  int alreadyThere = 0;  // addRowsEdit: rows left out because the table holds them

  bool empty() const { return removedAt.empty() && insertedAt.empty() && order.empty(); }
};

void applyEdit(AssignmentTable& table, const AssignmentEdit& edit);
void revertEdit(AssignmentTable& table, const AssignmentEdit& edit);

// The rows appended at the end of the table, in their order, except those the table (or an
// earlier one of them) already holds as the same pair: a row already there keeps what the user
// made of it, its write mark too.
AssignmentEdit addRowsEdit(const AssignmentTable& table, std::span<const AssignmentRow> rows);

// The rows at the given indices (any order, repeats and indices past the end ignored) taken out.
AssignmentEdit deleteRowsEdit(const AssignmentTable& table, std::span<const std::size_t> indices);

// What the user may change in a row.
enum class AssignmentField { Observed, Uncertainty, Weight, Write };

// One field of one row set to value (Write: value != 0). Refused (BadArgument, saying why) for
// an index past the end, an observed frequency that is not finite, an uncertainty that is not a
// finite number above 0, a weight that is not a finite number of 0 or more. A value equal to
// the one there gives an empty edit. The observed frequency of a blended row is the blend's:
// it is set for every row of the blend.
Result<AssignmentEdit> setFieldEdit(const AssignmentTable& table, std::size_t index,
                                    AssignmentField field, double value);

// The columns of the table as shown, copied and sorted by: one per quantum number of each
// state, then the rest.
enum class AssignmentColumn {
  Upper,  // an upper-state quantum number (quantumIndex)
  Lower,  // a lower-state quantum number (quantumIndex)
  Observed,
  Calculated,
  ObsMinusCalc,
  Uncertainty,
  Weight,
  Blend,
  Slot,
  Tag,
  Origin,
  Write,
};
using AssignmentSortKey = AssignmentColumn;

// Column c (from 0) of a table with q quantum-number columns per state: Upper 0..q-1, Lower
// 0..q-1, then Observed .. Write. quantumIndex is set for the quantum-number columns.
struct AssignmentColumnAt {
  AssignmentColumn column = AssignmentColumn::Observed;
  int quantumIndex = 0;
};
AssignmentColumnAt assignmentColumnAt(int c, int q);
int assignmentColumnCount(int q);
// "Q1'" .. for the upper state, "Q1\"" .. for the lower, "Observed (MHz)", "Catalog (MHz)",
// "Obs - Calc (MHz)", "Uncertainty (MHz)", "Weight", "Blend", "Slot", "Tag", "Origin", "Write".
std::string assignmentColumnName(int c, int q);
// A cell as shown and copied: frequencies and the uncertainty with 4 decimals, the weight as
// the file writes it, a blank quantum number and blend 0 empty, write "yes" or "no".
std::string assignmentCellText(const AssignmentRow& row, int c, int q, int blend);
// The rows at the given indices (all rows when none is given) as tab-separated text: a header
// line of the column names, then one line per row, each ending in '\n'.
std::string assignmentTsv(const AssignmentTable& table, std::span<const std::size_t> rows);

// The rows in a new order: stable, so rows alike in the key keep their order; a blank quantum
// number sorts before every number. An order that is already the table's gives an empty edit.
AssignmentEdit sortEdit(const AssignmentTable& table, AssignmentColumn key, int quantumIndex,
                        bool ascending);

// The blend group of each row: 0 for a row written alone, else 1, 2, ... in table order for
// each observed frequency (as written, 4 decimals) that two or more rows to be written share.
std::vector<int> blendGroups(const AssignmentTable& table);

// One row as a line of an assignment file, with its '\n'. Plain layout: the quantum numbers in
// 3-character fields (upper state, then lower; a blank number as 3 blanks) padded with blanks
// to 46 characters, the observed frequency %.4f, 4 blanks, the uncertainty %.4f, 1 blank, the
// weight %.4e, " // ", the tag, "  s  ", the shift %.3f. Harmonic layout: the 6q characters of
// quantum numbers and 17 blanks, then the same with the weight %.4f.
std::string assignmentLine(const AssignmentRow& row);

// The rows to write (write set) as the text of an assignment file, in table order, except that
// the rows of a blend follow the blend's first row.
std::string linText(const AssignmentTable& table);
// The indices of the rows linText writes, in the order it writes them.
std::vector<std::size_t> rowsInWriteOrder(const AssignmentTable& table);
// Rows linText writes.
int rowsToWrite(const AssignmentTable& table);

// Lines of a text as a reader sees them (LF, CRLF or CR; a last line without its end counts, a
// final empty line does not).
long countTextLines(std::string_view text);

// The quantum numbers of every line of an assignment file: the first 36 characters as twelve
// 3-character fields, up to the first field that is not a number; a line without a single
// number gives none. A UTF-8 byte-order mark is skipped (and said); a UTF-16 or UTF-32 text
// fails (WrongFormat, naming its encoding; the caller adds the path).
struct LinQuantumNumbers {
  std::set<std::vector<int>> keys;
  bool byteOrderMark = false;
};
Result<LinQuantumNumbers> quantumNumbersInFile(std::string_view text);
// The key a row's quantum numbers are looked up by in quantumNumbersInFile's set.
std::vector<int> quantumKey(const AssignmentRow& row);

// Of the rows to write, the indices of those whose quantum numbers a line of the file text
// already holds; the errors of quantumNumbersInFile, and *byteOrderMark (when given) says
// whether the text began with one.
Result<std::vector<std::size_t>> rowsAlreadyInFile(const AssignmentTable& table,
                                                   std::string_view text,
                                                   bool* byteOrderMark = nullptr);

// Appends the rows to write to the assignment file at path, whole or not at all (a new name
// creates the file). A file whose last line has no line end gets one first, so the first row
// starts a line of its own.
Result<Written> appendAssignmentRows(const AssignmentTable& table, const std::string& path);
// Writes them as the whole content of the file at path (created or replaced; a failed write
// leaves the old file whole).
Result<Written> saveAssignmentRows(const AssignmentTable& table, const std::string& path);

}  // namespace mw
