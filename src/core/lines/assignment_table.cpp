/*
 * Turns catalog candidates paired with measured frequencies into table rows, edits and sorts them,
 * and shows, writes and looks them up as .lin text. The edit builders leave the table alone and
 * return positions and rows; applyEdit carries them out and revertEdit undoes them, so an edit
 * fits only the table it was built from, or for the undo the state applyEdit left. Written rows
 * whose observed frequencies agree at four decimals form a blend, which blendGroups works out anew
 * at each call. Text runs from rowsInWriteOrder through assignmentLine to linText, which both file
 * writers use.
 */
#include "core/lines/assignment_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>

#include "core/lines/append_text.h"
#include "core/text/encoding.h"
#include "core/text/lines.h"
#include "core/text/output_file.h"

namespace mw {

// Letters carry two characters past two digits: B3 gives 100 + 10 * 1 + 3 = 113, and b3 gives -(10
// * 2 + 3) = -23. Capitals thus cover 100 to 359 and small letters -10 to -269.
int quantumNumberFromField(char first, char second) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (first >= 'A' && first <= 'Z' && digit(second))
    return 100 + 10 * (first - 'A') + (second - '0');
  if (first >= 'a' && first <= 'z' && digit(second))
    return -(10 * (first - 'a' + 1) + (second - '0'));
  if (first == ' ') {
    if (digit(second)) return second - '0';
    return kNoQuantumNumber;  // blank, or a lone sign
  }
  if (first == '-' && digit(second)) return -(second - '0');
  if (first == '+' && digit(second)) return second - '0';
  if (digit(first) && digit(second)) return 10 * (first - '0') + (second - '0');
  if (digit(first) && second == ' ') return first - '0';  // left-aligned by a hand-made file
  return kNoQuantumNumber;
}

void quantumNumbersFromText(std::string_view text, int q, std::array<int, 6>& upper,
                            std::array<int, 6>& lower) {
  // Keeps t below kMaxQuantumNumbers, which must not exceed the six elements of the arrays.
  q = std::clamp(q, 0, kMaxQuantumNumbers);
  // Characters past the end of the text read as blanks, so a short text gives kNoQuantumNumber for
  // its missing fields.
  const auto at = [&](std::size_t i) { return i < text.size() ? text[i] : ' '; };
  // One character separates the two halves: for q = 3 the upper fields start at 0, 2 and 4, the
  // lower ones at 7, 9 and 11.
  const std::size_t lowerStart = 2 * static_cast<std::size_t>(q) + 1;
  upper.fill(kNoQuantumNumber);
  lower.fill(kNoQuantumNumber);
  for (std::size_t t = 0; t < static_cast<std::size_t>(q); ++t) {
    upper[t] = quantumNumberFromField(at(2 * t), at(2 * t + 1));
    lower[t] = quantumNumberFromField(at(lowerStart + 2 * t), at(lowerStart + 2 * t + 1));
  }
}

namespace {

// Indexed by the numeric value of AssignmentOrigin, so the names must stay in the order of its
// enumerators.
constexpr const char* kOriginNames[] = {"peak finder", "picks", "fit", "series"};

// A frequency as the file writes it, in units of 1e-4 MHz: two values are one line of the
// file when they print alike. Values too large for the units compare as themselves.
long long writtenUnits(double v) {
  const double u = std::round(v * 1e4);
  // The bound keeps the cast defined, as a double outside the range of long long cannot be
  // converted; NaN fails the comparison too and gives 0.
  return std::fabs(u) < 9e18 ? static_cast<long long>(u) : 0;
}
bool writtenAlike(double a, double b) {
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  // 9e14 times 1e4 is 9e18, the bound in writtenUnits, so units are compared only where they stand
  // for the value: 100.00001 and 100.00004 both give 1000000 and are alike.
  return std::fabs(a) < 9e14 && std::fabs(b) < 9e14 ? writtenUnits(a) == writtenUnits(b) : a == b;
}

}  // namespace

const char* originName(AssignmentOrigin origin) {
  const auto i = static_cast<std::size_t>(origin);
  return i < std::size(kOriginNames) ? kOriginNames[i] : kOriginNames[0];
}

