// The label a catalog slot shows in the catalog ring.
#pragma once

#include <string>
#include <string_view>

namespace mw {

// The name in 59 characters (shorter padded with blanks, longer shows its last 59), four
// blanks, fine "%.3f", "e+", coarse, two blanks, line width "%.3f" (MHz), two blanks, shift
// "%.3f" (MHz).
std::string catalogRingLabel(std::string_view name, double fine, int coarse, double lw,
                             double shift);
// Rebuilds a label from the first 59 characters of the current one.
std::string rebuildRingLabel(std::string_view currentLabel, double fine, int coarse, double lw,
                             double shift);

}  // namespace mw
