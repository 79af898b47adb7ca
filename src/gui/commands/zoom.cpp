// The zoom history and every command that changes the displayed range: zoom in to the
// cursors, zoom out, scroll by the window's width, typed limits, automatic scaling, the
// scaling panel, the main panel's "i"/"o" keys, and the redraw after a simulation setting.
#include <algorithm>

#include "gui/commands/commands.h"
#include "gui/controls.h"
#include "gui/platform/graph.h"
#include "gui/workbench.h"

namespace mw {
namespace {

constexpr double kMinSpan = 0.001;  // smallest level width in x (MHz) and in y

// Limits ordered and at least kMinSpan apart.
void orderAndSpan(double& lo, double& hi) {
  if (hi < lo) std::swap(lo, hi);
  if (hi < lo + kMinSpan) hi = lo + kMinSpan;
}

// The graph's actual ranges become the current level, so a range changed by other means is
// remembered before the level changes.
void readBackLevel(Workbench& wb) {
  Store& s = wb.store();
  wb.graph().xRange(s.ZX[s.zoomtop], s.ZX[s.zoomtop + 1]);
  wb.graph().yRange(s.ZY[s.zoomtop], s.ZY[s.zoomtop + 1]);
}

void pushLevel(Workbench& wb, double xlo, double xhi, double ylo, double yhi) {
  Store& s = wb.store();
  s.zoomtop = std::min(s.zoomtop + 2, Store::kDeepestLevel);
  orderAndSpan(xlo, xhi);
  orderAndSpan(ylo, yhi);
  s.ZX[s.zoomtop] = xlo;
  s.ZX[s.zoomtop + 1] = xhi;
  s.ZY[s.zoomtop] = ylo;
  s.ZY[s.zoomtop + 1] = yhi;
}

void applyLevel(Workbench& wb) {
  Store& s = wb.store();
  wb.graph().setXRange(s.xlo(), s.xhi());
  wb.graph().setYRange(s.ylo(), s.yhi());
}

void redrawScanKeepingRanges(Workbench& wb) {
  if (wb.store().plothandles.scanplot()) {
    CalcData(wb, 0);
    Thresh(wb);
  }
}

void scroll(Workbench& wb, int direction) {
  Store& s = wb.store();
  const double w = s.xhi() - s.xlo();
  s.ZX[s.zoomtop] += direction * w;
  s.ZX[s.zoomtop + 1] += direction * w;
  wb.graph().setXRange(s.xlo(), s.xhi());
  wb.set("SCALING", "X1", s.xlo());
  wb.set("SCALING", "X2", s.xhi());
  redrawScanKeepingRanges(wb);
  redrawTail(wb);
}

int Set_XY(Workbench& wb, const Event&) {
  readBackLevel(wb);
  pushLevel(wb, wb.val("SCALING", "X1"), wb.val("SCALING", "X2"), wb.val("SCALING", "Y1"),
            wb.val("SCALING", "Y2"));
  Store& s = wb.store();
  setCtrlRange(wb.ctrl("Analy", "THRESHOLD"), s.ylo(), s.yhi());
  applyLevel(wb);
  redrawScanKeepingRanges(wb);
  redrawTail(wb);
  Thresh(wb);
  return 0;
}

int changeIncrement(Workbench& wb, const Event& ev) {
  // incX1 -> X1, incX2 -> X2, ...
  const QString target = ev.control.mid(3);
  setCtrlStep(wb.ctrl("SCALING", target), wb.val("SCALING", ev.control));
  return 0;
}

void autoScalingOn(Workbench& wb) {
  setAutoScalingDimming(wb, true);
  if (wb.store().plothandles.scanplot()) CalcData(wb, 1);
  redrawTail(wb);
}

int setauto(Workbench& wb, const Event&) {
  if (wb.ival("SCALING", "X_Scaling")) {
    autoScalingOn(wb);
  } else {
    setAutoScalingDimming(wb, false);
  }
  Thresh(wb);
  return 0;
}

int RESET_GRAPHS(Workbench& wb, const Event&) {
  const int slot = wb.ival("Analy", "CATRING");
  CatalogSlot& cs = wb.catalogs().bySlot[std::clamp(slot, 0, CatalogStore::kSlots - 1)];
  cs.lwn = wb.val("CONVO", "LINEWIDTH");
  redrawScanKeepingRanges(wb);
  CalcCat(wb);
  if (wb.catalogs().linesInView() > 0) {
    PlotCat(wb);
  } else if (wb.store().plothandles.simplot()) {
    wb.store().plothandles.simplot() = wb.graph().deletePlot(wb.store().plothandles.simplot());
  }
  rebuildSelectedRingLabel(wb);
  return 0;
}

int setup_keyboard_control(Workbench& wb, const Event& ev) {
  if (ev.type != EventType::KeyPress) return 0;
  const int ch = ev.data1 & 0xFF;
  if (ch == 'i') zoomIn(wb);
  if (ch == 'o') zoomOut(wb, 1);
  return 0;
}

}  // namespace

void showLimits(Workbench& wb) {
  Store& s = wb.store();
  wb.set("SCALING", "X1", s.xlo());
  wb.set("SCALING", "X2", s.xhi());
  wb.set("SCALING", "Y1", s.ylo());
  wb.set("SCALING", "Y2", s.yhi());
}

void setAutoScalingDimming(Workbench& wb, bool autoOn) {
  for (const char* n : {"X1", "X2", "Y1", "Y2", "incX1", "incX2", "incY1", "incY2", "UP", "DOWN"})
    setDimmed(wb.ctrl("SCALING", n), autoOn);
}

void zoomIn(Workbench& wb) {
  readBackLevel(wb);
  const QPointF c1 = wb.graph().cursorPos(1), c2 = wb.graph().cursorPos(2);
  pushLevel(wb, c1.x(), c2.x(), c1.y(), c2.y());
  Store& s = wb.store();
  applyLevel(wb);
  setCtrlRange(wb.ctrl("Analy", "THRESHOLD"), s.ylo(), s.yhi());
  showLimits(wb);
  redrawScanKeepingRanges(wb);
  redrawTail(wb);
  Thresh(wb);
}

void zoomOut(Workbench& wb, int popLevel) {
  readBackLevel(wb);
  Store& s = wb.store();
  if (popLevel == 1 && s.zoomtop > 0) s.zoomtop -= 2;
  applyLevel(wb);
  showLimits(wb);
  redrawScanKeepingRanges(wb);
  redrawTail(wb);
  Thresh(wb);
}

void registerZoomCommands(Registry& r) {
  r.add("ZIP", [](Workbench& wb, const Event&) {
    zoomIn(wb);
    return 0;
  });
  r.add("ZOP", [](Workbench& wb, const Event&) {
    zoomOut(wb, 1);
    return 0;
  });
  r.add("Up", [](Workbench& wb, const Event&) {
    scroll(wb, +1);
    return 0;
  });
  r.add("Down", [](Workbench& wb, const Event&) {
    scroll(wb, -1);
    return 0;
  });
  for (const char* n : {"change_x1", "change_x2", "change_y1", "change_y2"}) r.add(n, Set_XY);
  for (const char* n : {"change_incX1", "change_incX2", "change_incY1", "change_incY2"})
    r.add(n, changeIncrement);
  r.add("setauto", setauto);
  r.add("SSA", [](Workbench& wb, const Event&) {
    wb.set("SCALING", "X_Scaling", 1);
    autoScalingOn(wb);
    return 0;
  });
  r.add("SSM", [](Workbench& wb, const Event&) {
    wb.set("SCALING", "X_Scaling", 0);
    setAutoScalingDimming(wb, false);
    wb.set("Analy", "SHOWSCALING", 1);
    wb.showPanel("SCALING", true);
    return 0;
  });
  r.add("Show_Scaling", [](Workbench& wb, const Event&) {
    wb.showPanel("SCALING", wb.ival("Analy", "SHOWSCALING") != 0);
    return 0;
  });
  r.add("Hide_Scaling", [](Workbench& wb, const Event&) {
    wb.showPanel("SCALING", false);
    wb.set("Analy", "SHOWSCALING", 0);
    return 0;
  });
  r.add("RESET_GRAPHS", RESET_GRAPHS);
  r.add("setup_keyboard_control", setup_keyboard_control);
}

}  // namespace mw