// On an unknown name the result is false and origin keeps its value.
bool originFromName(std::string_view name, AssignmentOrigin& origin) {
  for (std::size_t i = 0; i < std::size(kOriginNames); ++i)
    if (name == kOriginNames[i]) {
      origin = static_cast<AssignmentOrigin>(i);
      return true;
    }
  return false;
}

AssignmentRow assignmentRowOf(const CatalogCandidate& c, double measured, double error,
                              LineScale scale, HarmonicPair harmonics, AssignmentOrigin origin) {
  AssignmentRow r;
  r.quantumCount = std::clamp(c.quantumCount, 0, kMaxQuantumNumbers);
  quantumNumbersFromText(c.quantumText, r.quantumCount, r.upper, r.lower);
  r.observed = measured;
  // Starts equal to the observed frequency, but setFieldEdit changes only the latter, so samePair
  // still recognizes the pair after the measurement is corrected.
  r.pairedFrequency = measured;
  r.calculated = catalogPosition(c, scale, harmonics);
  r.catalogFrequency = c.frequency;
  r.shift = c.offset;
  r.uncertainty = error;
  // The intensity is a base-10 logarithm: -3 gives a weight of 0.001.
  r.weight = std::pow(10.0, c.logIntensity);
  r.logIntensity = c.logIntensity;
  r.tag = c.tag;
  r.slot = c.slot;
  r.origin = origin;
  r.layout = scale;
  r.write = true;
  return r;
}

// The catalog frequency must match exactly, the paired one only as written. Observed frequency,
// uncertainty, weight and origin play no part, so editing them does not make another pair.
bool samePair(const AssignmentRow& a, const AssignmentRow& b) {
  return a.tag == b.tag && a.layout == b.layout && a.quantumCount == b.quantumCount &&
         a.upper == b.upper && a.lower == b.lower && a.catalogFrequency == b.catalogFrequency &&
         writtenAlike(a.pairedFrequency, b.pairedFrequency);
}

int AssignmentTable::quantumColumns() const {
  int q = 0;
  for (const AssignmentRow& r : rows) q = std::max(q, r.quantumCount);
  return q;
}

namespace {

// insertAt holds positions in the finished table, hence the insertion from the front. Taking 1 and
// 3 out of a b c d leaves a c; putting b at 1 gives a b c, and d at 3 gives a b c d.
void removeAndInsert(std::vector<AssignmentRow>& rows, std::span<const std::size_t> removeAt,
                     std::span<const std::size_t> insertAt, std::span<const AssignmentRow> insert) {
  // Indices ascending: take out from the back, put in from the front.
  for (auto it = removeAt.rbegin(); it != removeAt.rend(); ++it)
    if (*it < rows.size()) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*it));
  for (std::size_t i = 0; i < insertAt.size() && i < insert.size(); ++i) {
    const std::size_t at = std::min(insertAt[i], rows.size());
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), insert[i]);
  }
}

// order[k] is the old index of the row that comes to place k. With {2, 0, 1}, a b c becomes c a b,
// and the inverse puts c back at 2, a at 0 and b at 1. Each index must occur once, because the
// rows are moved out of the old vector.
void reorder(std::vector<AssignmentRow>& rows, std::span<const std::size_t> order, bool inverse) {
  if (order.size() != rows.size()) return;  // an order for another table: nothing sensible
  std::vector<AssignmentRow> out(rows.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (inverse)
      out[order[k]] = std::move(rows[k]);
    else
      out[k] = std::move(rows[order[k]]);
  }
  rows = std::move(out);
}

std::string plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void applyEdit(AssignmentTable& table, const AssignmentEdit& edit) {
  // A filled order marks a sort, and the row lists are then not looked at.
  if (!edit.order.empty()) {
    reorder(table.rows, edit.order, false);
    return;
  }
  removeAndInsert(table.rows, edit.removedAt, edit.insertedAt, edit.inserted);
}

