// The simulated spectrum of the lines in view, computed on the worker: the last step of the
// catalog part of the redraw when a simulation mode is chosen.
#pragma once

namespace mw {

class Workbench;
struct ViewSettings;

// Schedules a simulated spectrum of the lines in view with the redraw's settings (superseding
// a queued or running one); a grid over the point limit is refused with a message and clears
// the old simulation.
void startSimulation(Workbench& wb, const ViewSettings& v);

// Draws the last simulated spectrum again (replacing its plot), scaled to the view when
// "Scale simulation to view" was on at the last redraw (CatalogStore::scaleSimulationToView);
// nothing is drawn when there is no simulated spectrum.
void drawSimulation(Workbench& wb);

}  // namespace mw
