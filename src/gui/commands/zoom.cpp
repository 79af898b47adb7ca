// Every command that changes the displayed range: zoom in to the cursors, zoom out, scroll
// by the window's width, typed limits, automatic scaling, the scaling panel, the main
// panel's "i"/"o" keys, and the redraw after a simulation setting. The levels themselves are
// kept by the store's ZoomHistory.
#include <QDoubleSpinBox>

#include "gui/commands/commands.h"
#include "gui/controls.h"
#include "gui/panels.h"
#include "gui/platform/graph.h"
#include "gui/redraw.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// The graph's actual ranges become the current level, so a range changed by other means is
// remembered before the level changes.
void readBackLevel(Workbench& wb) {
  ViewRange& v = wb.store().zoom.current();
  wb.graph().xRange(v.xlo, v.xhi);
  wb.graph().yRange(v.ylo, v.yhi);
}

void applyLevel(Workbench& wb) {
  Store& s = wb.store();
  wb.graph().setXRange(s.xlo(), s.xhi());
  wb.graph().setYRange(s.ylo(), s.yhi());
}

// A new level shown: the graph's ranges and the threshold's range follow.
void applyNewLevel(Workbench& wb) {
  Store& s = wb.store();
  applyLevel(wb);
  setCtrlRange(wb.ui.analy->THRESHOLD, s.ylo(), s.yhi());
}

void scroll(Workbench& wb, int direction) {
  ViewRange& v = wb.store().zoom.current();
  const double w = v.xhi - v.xlo;
  v.xlo += direction * w;
  v.xhi += direction * w;
  wb.graph().setXRange(v.xlo, v.xhi);
  setCtrlValue(wb.ui.scaling->X1, v.xlo);
  setCtrlValue(wb.ui.scaling->X2, v.xhi);
  redrawView(wb);
}

void setTypedLimits(Workbench& wb, const Event&) {
  readBackLevel(wb);
  const Ui::SCALING& sc = *wb.ui.scaling;
  wb.store().zoom.push({sc.X1->value(), sc.X2->value(), sc.Y1->value(), sc.Y2->value()});
  // The typed fields stay as typed; a drawn scan shows the level's limits in them.
  applyNewLevel(wb);
  redrawView(wb);
}

// incX1 -> X1, incX2 -> X2, ...: the increment sets its field's arrow step.
void changeIncrement(Workbench& wb, const Event& ev) {
  const Ui::SCALING& sc = *wb.ui.scaling;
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
  if (wb.store().plots.scan()) redrawScan(wb, true);
  redrawCatalogs(wb);
}

void toggleAutoScaling(Workbench& wb, const Event&) {
  if (wb.ui.scaling->X_Scaling->isChecked()) {
    autoScalingOn(wb);
  } else {
    setAutoScalingDimming(wb, false);
  }
  refreshPeakLists(wb);
}

void scaleAutomatically(Workbench& wb, const Event&) {
  setCtrlValue(wb.ui.scaling->X_Scaling, true);
  autoScalingOn(wb);
}

void scaleManually(Workbench& wb, const Event&) {
  setCtrlValue(wb.ui.scaling->X_Scaling, false);
  setAutoScalingDimming(wb, false);
  setCtrlValue(wb.ui.analy->SHOWSCALING, true);
  wb.showPanel("SCALING", true);
}

// A simulation setting changed: the selected slot takes the line width, and the view is
// redrawn with it.
void resetGraphs(Workbench& wb, const Event&) {
  const int slot = std::clamp(ringValue(wb.ui.analy->CATRING), 0, CatalogStore::kSlots - 1);
  wb.catalogs().bySlot[slot].lineWidth = wb.ui.convo->LINEWIDTH->value();
  const bool scanShown = wb.store().plots.scan() != 0;
  if (scanShown) redrawScan(wb, false);
  redrawCatalogs(wb);
  // The harmonic list follows new harmonic numbers.
  if (scanShown) refreshPeakLists(wb);
  rebuildSelectedRingLabel(wb);
}

void keyboardControl(Workbench& wb, const Event& ev) {
  if (ev.type != EventType::KeyPress) return;
  const int ch = ev.data1 & 0xFF;
  if (ch == 'i') zoomIn(wb);
  if (ch == 'o') zoomOut(wb, true);
}

}  // namespace

void setAutoScalingDimming(Workbench& wb, bool autoOn) {
  const Ui::SCALING& sc = *wb.ui.scaling;
  for (QWidget* w : std::initializer_list<QWidget*>{sc.X1, sc.X2, sc.Y1, sc.Y2, sc.incX1, sc.incX2,
                                                    sc.incY1, sc.incY2, sc.UP, sc.DOWN})
    setDimmed(w, autoOn);
}

void zoomIn(Workbench& wb) {
  readBackLevel(wb);
  const QPointF c1 = wb.graph().cursorPos(1), c2 = wb.graph().cursorPos(2);
  wb.store().zoom.push({c1.x(), c2.x(), c1.y(), c2.y()});
  applyNewLevel(wb);
  showLimits(wb);
  redrawView(wb);
}

void zoomOut(Workbench& wb, bool popLevel) {
  readBackLevel(wb);
  if (popLevel) wb.store().zoom.back();
  applyLevel(wb);
  showLimits(wb);
  redrawView(wb);
}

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
