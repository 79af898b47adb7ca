// The Curves list: every item drawn on the main graph (the scan, the simulation, each catalog
// slot's sticks and harmonic sticks, the fit and its residual, the calculator result, the line
// labels, the cursor rectangle and the cursors), each named, with show/hide and remove. The
// "Curves" dock, the graph's context menu and the legend all follow it.
//
// A new overlay registers itself with one line in kinds() of curves.cpp: its id, its name and
// its plot handle in the store, e.g.
//     add(plot("fitModel", "Fitted model", &PlotHandles::fitModel));
// From then on it is listed while its handle holds a plot; the user can hide it (it stays
// hidden when it is drawn again under a new handle, until shown), remove it (as Erase removes:
// the plot is deleted and its handle emptied; what the program draws again comes back), and
// the legend names it while it is shown. An overlay with several plots, or one that needs
// more than its plots deleted on removal, fills the other fields of CurveKind.
//
// The legend lists exactly the curves shown (not the labels, the rectangle or the cursors),
// in the list's order, once more than one is drawn and while "Legend" is ticked.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mw {

class Workbench;

// One item as listed now.
struct Curve {
  std::string id;     // stable: the hidden set keeps it ("fit", "catalog3", ...)
  QString name;       // as the list, the menu and the legend show it
  bool shown = true;  // not hidden by the user
  bool removable = true;
};

// The items drawn now, in the list's order.
std::vector<Curve> drawnCurves(Workbench& wb);
// Hides or shows an item; it stays so when it is drawn again. Unknown ids are ignored.
void setCurveShown(Workbench& wb, const std::string& id, bool shown);
// The same for several items at once (the dock's check marks).
void setCurvesShown(Workbench& wb, const std::vector<std::pair<std::string, bool>>& shown);
// Takes an item off the graph as Erase does; false (nothing done) when it cannot be removed.
bool removeCurve(Workbench& wb, const std::string& id);
// Whether the legend is shown.
void setLegendShown(Workbench& wb, bool shown);

// Brings the graph in step with the list: hidden items out of sight (also those drawn again
// since), the legend naming exactly what is shown, and the dock's list. Run after every
// command and redraw, before every repaint of the graph and before a figure is drawn.
void syncCurves(Workbench& wb);

}  // namespace mw
