// The catalog lines of the open slots that lie in view, as candidates for assignments and
// "Mark Lines": every line in view (no per-slot cap), sorted by catalog frequency.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/formats/catalog_lines.h"
#include "core/lines/assignments.h"

namespace mw {

// One open slot.
struct CatalogSlotRef {
  const CatalogLines* lines = nullptr;  // null: an empty slot
  double shift = 0.0;                   // the slot's shift, MHz
  bool tagless = false;                 // the format carries no tag (Tolvane)
  int slot = 0;                         // slot number 0..9
};

// The catalog table's quantum-number text of one line: the first 2q characters, one blank,
// then 2q characters from character 12 (4q + 1 characters; q is clamped to 0..6).
std::string tableQuantumText(const QuantumText& raw, int q);

// Candidates and the texts their quantumText views point into. Moving the list keeps the
// views valid; copying does not (the copy's views still point into the original).
struct CandidateList {
  std::vector<std::string> quantumTexts;
  std::vector<CatalogCandidate> candidates;
  CandidateList() = default;
  CandidateList(CandidateList&&) = default;
  CandidateList& operator=(CandidateList&&) = default;
  CandidateList(const CandidateList&) = delete;
  CandidateList& operator=(const CandidateList&) = delete;
};

// Lines strictly inside the view (the two limits in either order): on the plain scale at
// f + shift, on the harmonic scale where the harmonic stick is drawn, shift + f * aliased /
// measured. Slots in the given order, lines in file order, then sorted by catalog frequency
// (stable: equal frequencies keep slot and file order).
CandidateList catalogCandidatesInView(std::span<const CatalogSlotRef> slots, double rangeLow,
                                      double rangeHigh, LineScale scale, HarmonicPair harmonics);

}  // namespace mw
