#include "core/lines/assignments.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/text/lines.h"

namespace mw {

double catalogPosition(const CatalogCandidate& c, LineScale scale, HarmonicPair harmonics) {
  if (scale == LineScale::Plain) return c.frequency + c.offset;
  // The harmonic stick is drawn at o + f * aliased / measured on the measured axis; the
  // harmonic list holds measured frequencies times measured / aliased, so on that scale the
  // stick sits at f + o * measured / aliased.
  return c.frequency + c.offset * harmonics.measured / harmonics.aliased;
}

namespace {

// Candidate positions on the list's scale, ascending (ties in candidate order), with the
// candidate each came from. NaN positions lie in no window and are left out, so the order is a
// strict weak one and a window's candidates are one run of it.
struct PlacedCandidates {
  std::vector<double> position;
  std::vector<std::size_t> index;

  // The run of positions strictly inside (value - error, value + error): the same two bounds
  // and the same comparisons as withinWindow, so a search finds exactly what a visit finds.
  std::pair<std::size_t, std::size_t> window(double value, double error) const {
    const double lo = value - error, hi = value + error;
    if (!(lo < hi)) return {0, 0};  // NaN or no room: no position can lie inside
    const auto first = std::upper_bound(position.begin(), position.end(), lo);
    const auto last = std::lower_bound(first, position.end(), hi);
    return {static_cast<std::size_t>(first - position.begin()),
            static_cast<std::size_t>(last - position.begin())};
  }
};

template <class Keep>
PlacedCandidates placeCandidates(std::span<const CatalogCandidate> candidates, LineScale scale,
                                 HarmonicPair harmonics, Keep keep) {
  std::vector<std::pair<double, std::size_t>> placed;
  placed.reserve(candidates.size());
  for (std::size_t r = 0; r < candidates.size(); ++r) {
    if (!keep(candidates[r])) continue;
    const double pos = catalogPosition(candidates[r], scale, harmonics);
    if (!std::isnan(pos)) placed.emplace_back(pos, r);
  }
  // Candidates come sorted by catalog frequency and with one shift per slot, so this is
  // usually sorted already or nearly so.
  if (!std::is_sorted(placed.begin(), placed.end())) std::sort(placed.begin(), placed.end());
  PlacedCandidates out;
  out.position.reserve(placed.size());
  out.index.reserve(placed.size());
  for (const auto& [pos, r] : placed) {
    out.position.push_back(pos);
    out.index.push_back(r);
  }
  return out;
}

PlacedCandidates assignableCandidates(std::span<const CatalogCandidate> candidates,
                                      const AssignmentSettings& settings, LineScale scale,
                                      HarmonicPair harmonics) {
  return placeCandidates(candidates, scale, harmonics, [&](const CatalogCandidate& c) {
    return !(c.logIntensity < settings.minLogIntensity) && tagAllows(c);
  });
}

// The pairs of the search, measured values in order and each one's candidates in candidate
// order (a window's run is in position order, which differs where slots have other shifts).
std::vector<AssignmentMatch> pairsOf(std::span<const double> measured,
                                     const PlacedCandidates& placed, double error,
                                     std::size_t total) {
  std::vector<AssignmentMatch> out;
  out.reserve(total);
  for (std::size_t j = 0; j < measured.size(); ++j) {
    const auto [first, last] = placed.window(measured[j], error);
    const std::size_t start = out.size();
    for (std::size_t k = first; k < last; ++k) out.push_back({j, placed.index[k]});
    const auto byCandidate = [](const AssignmentMatch& a, const AssignmentMatch& b) {
      return a.candidate < b.candidate;
    };
    if (!std::is_sorted(out.begin() + start, out.end(), byCandidate))
      std::sort(out.begin() + start, out.end(), byCandidate);
  }
  return out;
}

std::size_t countPairs(std::span<const double> measured, const PlacedCandidates& placed,
                       double error) {
  std::size_t total = 0;
  for (const double v : measured) {
    const auto [first, last] = placed.window(v, error);
    total += last - first;
  }
  return total;
}

}  // namespace

std::vector<AssignmentMatch> matchAssignments(std::span<const double> measured,
                                              std::span<const CatalogCandidate> candidates,
                                              const AssignmentSettings& settings, LineScale scale,
                                              HarmonicPair harmonics) {
  const PlacedCandidates placed = assignableCandidates(candidates, settings, scale, harmonics);
  return pairsOf(measured, placed, settings.error, countPairs(measured, placed, settings.error));
}

Result<std::vector<AssignmentMatch>> matchAssignmentsWithin(
    std::span<const double> measured, std::span<const CatalogCandidate> candidates,
    const AssignmentSettings& settings, LineScale scale, HarmonicPair harmonics,
    std::size_t maxPairs) {
  const PlacedCandidates placed = assignableCandidates(candidates, settings, scale, harmonics);
  const std::size_t total = countPairs(measured, placed, settings.error);
  if (total > maxPairs) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "%zu measured lines and %zu catalog lines would give %zu assignment rows, more "
                  "than the %zu allowed: use a smaller matching window, a higher intensity "
                  "threshold or fewer measured lines",
                  measured.size(), candidates.size(), total, maxPairs);
    return fail(ErrorKind::TooLarge, text);
  }
  return pairsOf(measured, placed, settings.error, total);
}

void markMatchingLines(std::span<const double> measured,
                       std::span<const CatalogCandidate> candidates, double error, LineScale scale,
                       HarmonicPair harmonics, std::span<char> checked) {
  const std::size_t n = std::min(measured.size(), checked.size());
  const PlacedCandidates placed =
      placeCandidates(candidates, scale, harmonics, [](const CatalogCandidate&) { return true; });
  for (std::size_t j = 0; j < n; ++j) {
    const auto [first, last] = placed.window(measured[j], error);
    if (first < last) checked[j] = 1;
  }
}