void revertEdit(AssignmentTable& table, const AssignmentEdit& edit) {
  if (!edit.order.empty()) {
    reorder(table.rows, edit.order, true);
    return;
  }
  // The undo is the same step with the roles swapped: inserted rows leave the places they took,
  // then the removed ones return to their old indices.
  removeAndInsert(table.rows, edit.insertedAt, edit.removedAt, edit.removed);
}

AssignmentEdit addRowsEdit(const AssignmentTable& table, std::span<const AssignmentRow> rows) {
  AssignmentEdit e;
  // Rows are looked up by their tag and written frequency first, so a large table is not
  // compared row by row with every new row.
  std::multimap<std::pair<int, long long>, const AssignmentRow*> held;
  // The map points into table.rows, which stays unchanged while the edit is built. Rows that
  // samePair accepts have equal keys, even those too large for the units, whose key holds 0.
  for (const AssignmentRow& r : table.rows)
    held.emplace(std::pair{r.tag, writtenUnits(r.pairedFrequency)}, &r);
  for (const AssignmentRow& r : rows) {
    const auto key = std::pair{r.tag, writtenUnits(r.pairedFrequency)};
    const auto [first, last] = held.equal_range(key);
    bool there = false;
    for (auto it = first; it != last && !there; ++it) there = samePair(*it->second, r);
    // Rows accepted earlier in this call are not in the map, so they are compared directly; a pair
    // given twice is inserted once and its repeat counted in alreadyThere.
    for (const AssignmentRow& n : e.inserted) there = there || samePair(n, r);
    if (there) {
      ++e.alreadyThere;
      continue;
    }
    // New rows go to the end: with 5 rows held, the first two new ones take 5 and 6, the finished
    // positions removeAndInsert expects.
    e.insertedAt.push_back(table.rows.size() + e.inserted.size());
    e.inserted.push_back(r);
  }
  e.name = "Add " + plural(e.inserted.size(), "Assignment", "Assignments");
  return e;
}

AssignmentEdit deleteRowsEdit(const AssignmentTable& table, std::span<const std::size_t> indices) {
  AssignmentEdit e;
  std::vector<std::size_t> at(indices.begin(), indices.end());
  // removeAndInsert needs ascending indices, and a repeated one could take out a neighbour as
  // well. With 5 rows, {4, 1, 4, 9} becomes {1, 4}: sorted, made unique, then cut at the first
  // index beyond the table.
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  at.erase(std::lower_bound(at.begin(), at.end(), table.rows.size()), at.end());
  for (const std::size_t i : at) e.removed.push_back(table.rows[i]);
  e.removedAt = std::move(at);
  e.name = "Delete " + plural(e.removed.size(), "Assignment", "Assignments");
  return e;
}

Result<AssignmentEdit> setFieldEdit(const AssignmentTable& table, std::size_t index,
                                    AssignmentField field, double value) {
  if (index >= table.rows.size())
    return fail(ErrorKind::BadArgument, "there is no assignment row " + std::to_string(index + 1));
  AssignmentEdit e;
  // A changed row is recorded as removed and inserted at the same index, so revertEdit needs no
  // case of its own. A row left equal to the present one records nothing.
  const auto change = [&](std::size_t i, const AssignmentRow& now) {
    if (now == table.rows[i]) return;
    e.removedAt.push_back(i);
    e.removed.push_back(table.rows[i]);
    e.insertedAt.push_back(i);
    e.inserted.push_back(now);
  };
  AssignmentRow row = table.rows[index];
  switch (field) {
    case AssignmentField::Observed: {
      if (!std::isfinite(value))
        return fail(ErrorKind::BadArgument, "an observed frequency must be a finite number");
      e.name = "Set Observed Frequency";
      // A blend is one measured line: its rows move together.
      const std::vector<int> groups = blendGroups(table);
      for (std::size_t i = 0; i < table.rows.size(); ++i) {
        // Group 0 means no blend, so such a row changes alone. Rows not marked for writing are in
        // group 0 as well and stay behind when a blend at their frequency moves.
        if (i != index && (groups[index] == 0 || groups[i] != groups[index])) continue;
        AssignmentRow r = table.rows[i];
        r.observed = value;
        change(i, r);
      }
      return e;
    }
    case AssignmentField::Uncertainty:
      if (!(value > 0.0) || !std::isfinite(value))
        return fail(ErrorKind::BadArgument, "an uncertainty must be a number above 0 (MHz)");
      e.name = "Set Uncertainty";
      row.uncertainty = value;
      break;
    case AssignmentField::Weight:
      if (!(value >= 0.0) || !std::isfinite(value))
        return fail(ErrorKind::BadArgument, "a blend weight must be a number of 0 or more");
      e.name = "Set Blend Weight";
      row.weight = value;
      break;
    case AssignmentField::Write:
      e.name = value != 0.0 ? "Write Assignment" : "Do Not Write Assignment";
      row.write = value != 0.0;
      break;
  }
  change(index, row);
  return e;
}

