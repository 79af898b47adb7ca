// The line sets a simulation sums: one per slot with lines in view, the plain lines of every
// slot first, then the harmonic lines of every slot.
#pragma once

#include <span>
#include <vector>

#include "core/catalog/intensity.h"
#include "core/catalog/simulation.h"

namespace mw {

// One slot's lines in view as the simulation sees them. Either view may be null (an empty
// slot, or no harmonic lines); only the first `count` entries of a view are used.
struct SlotLinesInView {
  const LinesInView* plain = nullptr;
  const LinesInView* harmonic = nullptr;
  double scale = 1.0;  // intensity scale of the slot
  double width = 0.5;  // line width, MHz
};

// Plain sets of the slots in order (scale = the slot's scale), then harmonic sets in order
// (scale = harmonicPercent * the slot's scale / 100). A view with no lines gives no set.
std::vector<SimLineSet> buildLineSets(std::span<const SlotLinesInView> slots,
                                      double harmonicPercent);

}  // namespace mw
