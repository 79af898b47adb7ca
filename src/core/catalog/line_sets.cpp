/*
 * Copies the slots' lines in view into sets of their own, in two passes over the slots.
 */
#include "core/catalog/line_sets.h"

namespace mw {

namespace {

void addSet(std::vector<SimLineSet>& sets, const LinesInView* view, double scale, double width) {
  if (!view || view->count <= 0) return;
  // The count must not exceed the length of either vector, since both are copied up to it.
  const auto n = static_cast<std::ptrdiff_t>(view->count);
  sets.push_back({std::vector<double>(view->positions.begin(), view->positions.begin() + n),
                  std::vector<double>(view->intensities.begin(), view->intensities.begin() + n),
                  scale, width});
}

}  // namespace

std::vector<SimLineSet> buildLineSets(std::span<const SlotLinesInView> slots,
                                      double harmonicPercent) {
  std::vector<SimLineSet> sets;
  // At most two sets per slot, so adding them never reallocates.
  sets.reserve(2 * slots.size());
  for (const SlotLinesInView& s : slots) addSet(sets, s.plain, s.scale, s.width);
  // With 50 percent and a slot scale of 2, the set's scale is 1.
  for (const SlotLinesInView& s : slots)
    addSet(sets, s.harmonic, harmonicPercent * s.scale / 100.0, s.width);
  return sets;
}

}  // namespace mw
