// The scan's own plot: conditioning, the y range, the two redraw forms, the cursors and the
// graph's events, erase, refresh and the plot-style menu items.
#include <QPlainTextEdit>
#include <algorithm>

#include "core/spectrum/conditioning.h"
#include "gui/commands/commands.h"
#include "gui/controls.h"
#include "gui/platform/graph.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// Room for n values without dropping a block that is already large enough, so a redraw of
// the same scan does not allocate.
void ensureRoom(GrowableArray<double>& a, long n) {
  if (n > a.capacity || static_cast<long>(a.data.size()) < n) growFresh(a, n);
}

void condition(Workbench& wb) {
  Store& s = wb.store();
  const long n = s.npts;
  const Store::ConditionedKey key{s.dataVersion, s.ycol, wb.ival("SETTINGS", "DERIV"),
                                  wb.ival("SETTINGS", "SMOOTH"), s.npts};
  if (key == s.conditioned && static_cast<long>(s.smooth.data.size()) >= n) return;
  ensureRoom(s.deriv, n);
  ensureRoom(s.smooth, n);
  std::span<const double> y(s.ycolumn(), n);
  secondDifference(y, key.D, std::span<double>(s.deriv.ptr(), n));
  movingAverage(std::span<const double>(s.deriv.ptr(), n), key.S,
                std::span<double>(s.smooth.ptr(), n));
  s.conditioned = key;
}

}  // namespace

void showCursorReadouts(Workbench& wb) {
  const QPointF c1 = wb.graph().cursorPos(1), c2 = wb.graph().cursorPos(2);
  wb.set("Analy", "CurX", c1.x());
  wb.set("Analy", "CurY", c1.y());
  wb.set("Analy", "CurX_2", c2.x());
  wb.set("Analy", "CurY_2", c2.y());
  wb.set("Analy", "XDiff", c2.x() - c1.x());
  wb.set("Analy", "YDiff", c2.y() - c1.y());
}

namespace {

int Graph_cb(Workbench& wb, const Event& ev) {
  Store& s = wb.store();
  Graph& g = wb.graph();
  switch (ev.type) {
    case EventType::ValueChanged: {
      showCursorReadouts(wb);
      const QPointF c1 = g.cursorPos(1), c2 = g.cursorPos(2);
      if (s.cursorrect) s.cursorrect = g.deletePlot(s.cursorrect);
      s.cursorrect = g.plotRectangle(c1.x(), c1.y(), c2.x(), c2.y(), 0x000000, -1);
      break;
    }
    case EventType::LeftDoubleClick:
      zoomOut(wb, 1);
      break;
    case EventType::RightClick:
      zoomIn(wb);
      break;
    case EventType::KeyPress:
      if (ev.data1 & 0xFF) zoomOut(wb, 0);
      break;
    default:
      break;
  }
  return 0;
}

int FR(Workbench& wb, const Event&) {
  CalcData(wb, wb.ival("SCALING", "X_Scaling"));
  redrawTail(wb);
  return 0;
}

int erase_graphs(Workbench& wb, const Event&) {
  // The scan, simulation, calculator, spare and fit slots and the sticks of catalog slots
  // 0..7: the first fourteen handles.
  for (int i = 0; i < 14; ++i)
    if (wb.store().plothandles[i])
      wb.store().plothandles[i] = wb.graph().deletePlot(wb.store().plothandles[i]);
  return 0;
}

}  // namespace

void CalcData(Workbench& wb, int rescale) {
  Store& s = wb.store();
  Graph& g = wb.graph();
  if (s.npts <= 0 ||
      static_cast<long>(s.dataxy.data.size()) < static_cast<long>(s.ncols + 1) * s.npts)
    return;
  condition(wb);
  const long n = s.npts;
  const double* x = s.xcolumn();
  const double* sm = s.smooth.ptr();
  s.plot_type = wb.ival("Colors", "GRAPHSTYLE");
  s.scanpointstyle = s.plot_type == kPoints ? 1 : 0;
  auto& scanplot = s.plothandles.scanplot();
  if (rescale) {
    // Only a rescale needs the y range: a keep-ranges redraw touches just the visible points.
    const YRange yr = displayYRange(std::span<const double>(sm, n));
    s.zoomtop = 0;
    s.ZX[0] = x[0];
    s.ZX[1] = x[n - 1];
    s.ZY[0] = std::min(yr.ymin, yr.ymax);
    s.ZY[1] = std::max(yr.ymin, yr.ymax);
    if (scanplot) scanplot = g.deletePlot(scanplot);
    scanplot = g.plotXY(x, sm, n, s.plot_type, s.scanpointstyle != 0, s.scan_color);
    // Cursors left outside the new data would be invisible: bring them into view.
    bool moved = false;
    for (int c = 1; c <= 2; ++c) {
      const QPointF p = g.cursorPos(c);
      if (p.x() < s.ZX[0] || p.x() > s.ZX[1] || p.y() < s.ZY[0] || p.y() > s.ZY[1]) {
        g.setCursorPos(c, s.ZX[0] + (s.ZX[1] - s.ZX[0]) * (c == 1 ? 0.25 : 0.75),
                       s.ZY[0] + (s.ZY[1] - s.ZY[0]) * (c == 1 ? 0.25 : 0.75));
        moved = true;
      }
    }
    if (moved) showCursorReadouts(wb);
  } else {
    const IndexRange r = visibleIndices(x[0], n > 1 ? x[1] - x[0] : 0.0, n, s.xlo(), s.xhi());
    if (scanplot) scanplot = g.deletePlot(scanplot);
    if (!r.empty())
      scanplot = g.plotXY(x + r.i0, sm + r.i0, r.i1 - r.i0 + 1, s.plot_type, s.scanpointstyle != 0,
                          s.scan_color);
  }
  g.setXRange(s.xlo(), s.xhi());
  g.setYRange(s.ylo(), s.yhi());
  setCtrlRange(wb.ctrl("Analy", "THRESHOLD"), s.ylo(), s.yhi());
  const double w = s.xhi() - s.xlo();
  setCtrlRange(wb.ctrl("Analy", "SHIFTER"), -w, w);
  showLimits(wb);
}

void registerDisplayCommands(Registry& r) {
  r.add("Graph", Graph_cb);
  r.add("FR", FR);
  r.add("erase_graphs", erase_graphs);
  r.add("SDGS", [](Workbench& wb, const Event&) {
    wb.store().plot_type = kSpikes;
    return 0;
  });
  r.add("SDGL", [](Workbench& wb, const Event&) {
    wb.store().plot_type = kThinLine;
    return 0;
  });
}

}  // namespace mw
