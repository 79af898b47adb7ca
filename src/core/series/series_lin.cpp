// Assignment rows of a measured series.
#include "core/series/series_lin.h"

#include "core/lines/assignments.h"
#include "core/lines/catalog_candidates.h"

namespace mw {

std::string seriesLinText(const CatalogLines& lines, double shift,
                          std::span<const SeriesMember> members,
                          std::span<const SeriesMeasurement> measured) {
  std::string out;
  const auto row = [&](int line, double frequency, double error) {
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
    out += plainAssignmentRow(c, frequency, error);
  };
  for (std::size_t i = 0; i < members.size() && i < measured.size(); ++i) {
    const SeriesMember& s = members[i];
    const SeriesMeasurement& m = measured[i];
    if (!m.found || !s.present() || !s.quantum.upper.size() || m.blendedFrom >= 0) continue;
    if (m.blend.empty()) {
      row(s.line, m.observed, m.error);
      continue;
    }
    for (const BlendShare& b : m.blend) row(b.line, m.observed, m.error);
  }
  return out;
}

}  // namespace mw
