// The Loomis-Wood drawing alone, on the scan the whole-process comparison uses (3,000,000
// points at 0.05 MHz, 480 MHz rows on a 300 x 300 canvas): what is left of that process once
// the file is read. Side-by-side peer: bench/loomis_wood.sh.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/loomiswood/loomis_wood.h"

namespace {

void BM_LoomisWoodDraw(benchmark::State& state) {
  const long n = 3000000;
  std::mt19937_64 rng(1);
  std::normal_distribution<double> normal(2.0, 0.8);
  std::vector<double> y(n);
  for (double& v : y) v = normal(rng);
  mw::LoomisWoodSettings s;
  s.widthMHz = 480;
  s.skipMHz = 480;
  s.amplitude = 2;
  s.pixelHeight = 1;
  const mw::Result<mw::LoomisWoodLayout> plan = mw::planLoomisWood(n, 0.05, s);
  if (!plan) {
    state.SkipWithError(plan.error().message.c_str());
    return;
  }
  const mw::LoomisWoodLayout& l = *plan;
  std::vector<std::uint32_t> pixels(l.canvasWidth() * l.canvasHeight());
  for (auto _ : state) {
    mw::drawLoomisWood(y, l, pixels, l.canvasWidth());
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * l.rows * l.columns * l.pointsPerCell);
}
BENCHMARK(BM_LoomisWoodDraw)->Unit(benchmark::kMillisecond);

}  // namespace
