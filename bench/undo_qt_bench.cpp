// The undo history on a 3,000,000-point scan with a 100,000-line catalog, through a wired
// Workbench on the offscreen platform:
//  - BM_UndoHistoryMemory: 200 steps of every cheap kind (temperature, shift, intensity,
//    threshold, harmonics) and what they add to the heap (MB, mallinfo2), beside the scan's own
//    size: the scan and the catalog are shared, never copied, so 200 steps stay far below 50 MB.
//  - BM_CatalogShiftMadeThenUndone: one catalog setting made (a commit of the slot's shift)
//    and undone, each timed in the same iteration: made_ms, undone_ms and their ratio. The
//    undo redraws what the commit did (the lines in view found again and their sticks) and
//    reads no file.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gui/assembly.h"
#include "gui/catalog_session.h"
#include "gui/data_session.h"
#include "gui/platform/scripted_dialogs.h"
#include "gui/script_driver.h"
#include "gui/undo_history.h"
#include "gui/workbench.h"

namespace mw {
namespace {

constexpr long kPoints = 3000000;
constexpr int kCatalogLines = 100000;
constexpr double kStart = 100000.0, kStep = 0.01;  // MHz

std::string benchDir() {
  const std::filesystem::path d = std::filesystem::temp_directory_path() / "mwbench-undo-bench";
  std::filesystem::create_directories(d);
  return d.string();
}

// A two-column scan of kPoints points and a catalog of kCatalogLines lines over it, written once.
struct Files {
  std::string scan, catalog;
};
const Files& files() {
  static const Files f = [] {
    Files out{benchDir() + "/scan3m.dat", benchDir() + "/lines100k.cat"};
    if (!std::filesystem::exists(out.scan)) {
      std::ofstream s(out.scan);
      char line[64];
      for (long i = 0; i < kPoints; ++i) {
        const double x = kStart + static_cast<double>(i) * kStep;
        const double y = std::sin(static_cast<double>(i) * 1e-3) +
                         0.1 * static_cast<double>((i * 7919) % 101) / 101.0;
        const int n = std::snprintf(line, sizeof line, "%.4f %.6f\n", x, y);
        s.write(line, n);
      }
    }
    if (!std::filesystem::exists(out.catalog)) {
      // The demo catalog's first record as the pattern, at kCatalogLines frequencies.
      const std::string rest =
          "  0.0100 -4.2973 3  152.7000 37 999001140417 51318    16 51217    \n";
      std::ofstream c(out.catalog);
      char freq[32];
      const double span = static_cast<double>(kPoints) * kStep;
      for (int i = 0; i < kCatalogLines; ++i) {
        std::snprintf(freq, sizeof freq, "%13.4f", kStart + span * (i + 0.5) / kCatalogLines);
        c << freq << rest;
      }
    }
    return out;
  }();
  return f;
}

std::unique_ptr<Workbench> benchWithScanAndCatalog() {
  const Files& f = files();
  auto wb = assembleWorkbench(std::make_unique<ScriptedDialogs>());
  openDataPath(*wb, QString::fromStdString(f.scan));
  openCatalogInSlot(*wb, 0, QString::fromStdString(f.catalog));
  return wb;
}

double heapMB() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

void BM_UndoHistoryMemory(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto wb = benchWithScanAndCatalog();
    ScriptDriver drive(*wb);
    const double before = heapMB();
    state.ResumeTiming();
    for (int i = 0; i < 200; ++i) {
      switch (i % 5) {
        case 0:
          drive.commit("CONVO", "Temperature", 100.0 + i);
          break;
        case 1:
          drive.commit("Analy", "SHIFTER", 0.01 * i);
          break;
        case 2:
          drive.commit("CONVO", "FINEINT", 1.0 + 0.01 * i);
          break;
        case 3:
          drive.commit("Analy", "THRESHOLD", 0.5 + 0.001 * i);
          break;
        case 4:
          drive.commit("CONVO", "HARM_PCT", 10.0 + 0.1 * i);
          break;
      }
    }
    state.PauseTiming();
    state.counters["steps"] = static_cast<double>(wb->history().steps().size());
    state.counters["added_MB"] = heapMB() - before;
    state.counters["scan_MB"] = 2.0 * kPoints * sizeof(double) / (1024.0 * 1024.0);
    wb.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UndoHistoryMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CatalogShiftMadeThenUndone(benchmark::State& state) {
  auto wb = benchWithScanAndCatalog();
  ScriptDriver drive(*wb);
  using Clock = std::chrono::steady_clock;
  double made = 0.0, undone = 0.0;
  long k = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    drive.commit("Analy", "SHIFTER", 0.05 * static_cast<double>(1 + k++ % 20));
    const auto t1 = Clock::now();
    wb->invoke("EUNDO");
    const auto t2 = Clock::now();
    made += std::chrono::duration<double, std::milli>(t1 - t0).count();
    undone += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["made_ms"] = made / n;
  state.counters["undone_ms"] = undone / n;
  state.counters["undone_over_made"] = undone / made;
}
BENCHMARK(BM_CatalogShiftMadeThenUndone)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace mw
