// Assignment rows of a measured series.
#include "core/series/series_lin.h"

#include "core/lines/assignments.h"
#include "core/lines/catalog_candidates.h"

namespace mw {

// Turns the measured members of a series into assignment rows and, through a temporary table, into
// the text of an assignment file. Members and measurements are parallel by index, and the longer
// list is cut to the shorter. A measurement with a blend becomes one row per blended line, all
// with the same frequency and error; any other gives one row of weight 1.
std::vector<AssignmentRow> seriesAssignmentRows(const CatalogLines& lines, int slot, double shift,
                                                std::span<const SeriesMember> members,
                                                std::span<const SeriesMeasurement> measured) {
  std::vector<AssignmentRow> out;
  const auto row = [&](int line, double frequency, double error, double weight) {
    if (line < 0 || line >= lines.lineCount()) return;
    const auto k = static_cast<std::size_t>(line);
    const std::string qn = tableQuantumText(lines.quantumText[k], lines.quantumCount);
    CatalogCandidate c;
    c.frequency = lines.frequency[k];
    c.offset = shift;
    c.logIntensity = lines.logIntensity[k];
    c.tag = lines.tag[k];
    c.quantumCount = lines.quantumCount;
    c.quantumText = qn;
    c.slot = slot;
    c.line = line;
    AssignmentRow r =
        assignmentRowOf(c, frequency, error, LineScale::Plain, {}, AssignmentOrigin::Series);
    r.weight = weight;
    out.push_back(std::move(r));
  };
  for (std::size_t i = 0; i < members.size() && i < measured.size(); ++i) {
    const SeriesMember& s = members[i];
    const SeriesMeasurement& m = measured[i];
    // Members of a frequency list count as present with a list index as their line, so the empty
    // quantum numbers keep them from picking unrelated catalog lines. A blendedFrom member holds a
    // copy of its source's measurement, blend included, and would repeat those rows.
    if (!m.found || !s.present() || s.quantum.upper.empty() || m.blendedFrom >= 0) continue;
    if (m.blend.empty()) {
      row(s.line, m.observed, m.error, 1.0);
      continue;
    }
    for (const BlendShare& b : m.blend) row(b.line, m.observed, m.error, b.weight);
  }
  return out;
}

std::string seriesLinText(const CatalogLines& lines, double shift,
                          std::span<const SeriesMember> members,
                          std::span<const SeriesMeasurement> measured) {
  AssignmentTable table;
  table.rows = seriesAssignmentRows(lines, 0, shift, members, measured);
  return linText(table);
}

}  // namespace mw
