#include "core/lines/assignments.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/text/lines.h"

namespace mw {

double catalogPosition(const CatalogCandidate& c, LineScale scale, HarmonicPair harmonics) {
  if (scale == LineScale::Plain) return c.frequency + c.offset;
  // The harmonic stick is drawn at o + f * aliased / measured on the measured axis; the
  // harmonic list holds measured frequencies times measured / aliased, so on that scale the
  // stick sits at f + o * measured / aliased.
  return c.frequency + c.offset * harmonics.measured / harmonics.aliased;
}

std::vector<AssignmentMatch> matchAssignments(std::span<const double> measured,
                                              std::span<const CatalogCandidate> candidates,
                                              const AssignmentSettings& settings,
                                              LineScale scale, HarmonicPair harmonics) {
  std::vector<AssignmentMatch> out;
  for (std::size_t j = 0; j < measured.size(); ++j) {
    const double v = measured[j];
    for (std::size_t r = 0; r < candidates.size(); ++r) {
      const CatalogCandidate& c = candidates[r];
      if (c.logIntensity < settings.minLogIntensity) continue;
      if (!tagAllows(c)) continue;
      if (withinWindow(v, catalogPosition(c, scale, harmonics), settings.error)) {
        out.push_back({j, r});
      }
    }
  }
  return out;
}

void markMatchingLines(std::span<const double> measured,
                       std::span<const CatalogCandidate> candidates, double error,
                       LineScale scale, HarmonicPair harmonics, std::span<char> checked) {
  const std::size_t n = std::min(measured.size(), checked.size());
  for (const CatalogCandidate& c : candidates) {
    const double pos = catalogPosition(c, scale, harmonics);
    for (std::size_t j = 0; j < n; ++j) {
      if (withinWindow(measured[j], pos, error)) checked[j] = 1;
    }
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

std::vector<std::string> assignmentRows(std::span<const double> measured,
                                        std::span<const CatalogCandidate> candidates,
                                        std::span<const AssignmentMatch> matches, double error,
                                        LineScale scale) {
  std::vector<std::string> rows;
  rows.reserve(matches.size());
  for (const AssignmentMatch& m : matches) {
    const CatalogCandidate& c = candidates[m.candidate];
    rows.push_back(scale == LineScale::Plain ? plainAssignmentRow(c, measured[m.measured], error)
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
