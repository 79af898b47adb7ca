// The program and the CLI clamp a workspace's values by one rule: a workspace with every value
// far outside its control's range, put on the bench, gives exactly the notes the core's rule
// gives (the same keys, the same words), so the controls' ranges and valueRanges agree.
#include "core/workspace/value_ranges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/workspace/workspace.h"
#include "gui/workspace_state.h"
#include "gui_support.h"

namespace mw {
namespace {

// Every value with a range set to v (whole numbers to the nearest int).
Workspace everyValueAt(double v) {
  const int i = static_cast<int>(std::clamp(v, -2147483647.0, 2147483647.0));
  Workspace w;
  ViewSettings& s = w.viewSettings;
  s.conditioning.derivative = i;
  s.conditioning.smoothing = i;
  s.temperature = v;
  s.measuredHarmonic = i;
  s.aliasedHarmonic = i;
  s.harmonicPercent = v;
  s.spacing = v;
  s.peakWidth = i;
  for (double& b : w.fit.baseline) b = v;
  w.fit.lineWidth = v;
  w.fit.maxIterations = i;
  LoomisWoodSettings& l = w.loomisWood.settings;
  l.widthMHz = l.skipMHz = l.offsetMHz = l.amplitude = w.loomisWood.arrowStep = v;
  l.pixelWidth = l.pixelHeight = l.maxColumns = l.maxRows = static_cast<long>(i);
  w.lines.errorWindow = w.lines.intensityThreshold = v;
  return w;
}

// The notes of the keys that have a range.
std::vector<std::string> rangeNotes(const std::vector<std::string>& notes) {
  std::vector<std::string> out;
  for (const std::string& n : notes)
    for (const ValueRange& r : valueRanges())
      if (n.rfind(std::string(r.key) + " ", 0) == 0) out.push_back(n);
  std::sort(out.begin(), out.end());
  return out;
}

TEST(ValueRanges, TheProgramClampsAWorkspaceAsTheCoreRuleDoes) {
  for (double v : {1e13, -1e13, 0.0}) {
    test::Bench b;
    std::vector<std::string> program;
    applyWorkspace(*b.wb, everyValueAt(v), program);
    Workspace w = everyValueAt(v);
    std::vector<std::string> core;
    clampToControls(w, core);
    EXPECT_EQ(rangeNotes(program), rangeNotes(core)) << v;
    EXPECT_FALSE(core.empty());
  }
}

}  // namespace
}  // namespace mw
