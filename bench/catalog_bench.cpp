// Catalog core: the per-zoom line selection over ten open slots, the reader, the simulation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/catalog/intensity.h"
#include "core/catalog/simulation.h"
#include "core/formats/read_catalog.h"

namespace {

// A catalog of n lines spread over 100..400 GHz in file (frequency) order.
mw::CatalogLines synthetic(int n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> f(100000.0, 400000.0), lg(-9.0, -2.0), e(0.0, 1500.0);
  mw::CatalogLines L;
  L.frequency.resize(n);
  for (double& x : L.frequency) x = f(rng);
  std::sort(L.frequency.begin(), L.frequency.end());
  L.uncertainty.assign(n, 0.01);
  L.logIntensity.resize(n);
  for (double& x : L.logIntensity) x = lg(rng);
  L.lowerEnergy.resize(n);
  for (double& x : L.lowerEnergy) x = e(rng);
  L.tag.assign(n, 46505);
  L.upperDegeneracy.assign(n, 0);
  L.quantumText.assign(n, mw::QuantumText{});
  L.sortedByFrequency =
      std::is_sorted(L.frequency.begin(), L.frequency.end());  // as the reader sets it
  return L;
}

std::string syntheticText(int n) {
  const mw::CatalogLines L = synthetic(n, 7);
  std::string s;
  s.reserve(static_cast<std::size_t>(n) * 81);
  char buf[128];
  for (int i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%13.4f%8.4f%8.4f%2d%10.4f%3d%7d%4d%2d%2d%2d%6s%2d%2d%2d%6s\n",
                  L.frequency[i], 0.01, L.logIntensity[i], 3, L.lowerEnergy[i], 21, 46505, 303,
                  i % 99, i % 30, i % 70, "", i % 98, i % 30, i % 70, "");
    s += buf;
  }
  return s;
}

// Ten slots of 100,000 lines, a 1 GHz view, plain and harmonic sets, off 300 K so every
// selected line goes through the temperature rule: the work of one zoom (20 calls).
// Arg 1: catalogs in frequency order (bisected, as files usually are); arg 0: the same lines
// not known to be sorted (a full scan per call).
void BM_SelectLinesInView(benchmark::State& state) {
  std::vector<mw::CatalogLines> slots;
  for (unsigned k = 0; k < 10; ++k) {
    slots.push_back(synthetic(100000, 100 + k));
    slots.back().sortedByFrequency = state.range(0) == 1;
  }
  std::vector<mw::LinesInView> plain(10), harm(10);
  double x1 = 200000.0;
  long selected = 0;
  for (auto _ : state) {
    selected = 0;
    for (int k = 0; k < 10; ++k) {
      mw::selectLinesInView(slots[k], 0.0, 1.0, x1, x1 + 1000.0, 250.0, plain[k]);
      mw::selectLinesInView(slots[k], 0.0, 1.5, x1, x1 + 1000.0, 250.0, harm[k]);
      selected += plain[k].count + harm[k].count;
    }
    benchmark::DoNotOptimize(selected);
  }
  state.counters["lines_in_view"] = static_cast<double>(selected);
}
BENCHMARK(BM_SelectLinesInView)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ReadCatalog1M(benchmark::State& state) {
  const std::string text = syntheticText(1000000);
  for (auto _ : state) {
    mw::Result<mw::CatalogRead> r = mw::readCatalog(text, mw::CatalogFormat::Catalog, 3000000);
    benchmark::DoNotOptimize(r->lines.frequency.data());
  }
  state.SetBytesProcessed(static_cast<long>(state.iterations()) * static_cast<long>(text.size()));
}
BENCHMARK(BM_ReadCatalog1M)->Unit(benchmark::kMillisecond);

// The 100,000 synthetic catalog lines in lo .. hi (MHz) at 300 K, and a grid over that range at
// 0.05 MHz, in the given mode; the shape is left to each benchmark.
struct SimulationCase {
  mw::SimLineSet set;
  mw::SimParams params;
  int lines = 0;
};

SimulationCase simulationCase(double lo, double hi, bool full) {
  const mw::CatalogLines L = synthetic(100000, 3);
  mw::LinesInView v;
  mw::selectLinesInView(L, 0.0, 1.0, lo, hi, 300.0, v);
  SimulationCase c;
  c.set.positions = v.positions;
  c.set.intensities = v.intensities;
  c.lines = v.count;
  c.params.start = lo;
  c.params.increment = 0.05;
  c.params.pointCount = mw::simulationPoints(hi - lo, c.params.increment);
  c.params.mode = full ? mw::SimMode::Full : mw::SimMode::Cutoff;
  return c;
}

void runSimulation(benchmark::State& state, const SimulationCase& c) {
  std::vector<double> y;
  for (auto _ : state) {
    mw::simulate(c.params, std::span<const mw::SimLineSet>(&c.set, 1), y);
    benchmark::DoNotOptimize(y.data());
  }
  state.counters["lines"] = c.lines;
  state.counters["points"] = c.params.pointCount;
}

// Arg 0: Cutoff over 100 GHz at 0.05 MHz (2,000,000 points); arg 1: Full over 3 GHz.
void BM_Simulate(benchmark::State& state) {
  const bool full = state.range(0) == 1;
  SimulationCase c = simulationCase(100000.0, full ? 103000.0 : 200000.0, full);
  c.params.shape = mw::SimShape::Gaussian;
  runSimulation(state, c);
}
BENCHMARK(BM_Simulate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// The cost of a shape against the Gaussian on the same 100,000 catalog lines: arg 0 the shape
// (0 Gaussian, 1 Voigt with a Lorentzian width of 0.3 MHz, 2 Lorentzian, 3 Voigt of order 2),
// arg 1 the mode (0 Cutoff over the whole 300 GHz at 0.05 MHz: all 100,000 lines on
// 6,000,000 points; 1 Full over 3 GHz, ~1,000 lines whose wings reach every point).
// Read side by side: Voigt / Gaussian is the ratio the simulation's Voigt costs. In Full mode
// the Voigt's and the Lorentzian's wings reach the whole grid; each line adds its near part
// itself and the far wings of all lines come from one FFT convolution (far_wings.h).
void BM_SimulateShape(benchmark::State& state) {
  const bool full = state.range(1) == 1;
  SimulationCase c = simulationCase(100000.0, full ? 103000.0 : 400000.0, full);
  const mw::SimShape shapes[] = {mw::SimShape::Gaussian, mw::SimShape::Voigt,
                                 mw::SimShape::Lorentzian, mw::SimShape::Voigt};
  c.params.shape = shapes[state.range(0)];
  c.params.derivative = state.range(0) == 3 ? 2 : 0;
  c.params.lorentzWidth = 0.3;
  runSimulation(state, c);
}
BENCHMARK(BM_SimulateShape)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);
