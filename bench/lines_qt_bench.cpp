// The whole redraw chain after a zoom, peak finder included, on a 3,000,000-point scan with
// ten 100,000-line catalogs open: the visible part of the scan, the catalog lines in view,
// their sticks, and one peak search over the whole processed spectrum that refills both
// measured-line lists. Compare with BM_Accumulate/3000000 (one pass over the column): a zoom
// should cost no more than about 20 such passes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "gui/assembly.h"
#include "gui/catalog_store.h"
#include "gui/platform/scripted_dialogs.h"
#include "gui/redraw.h"
#include "gui/script_driver.h"
#include "gui/workbench.h"

namespace mw {
namespace {

constexpr long kPoints = 3000000;
constexpr int kLinesPerCatalog = 100000;

// 0.01 MHz steps from 100 GHz: a line of height 1 every 1000 points over noise of 0.05.
std::unique_ptr<Workbench> benchWithScanAndCatalogs() {
  auto wb = assembleWorkbench(std::make_unique<ScriptedDialogs>());
  Store& s = wb->store();
  s.document.scan.pointCount = kPoints;
  s.document.scan.columnCount = 1;
  s.document.scan.shownColumn = 0;
  s.document.scan.start = 100000.0;
  s.document.scan.step = 0.01;
  ValueArray xy(2 * kPoints, 0.0);
  for (long i = 0; i < kPoints; ++i) {
    xy[i] = s.document.scan.start + i * s.document.scan.step;
    const double d = static_cast<double>(i % 1000) - 500.0;
    xy[kPoints + i] = std::exp(-d * d / 50.0) + 0.05 * ((i * 7919) % 101) / 101.0;
  }
  s.document.scan.setValues(std::move(xy));
  ++s.document.scan.version;
  CatalogStore& cs = wb->catalogs();
  for (int k = 0; k < CatalogStore::kSlots; ++k) {
    CatalogSlot& slot = cs.bySlot[k];
    CatalogLines c;
    const int n = kLinesPerCatalog;
    c.frequency.resize(n);
    c.uncertainty.assign(n, 0.01);
    c.logIntensity.resize(n);
    c.lowerEnergy.resize(n);
    c.tag.assign(n, 1000 + k);
    c.upperDegeneracy.assign(n, 1);
    c.quantumText.resize(n);
    c.quantumCount = 3;
    c.sortedByFrequency = true;
    for (int i = 0; i < n; ++i) {
      c.frequency[i] = 100000.0 + (i + 0.1 * k) * 0.3;  // over the whole scan
      c.logIntensity[i] = -3.0 - (i % 17) * 0.1;
      c.lowerEnergy[i] = (i % 300) * 1.5;
    }
    slot.setLines(std::move(c));
    slot.path = "bench.cat";
  }
  redrawScan(*wb, true);
  // Zoomed to 1 % of the scan (300 MHz: 30,000 points, 1,000 lines per catalog).
  s.view.zoom.push({s.document.scan.start + 0.40 * kPoints * s.document.scan.step,
                    s.document.scan.start + 0.41 * kPoints * s.document.scan.step, -0.5, 1.5});
  return wb;
}

void runChain(benchmark::State& state, bool tablesShown) {
  auto wb = benchWithScanAndCatalogs();
  mw::ScriptDriver(*wb).set("Analy", "THRESHOLD", 0.5);
  if (tablesShown) {
    wb->showPanel("Lines", true);
    wb->showPanel("HLines", true);
  }
  for (auto _ : state) {
    redrawScan(*wb, false);
    findCatalogLinesInView(*wb);
    drawCatalogLines(*wb);
    refreshPeakLists(*wb);
  }
  state.counters["peaks"] = static_cast<double>(wb->store().document.lineLists.peaks.size());
}

void BM_ZoomRedrawChain(benchmark::State& state) { runChain(state, false); }
BENCHMARK(BM_ZoomRedrawChain)->Unit(benchmark::kMillisecond);

// The same with both line-list panels shown: their catalog tables are refilled too.
void BM_ZoomRedrawChainTablesShown(benchmark::State& state) { runChain(state, true); }
BENCHMARK(BM_ZoomRedrawChainTablesShown)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mw
