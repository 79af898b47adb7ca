/*
 * Moves the graph between the zoom levels kept in the store. A push or pop first copies the
 * graph's actual ranges into the current level, then changes the level, writes the store's ranges
 * to the graph, shows the limits and marks the view for redraw. The y fit edits only the range
 * passed to it, so it has to run before that range is shown.
 */
#include "gui/zoom_control.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/spectrum/conditioning.h"
#include "gui/controls.h"
#include "gui/panels.h"
#include "gui/platform/graph.h"
#include "gui/redraw.h"
#include "gui/workbench.h"

namespace mw {

void applyLevel(Workbench& wb) {
  Store& s = wb.store();
  wb.graph().setXRange(s.xlo(), s.xhi());
  wb.graph().setYRange(s.ylo(), s.yhi());
}

// A new level shown: the graph's ranges and the threshold's range follow.
void applyNewLevel(Workbench& wb) {
  applyLevel(wb);
  followThresholdRange(wb);
}

// A range changed by other means is remembered before the level changes.
void readBackLevel(Workbench& wb) {
  // A reference into the zoom history: the graph's ranges overwrite the current level in place.
  ViewRange& v = wb.store().view.zoom.current();
  wb.graph().xRange(v.xlo, v.xhi);
  wb.graph().yRange(v.ylo, v.yhi);
}

void setAutoScalingDimming(Workbench& wb, bool autoOn) {
  const Ui::SCALING& sc = *wb.ui.scalingPanel;
  for (QWidget* w : std::initializer_list<QWidget*>{sc.X1, sc.X2, sc.Y1, sc.Y2, sc.incX1, sc.incX2,
                                                    sc.incY1, sc.incY2, sc.UP, sc.DOWN})
    setDimmed(w, autoOn);
}

void zoomIn(Workbench& wb) {
  readBackLevel(wb);
  const QPointF c1 = wb.graph().cursorPos(1), c2 = wb.graph().cursorPos(2);
  wb.store().view.zoom.push({c1.x(), c2.x(), c1.y(), c2.y()});
  applyNewLevel(wb);
  showLimits(wb);
  markRedraw(wb, kRedrawView);
}

void zoomOut(Workbench& wb, bool popLevel) {
  readBackLevel(wb);
  // Without a pop, the level just read back is applied again, so the view stays where it is.
  if (popLevel) wb.store().view.zoom.back();
  applyLevel(wb);
  showLimits(wb);
  markRedraw(wb, kRedrawView);
}

void showView(Workbench& wb, const ViewRange& r, bool newLevel) {
  Store& s = wb.store();
  // Gestures follow the data's own scale in y: a millionth of the values' size at least,
  // instead of the cursors' fixed 0.001.
  const double minYSpan = 1e-6 * std::max(std::abs(r.ylo), std::abs(r.yhi));
  if (newLevel) {
    readBackLevel(wb);
    s.view.zoom.push(r, minYSpan);
  } else {
    // No read-back here: the current level is about to be overwritten.
    s.view.zoom.replace(r, minYSpan);
  }
  // The ranges come from the store, not from r, so the graph shows what the history kept under the
  // minimum y span.
  wb.graph().setXRange(s.xlo(), s.xhi());
  wb.graph().setYRange(s.ylo(), s.yhi());
  followThresholdRange(wb);
  showLimits(wb);
  markRedraw(wb, kRedrawView);
}

void fitYToVisibleData(Workbench& wb, ViewRange& r) {
  Store& s = wb.store();
  if (!wb.ui.scalingPanel->FITYDATA->isChecked() || !s.document.scan.complete() || !s.scanShown())
    return;
  const long n = s.document.scan.pointCount;
  const double* values = s.view.conditioned.valuesFor(s.document.scan);
  if (!values) return;
  const IndexRange ir = visibleIndices(std::span<const double>(s.document.scan.x(), n),
                                       s.document.scan.xLayout, r.xlo, r.xhi);
  if (ir.empty()) return;
  // Both end indices are included: i0 = 3 and i1 = 7 give 5 values.
  const YRange y = fittedYRange(std::span<const double>(values + ir.i0, ir.i1 - ir.i0 + 1));
  r.ylo = y.ymin;
  r.yhi = y.ymax;
}

}  // namespace mw