namespace {

// The sort key of a row as a number (blank quantum numbers are the lowest int).
double sortValue(const AssignmentRow& r, AssignmentColumn key, int q, int blend) {
  // An index beyond the row's own numbers sorts as a blank, so rows with fewer numbers come first
  // in ascending order. A double holds every 32-bit int exactly, so the conversion keeps the
  // order.
  const auto qn = [&](const std::array<int, 6>& a) {
    return q >= 0 && q < kMaxQuantumNumbers && q < r.quantumCount
               ? static_cast<double>(a[static_cast<std::size_t>(q)])
               : static_cast<double>(kNoQuantumNumber);
  };
  switch (key) {
    case AssignmentColumn::Upper:
      return qn(r.upper);
    case AssignmentColumn::Lower:
      return qn(r.lower);
    case AssignmentColumn::Observed:
      return r.observed;
    case AssignmentColumn::Calculated:
      return r.calculated;
    case AssignmentColumn::ObsMinusCalc:
      return r.obsMinusCalc();
    case AssignmentColumn::Uncertainty:
      return r.uncertainty;
    case AssignmentColumn::Weight:
      return r.weight;
    case AssignmentColumn::Blend:
      return blend;
    case AssignmentColumn::Slot:
      return r.slot;
    case AssignmentColumn::Tag:
      return r.tag;
    case AssignmentColumn::Origin:
      return static_cast<double>(r.origin);
    case AssignmentColumn::Write:
      return r.write ? 1.0 : 0.0;
  }
  return 0.0;
}

const char* sortKeyName(AssignmentColumn key) {
  switch (key) {
    case AssignmentColumn::Upper:
      return "Upper Quantum Number";
    case AssignmentColumn::Lower:
      return "Lower Quantum Number";
    case AssignmentColumn::Observed:
      return "Observed Frequency";
    case AssignmentColumn::Calculated:
      return "Catalog Frequency";
    case AssignmentColumn::ObsMinusCalc:
      return "Obs - Calc";
    case AssignmentColumn::Uncertainty:
      return "Uncertainty";
    case AssignmentColumn::Weight:
      return "Weight";
    case AssignmentColumn::Blend:
      return "Blend";
    case AssignmentColumn::Slot:
      return "Slot";
    case AssignmentColumn::Tag:
      return "Tag";
    case AssignmentColumn::Origin:
      return "Origin";
    case AssignmentColumn::Write:
      return "Write";
  }
  return "";
}

}  // namespace

AssignmentEdit sortEdit(const AssignmentTable& table, AssignmentColumn key, int quantumIndex,
                        bool ascending) {
  // Blend numbers depend on the order of the rows, so they are taken once, before anything is
  // sorted.
  const std::vector<int> groups = blendGroups(table);
  std::vector<double> value(table.rows.size());
  for (std::size_t i = 0; i < value.size(); ++i)
    value[i] = sortValue(table.rows[i], key, quantumIndex, groups[i]);
  std::vector<std::size_t> order(table.rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // NaN (a row whose value cannot be compared) goes last either way.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const double x = value[a], y = value[b];
    // NaN compares false with everything, which would break the strict weak ordering
    // std::stable_sort needs. Here a number precedes a NaN, and two NaNs count as equal.
    if (std::isnan(x) || std::isnan(y)) return !std::isnan(x) && std::isnan(y);
    // Descending swaps the operands instead of reversing the result, so equal rows keep their
    // present order in both directions.
    return ascending ? x < y : y < x;
  });
  AssignmentEdit e;
  e.name = std::string("Sort Assignments by ") + sortKeyName(key);
  // An ascending order would move no row; e.order then stays empty, and applying the edit changes
  // nothing.
  if (!std::is_sorted(order.begin(), order.end())) e.order = std::move(order);
  return e;
}

