// The redraw chain on a 3,000,000-point scan, through a Workbench on the offscreen
// platform: the rescaling redraw hands every point to the graph, the keep-ranges redraw
// only the visible 1 %. Compare with BM_Accumulate/3000000 (one pass over the column).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QWheelEvent>
#include <cmath>
#include <memory>

#include "gui/assembly.h"
#include "gui/catalog_store.h"
#include "gui/platform/graph.h"
#include "gui/platform/scripted_dialogs.h"
#include "gui/redraw.h"
#include "gui/workbench.h"

namespace mw {
namespace {

constexpr long kPoints = 3000000;

std::unique_ptr<Workbench> benchWithScan(long points = kPoints) {
  auto wb = assembleWorkbench(std::make_unique<ScriptedDialogs>());
  Store& s = wb->store();
  s.document.scan.pointCount = points;
  s.document.scan.columnCount = 1;
  s.document.scan.shownColumn = 0;
  s.document.scan.start = 100000.0;
  s.document.scan.step = 3.0e4 / static_cast<double>(points);  // 30 GHz, MHz per point
  ValueArray xy(2 * points, 0.0);
  for (long i = 0; i < points; ++i) {
    xy[i] = s.document.scan.start + i * s.document.scan.step;
    xy[points + i] = std::sin(i * 1e-3) + 0.1 * ((i * 7919) % 101) / 101.0;
  }
  s.document.scan.setValues(std::move(xy));
  ++s.document.scan.version;
  return wb;
}

void BM_RedrawScanRescale(benchmark::State& state) {
  auto wb = benchWithScan();
  for (auto _ : state) redrawScan(*wb, true);
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_RedrawScanRescale)->Unit(benchmark::kMillisecond);

void BM_RedrawScanKeepRange(benchmark::State& state) {
  auto wb = benchWithScan();
  redrawScan(*wb, true);
  Store& s = wb->store();
  // Zoomed to 1 % of the scan.
  s.view.zoom.push({s.document.scan.start + 0.40 * kPoints * s.document.scan.step,
                    s.document.scan.start + 0.41 * kPoints * s.document.scan.step, -2, 2});
  for (auto _ : state) redrawScan(*wb, false);
}
BENCHMARK(BM_RedrawScanKeepRange)->Unit(benchmark::kMillisecond);

// One notch of the mouse wheel over a whole scan of 3,000,000 or 30,000,000 points, as the
// user turns it: the event through the graph, the new level, the whole redraw chain (the scan
// handed to the graph, catalogs, peak finder) and the graph painted. Notches alternate in and
// out about the middle, so every step shows 80 .. 100 % of the scan. The scan is drawn from
// its envelope per pixel column, so the cost follows the plot's width, not the points: the
// goal over 30,000,000 points is 20 ms. Compare with BM_Accumulate/3000000.
void BM_WheelStepWholeRedraw(benchmark::State& state) {
  auto wb = benchWithScan(state.range(0));
  wb->mainWindow()->resize(1366, 768);
  wb->show();
  QApplication::processEvents();
  redrawScan(*wb, true);
  Graph& g = wb->graph();
  g.replot(QCustomPlot::rpImmediateRefresh);
  const QPointF at = g.axisRect()->rect().center();
  int notch = 120;
  for (auto _ : state) {
    QWheelEvent e(at, g.mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&g, &e);
    g.replot(QCustomPlot::rpImmediateRefresh);
    notch = -notch;
  }
  state.counters["points_in_view"] =
      static_cast<double>(g.plotPointCount(wb->store().view.plots.scan()));
}
BENCHMARK(BM_WheelStepWholeRedraw)
    ->Arg(3000000)
    ->Arg(30000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// Ten slots of 100,000 lines each over 100 GHz, a 1 GHz view.
void BM_FindAndDrawCatalogLines(benchmark::State& state) {
  auto wb = assembleWorkbench(std::make_unique<ScriptedDialogs>());
  CatalogStore& cs = wb->catalogs();
  for (int k = 0; k < CatalogStore::kSlots; ++k) {
    CatalogLines c;
    const int n = 100000;
    c.frequency.resize(n);
    c.uncertainty.assign(n, 0.01);
    c.logIntensity.resize(n);
    c.lowerEnergy.resize(n);
    c.tag.assign(n, 1000 + k);
    c.upperDegeneracy.assign(n, 1);
    c.quantumText.resize(n);
    c.sortedByFrequency = true;
    for (int i = 0; i < n; ++i) {
      c.frequency[i] = 100000.0 + (i + 0.1 * k) * 1.0;  // 1 MHz apart, sorted
      c.logIntensity[i] = -3.0 - (i % 17) * 0.1;
      c.lowerEnergy[i] = (i % 300) * 1.5;
    }
    cs.bySlot[k].setLines(std::move(c));
  }
  Store& s = wb->store();
  s.view.zoom.reset({150000.0, 151000.0, 0.0, 100.0});
  for (auto _ : state) {
    findCatalogLinesInView(*wb);
    drawCatalogLines(*wb);
  }
}
BENCHMARK(BM_FindAndDrawCatalogLines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mw
