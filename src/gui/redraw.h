// The redraw chain, in one place: the scan (conditioned column, ranges) → the catalog lines
// in view and their tables → their sticks, and the simulation started on the worker → the
// peak finder. Commands mark what they changed; one flush at the end of the command runs
// exactly the steps the marks need, each once, in that order.
#pragma once

#include <QString>
#include <span>

#include "gui/redraw_marks.h"

namespace mw {

struct CatalogRing;
struct FoundPeaks;
struct RedrawSettings;
struct Store;
struct PlottedPyramid;
class Workbench;

// Marks steps to run. Inside a batch they wait for its end; outside one they run at once.
void markRedraw(Workbench& wb, unsigned marks);
// Runs the marked steps now (a command that reads what the redraw computes calls it first).
void flushRedraw(Workbench& wb);

// Holds the marks of everything done while it lives, and flushes them when the outermost
// batch ends: the registry wraps every command in one, so a command redraws once.
class RedrawBatch {
 public:
  explicit RedrawBatch(Workbench& wb);
  ~RedrawBatch();
  RedrawBatch(const RedrawBatch&) = delete;
  RedrawBatch& operator=(const RedrawBatch&) = delete;

 private:
  Workbench& wb_;
};

// The steps themselves, as the flush runs them (benchmarks time them one by one).
// The scan: recomputes the conditioned column when the data, the column or the conditioning
// settings changed, and draws it. rescale: fit the ranges to the data and reset the zoom
// history; otherwise keep the current level and hand only the visible points to the graph.
void redrawScan(Workbench& wb, bool rescale);
// The values the graph shows for the loaded scan (second difference, then moving average):
// the conditioned column when it belongs to the loaded scan, else the shown column as read;
// one per point.
std::span<const double> plottedValues(const Store& store);
// The min/max pyramid of plottedValues, built again only for another column (null without a
// complete scan of two points or more).
const PlottedPyramid& plottedPyramid(Store& store);
// The catalog lines in view of every slot at the current range and temperature.
void findCatalogLinesInView(Workbench& wb);
// Redraws the sticks and starts (or clears) the simulated spectrum.
void drawCatalogLines(Workbench& wb);
// The peak finder: one detector run over the whole processed spectrum, the extrema strictly
// inside the visible window kept in the peak store and listed, unchecked, on the line-list
// panel (as measured) and on the harmonic panel (times measured / aliased harmonic).
void refreshPeakLists(Workbench& wb);
// The search `how` records, run again on the processed spectrum now drawn: the same measured
// lines and lists it left. False (nothing searched) when the spectrum drawn is not the one it
// searched.
bool findPeaksAgain(Workbench& wb, const FoundPeaks& how);

// Every open slot's ring item shows the slot's colour as a swatch; an empty slot shows none.
void drawSlotSwatches(Workbench& wb, const CatalogRing& ring);

// Points of the loaded scan inside the current x range and catalog lines in view per open
// slot, on the status line after any redraw.
// The points and catalog lines in view, as the status line counts them.
QString viewCountsText(Workbench& wb);
void showViewCounts(Workbench& wb);
// The same with what the view hides from a new user said after the counts: sticks too small
// to see, a scan squeezed by the y range's fixed -0.5 .. 0.5 (each with the option that helps).
void showViewCounts(Workbench& wb, const RedrawSettings& rs);

// The threshold slide's range follows the view's y range; the threshold the user set comes
// back when the range holds it, and the status line says when it does not.
void followThresholdRange(Workbench& wb);

// Readouts that follow the view: both cursors' positions and differences, and the current
// level's limits in the scaling panel.
void showCursorReadouts(Workbench& wb);
// The rectangle between the two cursors (black outline, no fill), replacing the one before.
void drawCursorRectangle(Workbench& wb);
void showLimits(Workbench& wb);

}  // namespace mw
