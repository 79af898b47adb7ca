// The fit's curves on the main graph, drawn from the document. With the residual pane hidden a
// line fit draws the fitted lines and the data less them over the scan; with the pane shown it
// draws the fitted model (baseline plus lines) over the scan and the data less the model in
// the pane under the graph. A baseline fit draws the baseline, and in the pane the data less
// it. Lines chosen in the "Fitted lines" table are drawn alone, each over the baseline.
#pragma once

#include <vector>

namespace mw {

class Workbench;
struct FitState;
struct OverlayCurves;

// Takes every fit curve off the graph and draws them again from the document.
void drawFitCurves(Workbench& wb);
// Takes every fit curve off the graph; the document keeps them.
void eraseFitCurves(Workbench& wb);
// The pane shown or hidden (the graph's and the store's), the curves drawn for it, and the
// fit panel's check box and the View menu item in step.
void showResidualPane(Workbench& wb, bool shown);

// The fitted model at c.fitX: the baseline plus the fitted lines; empty when the baseline is
// not known (a fit kept by an older program).
std::vector<double> fittedModel(const OverlayCurves& c);
// A line fit's data less its model at c.fitX, from the data less the lines and the baseline.
std::vector<double> lessModel(const OverlayCurves& c);
// Fitted line `line` alone over the baseline at c.fitX (over zero when the baseline is not
// known); empty for no such line.
std::vector<double> lineAlone(const FitState& f, const OverlayCurves& c, int line);

}  // namespace mw
