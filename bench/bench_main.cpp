// Benchmark entry: the display benchmarks need a QApplication (offscreen).
#include <benchmark/benchmark.h>

#include <cstdlib>

#ifdef MW_BENCH_GUI
#include <QApplication>
#endif

int main(int argc, char** argv) {
#ifdef MW_BENCH_GUI
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
