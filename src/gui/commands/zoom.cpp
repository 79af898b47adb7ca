// Every command that changes the displayed range: zoom in to the cursors, zoom out, scroll
// by the window's width, typed limits, automatic scaling, the scaling panel, the main
// panel's "i"/"o" keys, and the redraw after a simulation setting. The levels themselves are
// kept by the store's ZoomHistory.
#include <QDoubleSpinBox>

#include "gui/catalog_session.h"
#include "gui/commands/registration.h"
#include "gui/controls.h"
#include "gui/panels.h"
#include "gui/platform/graph.h"
#include "gui/redraw.h"
#include "gui/show_hide.h"
#include "gui/workbench.h"
#include "gui/zoom_control.h"

namespace mw {
namespace {

void scroll(Workbench& wb, int direction) {
  ViewRange& v = wb.store().view.zoom.current();
  const double w = v.xhi - v.xlo;
  v.xlo += direction * w;
  v.xhi += direction * w;
  wb.graph().setXRange(v.xlo, v.xhi);
  setCtrlValue(wb.ui.scalingPanel->X1, v.xlo);
  setCtrlValue(wb.ui.scalingPanel->X2, v.xhi);
  markRedraw(wb, kRedrawView);
}

void setTypedLimits(Workbench& wb, const Event&) {
  readBackLevel(wb);
  const Ui::SCALING& sc = *wb.ui.scalingPanel;
  wb.store().view.zoom.push({sc.X1->value(), sc.X2->value(), sc.Y1->value(), sc.Y2->value()});
  // The typed fields stay as typed; a drawn scan shows the level's limits in them.
  applyNewLevel(wb);
  markRedraw(wb, kRedrawView);
}

// incX1 -> X1, incX2 -> X2, ...: the increment sets its field's arrow step.
void changeIncrement(Workbench& wb, const Event& ev) {
  const Ui::SCALING& sc = *wb.ui.scalingPanel;
  const struct {
    const char* name;
    QDoubleSpinBox* increment;
    QDoubleSpinBox* field;
  } pairs[] = {{"incX1", sc.incX1, sc.X1},
               {"incX2", sc.incX2, sc.X2},
               {"incY1", sc.incY1, sc.Y1},
               {"incY2", sc.incY2, sc.Y2}};
  for (const auto& p : pairs)
    if (ev.control == p.name) setCtrlStep(p.field, p.increment->value());
}

void autoScalingOn(Workbench& wb) {
  setAutoScalingDimming(wb, true);
  markRedraw(wb, (wb.store().scanShown() ? kRescaleScan : 0u) | kRedrawCatalogs);
}

void toggleAutoScaling(Workbench& wb, const Event&) {
  if (wb.ui.scalingPanel->X_Scaling->isChecked()) {
    autoScalingOn(wb);
  } else {
    setAutoScalingDimming(wb, false);
  }
  markRedraw(wb, kRedrawPeaks);
}

void scaleAutomatically(Workbench& wb, const Event&) {
  setCtrlValue(wb.ui.scalingPanel->X_Scaling, true);
  autoScalingOn(wb);
}

void scaleManually(Workbench& wb, const Event&) {
  setCtrlValue(wb.ui.scalingPanel->X_Scaling, false);
  setAutoScalingDimming(wb, false);
  setCtrlValue(wb.ui.mainPanel->SHOWSCALING, true);
  wb.showPanel("SCALING", true);
}

// A simulation setting changed: the selected slot takes the line width, and the view is
// redrawn with it.
void resetGraphs(Workbench& wb, const Event&) {
  const int slot = std::clamp(ringValue(wb.ui.mainPanel->CATRING), 0, CatalogStore::kSlots - 1);
  wb.catalogs().bySlot[slot].lineWidth = wb.ui.catalogPanel->LINEWIDTH->value();
  // The harmonic list follows new harmonic numbers.
  markRedraw(wb, kRedrawCatalogs | (wb.store().scanShown() ? kRedrawScan | kRedrawPeaks : 0u));
  rebuildSelectedRingLabel(wb);
}

void keyboardControl(Workbench& wb, const Event& ev) {
  if (ev.type != EventType::KeyPress) return;
  const int ch = ev.keyStroke.character;
  if (ch == 'i') zoomIn(wb);
  if (ch == 'o') zoomOut(wb, true);
}

}  // namespace

void registerZoomCommands(Registry& r) {
  r.add("ZIP", [](Workbench& wb, const Event&) { zoomIn(wb); });
  r.add("ZOP", [](Workbench& wb, const Event&) { zoomOut(wb, true); });
  r.add("Up", [](Workbench& wb, const Event&) { scroll(wb, +1); });
  r.add("Down", [](Workbench& wb, const Event&) { scroll(wb, -1); });
  for (const char* n : {"change_x1", "change_x2", "change_y1", "change_y2"})
    r.add(n, setTypedLimits);
  for (const char* n : {"change_incX1", "change_incX2", "change_incY1", "change_incY2"})
    r.add(n, changeIncrement);
  r.add("setauto", toggleAutoScaling);
  r.add("SSA", scaleAutomatically);
  r.add("SSM", scaleManually);
  registerShowHidePair(r, "Show_Scaling", "Hide_Scaling", &Ui::Analy::SHOWSCALING, "SCALING");
  r.add("RESET_GRAPHS", resetGraphs);
  r.add("setup_keyboard_control", keyboardControl);
}

}  // namespace mw
