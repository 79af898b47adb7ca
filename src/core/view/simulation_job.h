// The simulated spectrum of the lines in view as one job: the grid over the view, the shape,
// mode and conditioning of the view settings, and the line sets of the catalog slots. The
// program and the CLI both build their simulation here.
#pragma once

#include <span>
#include <vector>

#include "core/catalog/line_sets.h"
#include "core/catalog/simulation.h"
#include "core/result.h"
#include "core/view/view_settings.h"

namespace mw {

struct SimulationJob {
  SimParams params;
  std::vector<SimLineSet> sets;
};

// The job over [xlo, xhi] (MHz): the grid starts at xlo with the settings' spacing and has
// checkedSimulationPoints(xhi - xlo, spacing) points (TooLarge past the limit, nothing
// allocated); the settings' shape, their mode (Cutoff, or Full for any other), their second
// difference and moving average; the slots' plain line sets, then their harmonic ones at the
// settings' harmonic percentage (buildLineSets).
Result<SimulationJob> simulationJob(std::span<const SlotLinesInView> slots, const ViewSettings& v,
                                    double xlo, double xhi);

}  // namespace mw