std::string quantumField(std::string_view quantumText, int q) {
  q = std::max(q, 0);
  const auto at = [&](std::size_t i) { return i < quantumText.size() ? quantumText[i] : ' '; };
  const std::size_t lower = 2 * static_cast<std::size_t>(q) + 1;
  std::string field;
  field.reserve(6 * static_cast<std::size_t>(q));
  for (std::size_t t = 0; t < static_cast<std::size_t>(q); ++t) {
    field.push_back(' ');
    field.push_back(at(2 * t));
    field.push_back(at(2 * t + 1));
  }
  for (std::size_t t = 0; t < static_cast<std::size_t>(q); ++t) {
    field.push_back(' ');
    field.push_back(at(lower + 2 * t));
    field.push_back(at(lower + 2 * t + 1));
  }
  return field;
}

namespace {

// The fields after the frequency, shared by both rows: 4 blanks, e, 1 blank, the intensity
// (already formatted), " // ", the tag, "  s  ", the offset, '\n'.
void appendTail(std::string& row, double error, const char* intensityFormat,
                const CatalogCandidate& c) {
  char buf[800];
  const int n = std::snprintf(buf, sizeof buf, "    %.4f ", error);
  row.append(buf, static_cast<std::size_t>(std::clamp(n, 0, int(sizeof buf) - 1)));
  const int m = std::snprintf(buf, sizeof buf, intensityFormat, std::pow(10.0, c.logIntensity));
  row.append(buf, static_cast<std::size_t>(std::clamp(m, 0, int(sizeof buf) - 1)));
  const int k = std::snprintf(buf, sizeof buf, " // %d  s  %.3f\n", c.tag, c.offset);
  row.append(buf, static_cast<std::size_t>(std::clamp(k, 0, int(sizeof buf) - 1)));
}

void appendFixed4(std::string& row, double v) {
  char buf[400];
  const int n = std::snprintf(buf, sizeof buf, "%.4f", v);
  row.append(buf, static_cast<std::size_t>(std::clamp(n, 0, int(sizeof buf) - 1)));
}

}  // namespace

std::string plainAssignmentRow(const CatalogCandidate& c, double measured, double error) {
  std::string row = quantumField(c.quantumText, c.quantumCount);
  row.resize(kPlainQuantumWidth, ' ');  // pads, or cuts a field of more than 7 numbers
  appendFixed4(row, measured);
  appendTail(row, error, "%.4e", c);
  return row;
}

std::string harmonicAssignmentRow(const CatalogCandidate& c, double listValue, double error) {
  std::string row = quantumField(c.quantumText, c.quantumCount);
  row.append(kHarmonicQuantumGap, ' ');
  appendFixed4(row, listValue);
  appendTail(row, error, "%.4f", c);
  return row;
}

std::string assignmentHeading(int q, LineScale scale, std::string_view firstRow) {
  q = std::max(q, 0);
  std::string h;
  for (const char* state : {"'", "\""})
    for (int t = 1; t <= q; ++t) {
      // A number's field is a blank and two characters: the label is the number's place
      // in its state with a prime for the upper state, two for the lower.
      std::string label = " " + std::to_string(t) + state;
      label.resize(3, ' ');
      h += label;
    }
  const std::size_t frequencyAt = scale == LineScale::Plain
                                      ? kPlainQuantumWidth
                                      : static_cast<std::size_t>(6 * q) + kHarmonicQuantumGap;
  if (scale == LineScale::Plain && h.size() > kPlainQuantumWidth) h.resize(kPlainQuantumWidth);
  // The fields after the quantum numbers: frequency, error, intensity, "//", tag, "s", offset.
  std::string fallback;
  if (firstRow.size() <= frequencyAt) {
    fallback.assign(frequencyAt, ' ');
    fallback += "123456.7890    0.5000 1.0000e-05 // 12345  s  0.000";
    firstRow = fallback;
  }
  std::vector<std::size_t> starts;
  for (std::size_t i = frequencyAt; i < firstRow.size(); ++i)
    if (firstRow[i] != ' ' && firstRow[i] != '\n' && (i == frequencyAt || firstRow[i - 1] == ' '))
      starts.push_back(i);
  const std::pair<std::size_t, const char*> labels[] = {
      {0, "Frequency"}, {1, "Error"}, {2, "Intensity"}, {4, "Tag"}, {6, "Offset"}};
  for (const auto& [field, label] : labels) {
    if (field >= starts.size()) break;
    if (h.size() < starts[field])
      h.resize(starts[field], ' ');
    else
      h += ' ';
    h += label;
  }
  return h;
}

std::vector<std::string> assignmentRows(std::span<const double> measured,
                                        std::span<const CatalogCandidate> candidates,
                                        std::span<const AssignmentMatch> matches, double error,
                                        LineScale scale) {
  std::vector<std::string> rows;
  rows.reserve(matches.size());
  for (const AssignmentMatch& m : matches) {
    const CatalogCandidate& c = candidates[m.candidate];
    rows.push_back(scale == LineScale::Plain
                       ? plainAssignmentRow(c, measured[m.measured], error)
                       : harmonicAssignmentRow(c, measured[m.measured], error));
  }
  return rows;
}

std::vector<std::string> readAssignmentRows(std::string_view text) {
  std::vector<std::string> rows;
  LineSplitter lines(text);
  std::string_view line;
  while (lines.next(line)) rows.emplace_back(line);
  return rows;
}

}  // namespace mw
