// Numerical analysis operations: FFT round trip, peak detection against the memory floor of one
// pass over the data, and a 40-line Gaussian fit. Side-by-side peers: bench/run_analysis_peers.sh.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

#include "core/analysis/analysis.h"

namespace {

// Forward + inverse transform of n complex points; plans are made (and timed) before the loop.
void BM_FFTRoundTrip(benchmark::State& state) {
  const long n = state.range(0);
  std::mt19937_64 rng(1);
  std::normal_distribution<double> normal;
  std::vector<double> re(n), im(n, 0.0);
  for (double& v : re) v = normal(rng);
  // The first round trip makes the plans; its cost is reported apart (plan_s) and, as the
  // benchmark runs this function more than once, remembered from the first call.
  static double planSeconds = -1.0;
  const double before = mw::fftPlanSeconds();
  (void)mw::fft(re.data(), im.data(), n);
  (void)mw::inverseFft(re.data(), im.data(), n);
  if (planSeconds < 0.0) planSeconds = mw::fftPlanSeconds() - before;
  state.counters["plan_s"] = planSeconds;
  for (auto _ : state) {
    (void)mw::fft(re.data(), im.data(), n);
    (void)mw::inverseFft(re.data(), im.data(), n);
    benchmark::DoNotOptimize(re.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FFTRoundTrip)->Arg(4194304)->Unit(benchmark::kMillisecond);

// A noisy scan with lines: offset 2, white noise of sd 0.8, second-derivative Gaussian lines
// of half-width 8 points every ~500 points, amplitude 2..40.
std::vector<double> noisySpectrum(long n) {
  std::mt19937_64 rng(20261215);
  std::normal_distribution<double> noise(0.0, 0.8);
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  std::vector<double> y(n);
  for (long i = 0; i < n; ++i) y[i] = 2.0 + 1e-6 * i + noise(rng);
  for (double c = 250.0; c < n - 250; c += 400.0 + 200.0 * uni(rng)) {
    const double a = 2.0 + 38.0 * uni(rng);
    for (long i = static_cast<long>(c) - 200; i < static_cast<long>(c) + 200; ++i) {
      const double e = (i - c) / 8.0;
      y[i] += a * (1.0 - 2.0 * e * e) * std::exp(-e * e);
    }
  }
  return y;
}

void BM_PeakDetector(benchmark::State& state) {
  const long n = state.range(0);
  const std::vector<double> y = noisySpectrum(n);
  mw::Peaks peaks;
  for (auto _ : state) {
    peaks = *mw::detectPeaks(y.data(), n, 6.0, 5, mw::kPeakPolarityPeaks);
    benchmark::DoNotOptimize(peaks.positions.data());
  }
  state.counters["peaks"] = static_cast<double>(peaks.count());
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PeakDetector)->Arg(3000000)->Unit(benchmark::kMillisecond);

// The memory floor: one std::accumulate pass over n doubles.
void BM_Accumulate(benchmark::State& state) {
  const long n = state.range(0);
  const std::vector<double> y = noisySpectrum(n);
  for (auto _ : state) {
    double s = std::accumulate(y.begin(), y.end(), 0.0);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Accumulate)->Arg(3000000)->Unit(benchmark::kMillisecond);

// The fit40 problem of the peers: `lines` Gaussians of fixed 1/e half-width 5 points, 100 points
// apart, over 100*lines points (4000 for 40 lines); coefficients (centre, amplitude) per line.
// Data: sum of a_k exp(-((j - c_k)/5)^2) with c_k = 50 + 100k + 0.3, a_k = 1 + k, plus
// 0.01 sin(0.7 j). Start: c_k = 50 + 100k, a_k = 1 + k + 0.5 (-1)^k.
double gaussians(double x, const double* coef, int ncoef) {
  double s = 0.0;
  for (int k = 0; k + 1 < ncoef; k += 2) {
    const double d = (x - coef[k]) / 5.0;
    s += coef[k + 1] * std::exp(-d * d);
  }
  return s;
}

void gaussiansJacobian(double x, const double* coef, int ncoef, double* dfdc) {
  for (int k = 0; k + 1 < ncoef; k += 2) {
    const double d = (x - coef[k]) / 5.0;
    const double e = std::exp(-d * d);
    dfdc[k] = coef[k + 1] * e * 2.0 * d / 5.0;
    dfdc[k + 1] = e;
  }
}

struct GaussProblem {
  std::vector<double> x, y, start;
};

GaussProblem gaussProblem(int lines) {
  GaussProblem p;
  const int n = 100 * lines;
  p.x.resize(n);
  p.y.assign(n, 0.0);
  for (int j = 0; j < n; ++j) p.x[j] = j;
  for (int k = 0; k < lines; ++k) {
    const double c = 50.0 + 100.0 * k + 0.3, a = 1.0 + k;
    for (int j = 0; j < n; ++j) {
      const double d = (j - c) / 5.0;
      p.y[j] += a * std::exp(-d * d);
    }
  }
  for (int j = 0; j < n; ++j) p.y[j] += 0.01 * std::sin(0.7 * j);
  p.start.resize(2 * lines);
  for (int k = 0; k < lines; ++k) {
    p.start[2 * k] = 50.0 + 100.0 * k;
    p.start[2 * k + 1] = 1.0 + k + 0.5 * (k % 2 == 0 ? 1.0 : -1.0);
  }
  return p;
}

void runFit(benchmark::State& state, bool analytic) {
  const GaussProblem p = gaussProblem(static_cast<int>(state.range(0)));
  double mse = 0.0;
  bool converged = false;
  for (auto _ : state) {
    const mw::Result<mw::FitRun> r =
        mw::fitNonLinear(p.x, p.y, gaussians, p.start,
                         {.maxIterations = 200,
                          .jacobian = analytic ? mw::FitJacobianFunction(gaussiansJacobian)
                                               : mw::FitJacobianFunction()});
    if (r) {
      mse = r->mse;
      converged = r->converged;
      benchmark::DoNotOptimize(r->coef.data());
    }
  }
  state.counters["mse"] = mse;
  state.counters["converged"] = converged ? 1 : 0;
  char label[64];
  std::snprintf(label, sizeof label, "mse=%.15e", mse);
  state.SetLabel(label);
}

void BM_FitGaussians(benchmark::State& state) { runFit(state, true); }
BENCHMARK(BM_FitGaussians)->Arg(40)->Unit(benchmark::kMillisecond);

// The same fit through the model-only call (forward-difference Jacobian).
void BM_FitGaussiansModelOnly(benchmark::State& state) { runFit(state, false); }
BENCHMARK(BM_FitGaussiansModelOnly)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
