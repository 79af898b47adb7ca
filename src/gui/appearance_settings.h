// The workspace's "appearance" section: the remembered appearance and options (the same keys
// and values the program keeps between runs, see remembered_settings.h) and the comment the
// graph's title shows, as named values.
#pragma once

#include <string>
#include <vector>

#include "core/workspace/settings_map.h"

namespace mw {

class Workbench;

SettingsMap captureAppearance(Workbench& wb);
// Sets what the map names (a name it lacks keeps its current value). A value a control cannot
// hold is clamped and a value of the wrong kind kept, each with a note naming its key.
void applyAppearance(Workbench& wb, const SettingsMap& m, std::vector<std::string>& notes);

}  // namespace mw
