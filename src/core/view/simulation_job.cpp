/*
 * Copies the view settings into a simulation grid and its line sets, passing on the error when the
 * grid is refused.
 */
#include "core/view/simulation_job.h"

namespace mw {

Result<SimulationJob> simulationJob(std::span<const SlotLinesInView> slots, const ViewSettings& v,
                                    double xlo, double xhi) {
  // Runs first, so a refused range or spacing costs no line sets.
  Result<int> points = checkedSimulationPoints(xhi - xlo, v.spacing);
  if (!points) return Failed(points.error());
  SimulationJob job;
  SimParams& p = job.params;
  p.start = xlo;
  p.increment = v.spacing;
  p.pointCount = *points;
  p.shape = v.shape;
  p.derivative = v.simulationDerivative;
  p.lorentzWidth = v.simulationLorentzWidth;
  // None becomes Full here, so a caller that wants sticks only has to decide that before asking
  // for a job.
  p.mode = v.simulation == SimMode::Cutoff ? SimMode::Cutoff : SimMode::Full;
  p.deriv = v.conditioning.derivative;
  p.smooth = v.conditioning.smoothing;
  job.sets = buildLineSets(slots, v.harmonicPercent);
  return job;
}

}  // namespace mw
