// The zoom levels shown on the graph: zooming in to the cursors, out to the level before,
// and the scaling panel's fields that automatic scaling dims.
#pragma once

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
// The ten controls of the scaling panel that automatic scaling dims.
void setAutoScalingDimming(Workbench& wb, bool autoOn);

}  // namespace mw
