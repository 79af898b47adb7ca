// The series rows: the redraw after Up/Down (50 rows of 20 MHz: their sticks, envelopes and
// pixels) over scans of 3,000,000 and 30,000,000 points, the envelope's pyramid built once per
// scan, and "Fit all rows" of 50 members. The redraw's cost is set by rows x pixel columns, not
// by the points under them: the two scan sizes should cost about the same. Side by side with the
// matplotlib route of Python Loomis-Wood tools: bench/series.sh.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "core/series/series_picture.h"

namespace {

// A scan of n points from 100000 MHz at `step` MHz with noise and second-derivative lines of
// a linear rotor (B = 1000 MHz, every 2000 MHz), and its catalog (J = 49 on) as members.
struct SeriesScan {
  std::vector<double> x, y;
  mw::CatalogLines lines;
  std::vector<mw::SeriesMember> members;
};

SeriesScan makeScan(long n, double step, int members) {
  SeriesScan s;
  s.x.resize(n);
  s.y.resize(n);
  std::mt19937_64 rng(5);
  std::normal_distribution<double> noise(0.0, 1.0);
  for (long i = 0; i < n; ++i) {
    s.x[i] = 100000.0 + step * static_cast<double>(i);
    s.y[i] = noise(rng);
  }
  const double hi = s.x.back();
  for (int k = 0; k < members; ++k) {
    const int J = 49 + k;
    // Spread the members over the scan whatever its length.
    const double f = 100000.0 + (hi - 100000.0) * (k + 0.5) / members;
    const double truth = f - 0.3 + 0.01 * k;
    const long c = static_cast<long>((truth - 100000.0) / step);
    for (long i = std::max(0L, c - 200); i < std::min(n, c + 200); ++i) {
      const double e = (s.x[i] - truth) / 0.4;
      s.y[i] += 50.0 * (1 - 2 * e * e) * std::exp(-e * e);
    }
    s.lines.frequency.push_back(f);
    s.lines.uncertainty.push_back(0.01);
    s.lines.logIntensity.push_back(-3.0);
    s.lines.lowerEnergy.push_back(0.01 * J * (J + 1));
    s.lines.tag.push_back(28001);
    mw::QuantumText q{};
    std::snprintf(q.data(), q.size(), "%2d          %2d          ", J + 1, J);
    s.lines.quantumText.push_back(q);
    mw::SeriesMember m;
    m.m = k;
    m.quantum = {{J + 1}, {J}};
    m.line = k;
    m.predicted = f;
    m.logIntensity = -3.0;
    s.members.push_back(m);
  }
  s.lines.quantumCount = 1;
  s.lines.sortedByFrequency = true;
  return s;
}

const SeriesScan& scanOf(long n) {
  static const SeriesScan s3 = makeScan(3000000, 0.05, 50);
  static const SeriesScan s30 = makeScan(30000000, 0.005, 50);
  return n == 3000000 ? s3 : s30;
}

void BM_SeriesRedraw(benchmark::State& state) {
  const SeriesScan& s = scanOf(state.range(0));
  const mw::MinMaxPyramid pyramid(s.y, s.x);
  const mw::SlotLines slot(&s.lines, 0.0);
  const int slotNumber = 0;
  mw::SeriesSettings settings;
  settings.widthMHz = static_cast<double>(state.range(1));
  const mw::SeriesPictureLayout layout{800, 40};
  std::vector<std::uint32_t> pixels(800 * 40 * 50);
  std::vector<mw::EnvelopeColumn> scratch;
  std::vector<mw::SeriesMeasurement> measured(50);
  int from = 0;
  for (auto _ : state) {
    // Up/Down: the window of 50 members moves by one (alternately, over 50 members).
    const auto window = std::span(s.members).subspan(0, 50);
    const auto rows = mw::seriesRowPictures(window, measured, {}, settings, std::span(&slot, 1),
                                            std::span(&slotNumber, 1));
    mw::drawSeriesRows(s.x, pyramid, rows, layout, pixels, 800, scratch);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
    settings.shift = (from ^= 1) ? 0.05 : 0.0;  // a different picture each time
  }
  state.counters["points"] = static_cast<double>(s.y.size());
}
// Rows of 20 MHz (400 and 4000 points a row), and of 1000 MHz over the large scan (200,000
// points a row, 250 under each pixel column): the pyramid's case.
BENCHMARK(BM_SeriesRedraw)
    ->Args({3000000, 20})
    ->Args({30000000, 20})
    ->Args({30000000, 1000})
    ->Unit(benchmark::kMillisecond);

void BM_SeriesPyramidBuild(benchmark::State& state) {
  const SeriesScan& s = scanOf(state.range(0));
  for (auto _ : state) {
    mw::MinMaxPyramid p(s.y, s.x);
    benchmark::DoNotOptimize(&p);
  }
}
BENCHMARK(BM_SeriesPyramidBuild)->Arg(3000000)->Arg(30000000)->Unit(benchmark::kMillisecond);

void BM_SeriesFitAllRows(benchmark::State& state) {
  const SeriesScan& s = scanOf(3000000);
  const mw::SlotLines slot(&s.lines, 0.0);
  mw::SeriesSettings settings;
  settings.widthMHz = 20.0;
  settings.follow = true;
  settings.fitShape = mw::MemberShape{mw::LineShape::SecondDerivativeGaussian, 2};
  settings.peaks = {5, 10.0, false};
  std::size_t found = 0;
  for (auto _ : state) {
    const auto m = mw::measureSeries({s.x, s.y, 1}, slot, s.members, settings);
    found = 0;
    for (const auto& r : m) found += r.found && r.fit.has_value();
    benchmark::DoNotOptimize(found);
  }
  state.counters["fitted"] = static_cast<double>(found);
}
BENCHMARK(BM_SeriesFitAllRows)->Unit(benchmark::kMillisecond);

}  // namespace
