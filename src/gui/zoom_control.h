// The zoom levels shown on the graph: zooming in to the cursors, out to the level before,
// and the scaling panel's fields that automatic scaling dims.
#pragma once

#include "core/spectrum/zoom_history.h"

namespace mw {

class Workbench;

// The graph's actual ranges become the current level (before any change of level).
void readBackLevel(Workbench& wb);
// The current level on the graph.
void applyLevel(Workbench& wb);
// A new level shown: the graph's ranges and the threshold's range follow.
void applyNewLevel(Workbench& wb);
void zoomIn(Workbench& wb);
// popLevel: go one level back; otherwise redraw the current level.
void zoomOut(Workbench& wb, bool popLevel);
// r shown as a new zoom level (one "o" returns to the view before) or in place of the current
// one; the threshold's range and the scaling panel follow, and the view is redrawn.
void showView(Workbench& wb, const ViewRange& r, bool newLevel);
// With "Fit y to data" on, r's y range becomes the extremes of the plotted values inside r's
// x range; otherwise (or with no scan drawn) r is left as it is.
void fitYToVisibleData(Workbench& wb, ViewRange& r);
// The ten controls of the scaling panel that automatic scaling dims.
void setAutoScalingDimming(Workbench& wb, bool autoOn);

}  // namespace mw
