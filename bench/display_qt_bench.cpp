// The redraw chain on a 3,000,000-point scan, through a Workbench on the offscreen
// platform: the rescaling redraw hands every point to the graph, the keep-ranges redraw
// only the visible 1 %. Compare with BM_Accumulate/3000000 (one pass over the column).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "gui/catalog_store.h"
#include "gui/commands/commands.h"
#include "gui/platform/scripted_dialogs.h"
#include "gui/workbench.h"

namespace mw {
namespace {

constexpr long kPoints = 3000000;

std::unique_ptr<Workbench> benchWithScan() {
  auto wb = std::make_unique<Workbench>(std::make_unique<ScriptedDialogs>());
  Store& s = wb->store();
  s.npts = kPoints;
  s.ncols = 1;
  s.ycol = 0;
  s.FSa = 100000.0;
  s.FSb = 0.01;
  growFresh(s.dataxy, 2 * kPoints);
  for (long i = 0; i < kPoints; ++i) {
    s.dataxy[i] = s.FSa + i * s.FSb;
    s.dataxy[kPoints + i] = std::sin(i * 1e-3) + 0.1 * ((i * 7919) % 101) / 101.0;
  }
  ++s.dataVersion;
  return wb;
}

void BM_CalcDataRescale(benchmark::State& state) {
  auto wb = benchWithScan();
  for (auto _ : state) CalcData(*wb, 1);
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_CalcDataRescale)->Unit(benchmark::kMillisecond);

void BM_CalcDataKeepRange(benchmark::State& state) {
  auto wb = benchWithScan();
  CalcData(*wb, 1);
  Store& s = wb->store();
  // Zoomed to 1 % of the scan.
  s.zoomtop = 2;
  s.ZX[2] = s.FSa + 0.40 * kPoints * s.FSb;
  s.ZX[3] = s.FSa + 0.41 * kPoints * s.FSb;
  s.ZY[2] = -2;
  s.ZY[3] = 2;
  for (auto _ : state) CalcData(*wb, 0);
}
BENCHMARK(BM_CalcDataKeepRange)->Unit(benchmark::kMillisecond);

// Ten slots of 100,000 lines each over 100 GHz, a 1 GHz view.
void BM_CalcCatPlotCat(benchmark::State& state) {
  auto wb = std::make_unique<Workbench>(std::make_unique<ScriptedDialogs>());
  CatalogStore& cs = wb->catalogs();
  for (int k = 0; k < CatalogStore::kSlots; ++k) {
    CatalogLines& c = cs.bySlot[k].lines;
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
  }
  Store& s = wb->store();
  s.ZX[0] = 150000.0;
  s.ZX[1] = 151000.0;
  for (auto _ : state) {
    CalcCat(*wb);
    PlotCat(*wb);
  }
}
BENCHMARK(BM_CalcCatPlotCat)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mw
