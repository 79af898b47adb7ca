/*
 * Walks the slots' lines, keeps those drawn inside the range and returns them by ascending
 * frequency with the texts they view. Candidates and texts grow in step, so index k pairs them
 * until the views are set. Only after that may the candidates be reordered.
 */
#include "core/lines/catalog_candidates.h"

#include <algorithm>
#include <numeric>

namespace mw {

std::string tableQuantumText(const QuantumText& raw, int q) {
  const auto n = static_cast<std::size_t>(std::clamp(q, 0, 6));
  std::string text;
  text.reserve(4 * n + 1);
  // A text shorter than its 24 characters ends at its terminator: read it as blanks.
  const auto at = [&](std::size_t i) { return raw[i] == '\0' ? ' ' : raw[i]; };
  // Once a NUL is met, everything after it is blank, the lower state included: with q = 2, "12"
  // and a NUL give "12" and seven blanks.
  bool ended = false;
  for (std::size_t i = 0; i < 2 * n; ++i) {
    ended = ended || raw[i] == '\0';
    text.push_back(ended ? ' ' : at(i));
  }
  text.push_back(' ');
  for (std::size_t i = 12; i < 12 + 2 * n; ++i) {
    ended = ended || raw[i] == '\0';
    text.push_back(ended ? ' ' : at(i));
  }
  return text;
}

CandidateList catalogCandidatesInView(std::span<const CatalogSlotRef> slots, double rangeLow,
                                      double rangeHigh, LineScale scale, HarmonicPair harmonics) {
  const double lo = std::min(rangeLow, rangeHigh);
  const double hi = std::max(rangeLow, rangeHigh);
  CandidateList out;
  for (const CatalogSlotRef& s : slots) {
    if (!s.lines) continue;
    const CatalogLines& L = *s.lines;
    for (int i = 0; i < L.lineCount(); ++i) {
      const double f = L.frequency[i];
      // With measured 2, aliased 1, f = 100 and shift 3, the stick is at 3 + 50 = 53; the shift is
      // not scaled.
      const double pos = scale == LineScale::Plain
                             ? f + s.shift
                             : s.shift + f * harmonics.aliased / harmonics.measured;
      // A NaN position fails this test, so no NaN frequency reaches the sort, whose order it would
      // break.
      if (!(lo < pos && pos < hi)) continue;
      CatalogCandidate c;
      c.frequency = f;
      c.offset = s.shift;
      c.logIntensity = L.logIntensity[i];
      c.tag = L.tag[i];
      c.tagless = s.tagless;
      c.quantumCount = L.quantumCount;
      c.slot = s.slot;
      c.line = i;
      out.candidates.push_back(c);
      out.quantumTexts.push_back(tableQuantumText(L.quantumText[i], L.quantumCount));
    }
  }
  // Views only once the texts no longer move.
  for (std::size_t k = 0; k < out.candidates.size(); ++k) {
    out.candidates[k].quantumText = out.quantumTexts[k];
  }
  std::vector<std::size_t> order(out.candidates.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return out.candidates[a].frequency < out.candidates[b].frequency;
  });
  // Only the candidates are rearranged; the strings stay put, so each copied view still points at
  // its own text.
  std::vector<CatalogCandidate> sorted;
  sorted.reserve(order.size());
  for (std::size_t k : order) sorted.push_back(out.candidates[k]);
  out.candidates = std::move(sorted);
  return out;
}

}  // namespace mw
