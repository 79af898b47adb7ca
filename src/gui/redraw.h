// The redraw chain, in one place: the scan (conditioned column, ranges) → the catalog lines
// in view → their sticks, and the simulation started on the worker → the peak finder. Every
// command that changes what is shown ends in one of these entry points.
#pragma once

#include <span>

namespace mw {

struct Store;
class Workbench;

// The scan: recomputes the conditioned column when the data, the column or the conditioning
// settings changed, and draws it. rescale: fit the ranges to the data and reset the zoom
// history; otherwise keep the current level and hand only the visible points to the graph.
void redrawScan(Workbench& wb, bool rescale);
// The values the graph shows for the loaded scan (second difference, then moving average):
// the conditioned column when it belongs to the loaded scan, else the shown column as read;
// one per point.
std::span<const double> plottedValues(const Store& store);
// The catalog lines in view of every slot at the current range and temperature.
void findCatalogLinesInView(Workbench& wb);
// Redraws the sticks and starts (or clears) the simulated spectrum.
void drawCatalogLines(Workbench& wb);
// The catalog part of the chain: the lines in view, then their sticks and simulation when
// any slot has lines in view (the simulation is cleared when none has).
void redrawCatalogs(Workbench& wb);
// The peak finder: one detector run over the whole processed spectrum, the extrema strictly
// inside the visible window kept in the peak store and listed, unchecked, on the line-list
// panel (as measured) and on the harmonic panel (times measured / aliased harmonic).
void refreshPeakLists(Workbench& wb);
// The whole chain after the displayed range changed: the visible part of the scan (when one
// is drawn), the catalogs, the peak lists.
void redrawView(Workbench& wb);

// Readouts that follow the view: both cursors' positions and differences, and the current
// level's limits in the scaling panel.
void showCursorReadouts(Workbench& wb);
// The rectangle between the two cursors (black outline, no fill), replacing the one before.
void drawCursorRectangle(Workbench& wb);
void showLimits(Workbench& wb);

}  // namespace mw