AssignmentColumnAt assignmentColumnAt(int c, int q) {
  q = std::clamp(q, 0, kMaxQuantumNumbers);
  // With q = 3, columns 0 to 2 are upper numbers, 3 to 5 lower ones and 6 is Observed; column 4
  // gives Lower with index 1.
  if (c < q) return {AssignmentColumn::Upper, c};
  if (c < 2 * q) return {AssignmentColumn::Lower, c - q};
  // The remaining columns follow the enumerators from Observed to Write, which must therefore be
  // consecutive and in display order. A column past the last is taken as Write.
  const int rest = std::clamp(
      c - 2 * q, 0,
      static_cast<int>(AssignmentColumn::Write) - static_cast<int>(AssignmentColumn::Observed));
  return {static_cast<AssignmentColumn>(static_cast<int>(AssignmentColumn::Observed) + rest), 0};
}

int assignmentColumnCount(int q) {
  return 2 * std::clamp(q, 0, kMaxQuantumNumbers) + static_cast<int>(AssignmentColumn::Write) -
         static_cast<int>(AssignmentColumn::Observed) + 1;
}

std::string assignmentColumnName(int c, int q) {
  // Headings count quantum numbers from 1, with a single quote for upper and a double quote for
  // lower: for q = 3, column 4 is Q2".
  const AssignmentColumnAt at = assignmentColumnAt(c, q);
  switch (at.column) {
    case AssignmentColumn::Upper:
      return "Q" + std::to_string(at.quantumIndex + 1) + "'";
    case AssignmentColumn::Lower:
      return "Q" + std::to_string(at.quantumIndex + 1) + "\"";
    case AssignmentColumn::Observed:
      return "Observed (MHz)";
    case AssignmentColumn::Calculated:
      return "Catalog (MHz)";
    case AssignmentColumn::ObsMinusCalc:
      return "Obs - Calc (MHz)";
    case AssignmentColumn::Uncertainty:
      return "Uncertainty (MHz)";
    case AssignmentColumn::Weight:
      return "Weight";
    case AssignmentColumn::Blend:
      return "Blend";
    case AssignmentColumn::Slot:
      return "Slot";
    case AssignmentColumn::Tag:
      return "Tag";
    case AssignmentColumn::Origin:
      return "Origin";
    case AssignmentColumn::Write:
      return "Write";
  }
  return {};
}

namespace {

std::string formatted(const char* format, double v) {
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, format, v);
  // snprintf returns the length the whole text would need, which can exceed the buffer, or a
  // negative number on failure. The clamp holds the copy to the 63 characters present, or to none.
  return std::string(buf, static_cast<std::size_t>(std::clamp(n, 0, int(sizeof buf) - 1)));
}

}  // namespace

// The blend number comes from the caller because it depends on the whole table, not on this row; 0
// gives an empty cell.
std::string assignmentCellText(const AssignmentRow& row, int c, int q, int blend) {
  const AssignmentColumnAt at = assignmentColumnAt(c, q);
  const auto quantum = [&](const std::array<int, 6>& v) -> std::string {
    // The table may be wider than this row; the columns it has no number for stay empty.
    if (at.quantumIndex >= row.quantumCount) return {};
    const int n = v[static_cast<std::size_t>(at.quantumIndex)];
    return n == kNoQuantumNumber ? std::string() : std::to_string(n);
  };
  switch (at.column) {
    case AssignmentColumn::Upper:
      return quantum(row.upper);
    case AssignmentColumn::Lower:
      return quantum(row.lower);
    case AssignmentColumn::Observed:
      return formatted("%.4f", row.observed);
    case AssignmentColumn::Calculated:
      return formatted("%.4f", row.calculated);
    case AssignmentColumn::ObsMinusCalc:
      return formatted("%.4f", row.obsMinusCalc());
    case AssignmentColumn::Uncertainty:
      return formatted("%.4f", row.uncertainty);
    case AssignmentColumn::Weight:
      return formatted(row.layout == LineScale::Plain ? "%.4e" : "%.4f", row.weight);
    case AssignmentColumn::Blend:
      return blend > 0 ? std::to_string(blend) : std::string();
    case AssignmentColumn::Slot:
      return std::to_string(row.slot);
    case AssignmentColumn::Tag:
      return std::to_string(row.tag);
    case AssignmentColumn::Origin:
      return originName(row.origin);
    case AssignmentColumn::Write:
      return row.write ? "yes" : "no";
  }
  return {};
}

