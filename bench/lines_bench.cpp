// The peak finder as a zoom runs it: the pre-check pass, one detector call over all of a
// 3,000,000-point scan, the extrema of a 1% window stored. Compare with BM_Accumulate (one
// std::accumulate pass over the same scan, analysis_bench.cpp): the peak finder's share of
// the redraw chain's cost as a multiple of the memory floor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/lines/peak_finder.h"

namespace {

// As noisySpectrum of analysis_bench.cpp: offset 2, noise sd 0.8, second-derivative Gaussian
// lines of half-width 8 points every ~500 points; x from 100000 MHz in 0.05 MHz steps.
void scan(long n, std::vector<double>& x, std::vector<double>& y) {
  std::mt19937_64 rng(20261215);
  std::normal_distribution<double> noise(0.0, 0.8);
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  x.resize(n);
  y.resize(n);
  for (long i = 0; i < n; ++i) {
    x[i] = 100000.0 + 0.05 * i;
    y[i] = 2.0 + 1e-6 * i + noise(rng);
  }
  for (double c = 250.0; c < n - 250; c += 400.0 + 200.0 * uni(rng)) {
    const double a = 2.0 + 38.0 * uni(rng);
    for (long i = static_cast<long>(c) - 200; i < static_cast<long>(c) + 200; ++i) {
      const double e = (i - c) / 8.0;
      y[i] += a * (1.0 - 2.0 * e * e) * std::exp(-e * e);
    }
  }
}

void BM_FindPeaksZoomed(benchmark::State& state) {
  const long n = state.range(0);
  std::vector<double> x, y;
  scan(n, x, y);
  const double lo = x[n / 2], hi = x[n / 2 + n / 100];
  mw::PeakStore store;
  for (auto _ : state) {
    auto r = mw::findPeaks(x, y, {5, 6.0, false}, lo, hi, store);
    benchmark::DoNotOptimize(r);
  }
  state.counters["kept"] = static_cast<double>(store.size());
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FindPeaksZoomed)->Arg(3000000)->Unit(benchmark::kMillisecond);

}  // namespace
