// How the graph looks (colours, fonts, grid, title and comment, axis names and tick labels,
// the scan's plot style) as named values: the workspace file keeps them under "appearance".
#pragma once

#include <string>
#include <vector>

#include "core/workspace/settings_map.h"

namespace mw {

class Workbench;

SettingsMap captureAppearance(Workbench& wb);
// Sets what the map names (a name it lacks keeps its current value) and redraws the graph's
// texts; the plots follow at the next redraw. A value a control cannot hold is clamped, with a
// note.
void applyAppearance(Workbench& wb, const SettingsMap& m, std::vector<std::string>& notes);

}  // namespace mw