std::string assignmentTsv(const AssignmentTable& table, std::span<const std::size_t> rows) {
  // The width comes from the whole table even when only some rows are asked for, so the columns do
  // not change with the selection.
  const int q = table.quantumColumns();
  const int columns = assignmentColumnCount(q);
  const std::vector<int> groups = blendGroups(table);
  std::string out;
  for (int c = 0; c < columns; ++c) out += (c ? "\t" : "") + assignmentColumnName(c, q);
  out += '\n';
  const auto line = [&](std::size_t i) {
    for (int c = 0; c < columns; ++c)
      out += (c ? "\t" : "") + assignmentCellText(table.rows[i], c, q, groups[i]);
    out += '\n';
  };
  // An empty list asks for the whole table, and the loop below then has nothing to do. Otherwise
  // rows come in the order given, and indices beyond the table are passed over.
  if (rows.empty())
    for (std::size_t i = 0; i < table.rows.size(); ++i) line(i);
  for (const std::size_t i : rows)
    if (i < table.rows.size()) line(i);
  return out;
}

// Gives each row its blend number, or 0 when no other written row shares its frequency. Observed
// values 100.00001, 200 and 100.00002, all written, give 1, 0, 1.
std::vector<int> blendGroups(const AssignmentTable& table) {
  std::vector<int> groups(table.rows.size(), 0);
  std::map<long long, std::vector<std::size_t>> byFrequency;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const AssignmentRow& r = table.rows[i];
    if (r.write && std::isfinite(r.observed)) byFrequency[writtenUnits(r.observed)].push_back(i);
  }
  // Numbered in the order of each blend's first row.
  std::vector<std::size_t> firsts;
  for (const auto& [units, members] : byFrequency)
    if (members.size() > 1) firsts.push_back(members.front());
  // The map runs by frequency, so its blends are put in row order here. Each member list was
  // filled in ascending order, which makes front() the blend's first row.
  std::sort(firsts.begin(), firsts.end());
  for (std::size_t g = 0; g < firsts.size(); ++g) {
    const AssignmentRow& first = table.rows[firsts[g]];
    for (const std::size_t i : byFrequency[writtenUnits(first.observed)])
      groups[i] = static_cast<int>(g + 1);
  }
  return groups;
}

namespace {

void appendFormatted(std::string& out, const char* format, double v) {
  out += formatted(format, v);
}

// A quantum number's 3-character field: right-aligned digits, or the catalog's letter code
// after a blank for a number that needs more than three characters.
void appendQuantumField(std::string& out, int v) {
  if (v == kNoQuantumNumber) {
    out.append(3, ' ');
  } else if (v >= -99 && v <= 999) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%3d", v);
    out.append(buf, 3);
  } else if (v >= -269 && v <= -10) {
    // -123 gives m = 123, the letter 'a' + 12 - 1 = 'l' and the digit 3, which
    // quantumNumberFromField reads back as -(10 * 12 + 3). Only -100 to -269 arrive here, as the
    // branch above takes -99 and up.
    const int m = -v;
    out.push_back(' ');
    out.push_back(static_cast<char>('a' + m / 10 - 1));
    out.push_back(static_cast<char>('0' + m % 10));
  } else {
    out.append(" **");  // beyond every code a catalog has
  }
}

}  // namespace

