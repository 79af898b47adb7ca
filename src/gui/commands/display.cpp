// The graph's own events (cursors, double and right clicks, keys), refresh, erase and the
// plot-style menu items. The scan's drawing itself is the first step of the redraw chain.
#include "gui/commands/registration.h"
#include "gui/fit_curves.h"
#include "gui/panels.h"
#include "gui/platform/graph.h"
#include "gui/redraw.h"
#include "gui/scan_overlays.h"
#include "gui/workbench.h"
#include "gui/zoom_control.h"

namespace mw {
namespace {

void graphEvent(Workbench& wb, const Event& ev) {
  switch (ev.type) {
    case EventType::ValueChanged: {
      showCursorReadouts(wb);
      drawCursorRectangle(wb);
      break;
    }
    case EventType::LeftDoubleClick:
      zoomOut(wb, true);
      break;
    case EventType::RightClick:
      zoomIn(wb);
      break;
    case EventType::KeyPress:
      if (ev.keyStroke.character) zoomOut(wb, false);
      break;
    default:
      break;
  }
}

void refresh(Workbench& wb, const Event&) {
  markRedraw(wb, (wb.ui.scalingPanel->X_Scaling->isChecked() ? kRescaleScan : kRedrawScan) |
                     kRedrawCatalogs);
}

void eraseGraphs(Workbench& wb, const Event&) {
  // The scan, simulation, calculator and fit plots, the sticks of catalog slots 0..7 and the
  // line labels.
  PlotHandles& plots = wb.store().view.plots;
  const auto erase = [&wb](int& handle) {
    if (handle) handle = wb.graph().deletePlot(handle);
  };
  for (int* handle : {&plots.scan(), &plots.simulation(), &plots.calculator()}) erase(*handle);
  eraseFitCurves(wb);
  for (int slot = 0; slot < 8; ++slot) erase(plots.catalog(slot));
  removeLineLabels(wb);
  wb.store().view.scanOutOfView = false;
}

void setSpikeStyle(Workbench& wb, const Event&) { wb.store().view.look.plotType = kSpikes; }
void setLineStyle(Workbench& wb, const Event&) { wb.store().view.look.plotType = kThinLine; }

}  // namespace

void registerDisplayCommands(Registry& r) {
  r.add("Graph", graphEvent);
  r.add("FR", refresh);
  r.add("erase_graphs", eraseGraphs);
  r.add("SDGS", setSpikeStyle);
  r.add("SDGL", setLineStyle);
}

}  // namespace mw