std::string assignmentLine(const AssignmentRow& row) {
  const auto q = static_cast<std::size_t>(std::clamp(row.quantumCount, 0, kMaxQuantumNumbers));
  std::string line;
  line.reserve(120);
  for (std::size_t t = 0; t < q; ++t) appendQuantumField(line, row.upper[t]);
  for (std::size_t t = 0; t < q; ++t) appendQuantumField(line, row.lower[t]);
  // A plain line pads the numbers to a fixed width, so the frequency starts in the same column for
  // every count; otherwise it follows the numbers after a fixed gap. resize can also cut, so
  // kPlainQuantumWidth must have room for 3 characters in each of 2 * kMaxQuantumNumbers fields.
  if (row.layout == LineScale::Plain)
    line.resize(kPlainQuantumWidth, ' ');
  else
    line.append(kHarmonicQuantumGap, ' ');
  appendFormatted(line, "%.4f", row.observed);
  appendFormatted(line, "    %.4f ", row.uncertainty);
  appendFormatted(line, row.layout == LineScale::Plain ? "%.4e" : "%.4f", row.weight);
  line += " // " + std::to_string(row.tag) + "  s  ";
  appendFormatted(line, "%.3f", row.shift);
  line.push_back('\n');
  return line;
}

// A blend's rows are brought up to its first row so that they are written together: with rows 0
// and 2 blended, the order is 0, 2, 1. The done marks keep a row brought forward from being listed
// again at its own place.
std::vector<std::size_t> rowsInWriteOrder(const AssignmentTable& table) {
  const std::vector<int> groups = blendGroups(table);
  std::vector<std::size_t> order;
  std::vector<char> done(table.rows.size(), 0);
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    if (!table.rows[i].write || done[i]) continue;
    order.push_back(i);
    done[i] = 1;
    if (groups[i] == 0) continue;
    // Members need no test of write, since blendGroups numbers only rows that are written.
    for (std::size_t j = i + 1; j < table.rows.size(); ++j)
      if (groups[j] == groups[i] && !done[j]) {
        order.push_back(j);
        done[j] = 1;
      }
  }
  return order;
}

std::string linText(const AssignmentTable& table) {
  std::string text;
  for (const std::size_t i : rowsInWriteOrder(table)) text += assignmentLine(table.rows[i]);
  return text;
}

// Counts the same rows that rowsInWriteOrder lists, without working out the blends.
int rowsToWrite(const AssignmentTable& table) {
  return static_cast<int>(std::count_if(table.rows.begin(), table.rows.end(),
                                        [](const AssignmentRow& r) { return r.write; }));
}

long countTextLines(std::string_view text) {
  LineSplitter lines(text);
  std::string_view line;
  long n = 0;
  while (lines.next(line)) ++n;
  return n;
}

namespace {

// One 3-character field of a .lin line: kNoQuantumNumber for blanks; false when it holds
// something that is not a quantum number (where the frequency begins).
bool fileQuantumField(std::string_view field, int& out) {
  // Blanks are dropped at both ends, so a number may stand anywhere within its three characters.
  std::size_t b = 0, e = field.size();
  while (b < e && field[b] == ' ') ++b;
  while (e > b && field[e - 1] == ' ') --e;
  const std::string_view s = field.substr(b, e - b);
  if (s.empty()) {
    out = kNoQuantumNumber;
    return true;
  }
  // Letter codes are handled apart because from_chars does not know them; a letter without a digit
  // after it gives kNoQuantumNumber and ends the numbers.
  if (s.size() == 2 && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'))) {
    out = quantumNumberFromField(s[0], s[1]);
    return out != kNoQuantumNumber;
  }
  // The whole field must be one integer: "123" passes, while "12." stops at the point and is
  // refused. out may have been set even then, so it counts only when the result is true.
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Trailing blank or zero numbers say nothing: a file of twelve fields fills them with zeros.
void trimKey(std::vector<int>& key) {
  while (!key.empty() && (key.back() == 0 || key.back() == kNoQuantumNumber)) key.pop_back();
}

}  // namespace

Result<LinQuantumNumbers> quantumNumbersInFile(std::string_view text) {
  Result<TextBody> body = textBody(text);
  if (!body) return Failed(body.error());
  LinQuantumNumbers out;
  out.byteOrderMark = body->byteOrderMark;
  std::set<std::vector<int>>& keys = out.keys;
  LineSplitter lines(body->text);
  std::string_view line;
  std::vector<int> key;
  while (lines.next(line)) {
    key.clear();
    // Reading stops at the line's end or at the first field that is no quantum number; the fields
    // before it stay in the key.
    for (std::size_t t = 0; t < 2 * kMaxQuantumNumbers && 3 * t < line.size(); ++t) {
      int v = 0;
      if (!fileQuantumField(line.substr(3 * t, 3), v)) break;
      key.push_back(v);
    }
    // Fields 5 1 5 4 0 4 followed by six zeros become {5, 1, 5, 4, 0, 4}: the zero in the middle
    // stays. A line of nothing but blanks and zeros leaves no key.
    trimKey(key);
    if (!key.empty()) keys.insert(key);
  }
  return out;
}

// Upper numbers first, then lower, as assignmentLine writes them, and trimmed like the keys from
// the file; without that, a row ending in zeros would never match.
std::vector<int> quantumKey(const AssignmentRow& row) {
  const auto q = static_cast<std::size_t>(std::clamp(row.quantumCount, 0, kMaxQuantumNumbers));
  std::vector<int> key(row.upper.begin(), row.upper.begin() + static_cast<std::ptrdiff_t>(q));
  key.insert(key.end(), row.lower.begin(), row.lower.begin() + static_cast<std::ptrdiff_t>(q));
  trimKey(key);
  return key;
}

Result<std::vector<std::size_t>> rowsAlreadyInFile(const AssignmentTable& table,
                                                   std::string_view text, bool* byteOrderMark) {
  Result<LinQuantumNumbers> read = quantumNumbersInFile(text);
  if (!read) return Failed(read.error());
  // The pointer may be null; when the text cannot be read, the flag is not set.
  if (byteOrderMark) *byteOrderMark = read->byteOrderMark;
  const std::set<std::vector<int>>& held = read->keys;
  std::vector<std::size_t> out;
  // Only quantum numbers are compared, not frequency or tag, so a row found in the file with
  // another frequency is listed too. A row with an empty key is never listed.
  for (const std::size_t i : rowsInWriteOrder(table)) {
    const std::vector<int> key = quantumKey(table.rows[i]);
    if (!key.empty() && held.count(key)) out.push_back(i);
  }
  // rowsInWriteOrder brings blend members forward, so the indices are put back in table order.
  std::sort(out.begin(), out.end());
  return out;
}

namespace {

// Whether the file at path ends inside a line: not empty and its last byte not a line end.
bool endsInsideALine(const std::string& path) {
  // Binary mode gives the last byte as it stands. A file that cannot be opened, such as one not
  // yet created, counts as not ending inside a line.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bool inside = false;
  // Seeking to one byte before the end fails on an empty file, which leaves inside false.
  if (std::fseek(f, -1, SEEK_END) == 0) {
    const int c = std::fgetc(f);
    inside = c != EOF && c != '\n' && c != '\r';
  }
  std::fclose(f);
  return inside;
}

}  // namespace

Result<Written> appendAssignmentRows(const AssignmentTable& table, const std::string& path) {
  std::string text = linText(table);
  // Without the break, the first new row would run on from an unfinished last line. It is part of
  // the text handed over, so it counts among the bytes added and is cut off with them on failure.
  if (!text.empty() && endsInsideALine(path)) text.insert(text.begin(), '\n');
  return appendTextToFile(path, text);
}

Result<Written> saveAssignmentRows(const AssignmentTable& table, const std::string& path) {
  const std::string text = linText(table);
  // With an element size of 1, fwrite returns a byte count, so a short write shows as a failure. A
  // table with no row to write succeeds without the call.
  return writeOutput(path, WriteMode::Replace, [&text](std::FILE* f) {
    return text.empty() || std::fwrite(text.data(), 1, text.size(), f) == text.size();
  });
}

}  // namespace mw
