// The many-line fitter: the same minimum as the general solver on a noisy 40-line window,
// hundreds of lines recovered from shuffled or out-of-window starts, the stop request (counted
// polls, and a flag set from another thread), and the defined failures.
#include "core/fit/many_line_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "core/analysis/analysis.h"
#include "result_support.h"

namespace mw {
namespace {

// Width 0.4 MHz at 0.05 MHz per point (8 points), 3-point moving average: a line reaches 65
// points each side, so lines 20 points apart overlap six or seven neighbours.
const LineShapeParameters kParams{0.4, 3, 0.05};

struct Window {
  std::vector<double> d, truth, start;
};

// `lines` lines 20 points apart from point 40, amplitudes 40 ... 100, plus uniform noise of
// half-width `noise`; start values off by up to 0.6 points and 10 %.
Window window(LineShape shape, int lines, double noise) {
  Window w;
  const int m = 40 + 20 * lines + 40;
  std::mt19937 gen(12345);
  auto uniform = [&gen] { return static_cast<double>(gen()) / 4294967296.0 - 0.5; };
  for (int k = 0; k < lines; ++k) {
    w.truth.insert(w.truth.end(), {40.0 + 20.0 * k + 0.37 * (k % 3), 40.0 + 60.0 * (k % 7) / 6.0});
    w.start.insert(w.start.end(), {w.truth[2 * k] + 1.2 * uniform(),
                                   w.truth[2 * k + 1] * (1.0 + 0.2 * uniform())});
  }
  w.d.resize(m);
  for (int j = 0; j < m; ++j)
    w.d[j] = lineModel(shape, j, w.truth.data(), 2 * lines, kParams) + 2.0 * noise * uniform();
  return w;
}

TEST(ManyLineFit, ReachesTheGeneralSolversMinimum) {
  for (LineShape shape : {LineShape::SecondDerivativeGaussian, LineShape::Gaussian}) {
    SCOPED_TRACE(static_cast<int>(shape));
    const Window w = window(shape, 40, 1.0);
    const int m = static_cast<int>(w.d.size());
    std::vector<double> x(w.d.size());
    for (int j = 0; j < m; ++j) x[j] = j;
    const FitModelFunction model = [shape](double xx, const double* c, int n) {
      return lineModel(shape, xx, c, n, kParams);
    };
    const FitJacobianFunction jac = [shape](double xx, const double* c, int n, double* dfdc) {
      lineModelDerivatives(shape, xx, c, n, kParams, dfdc);
    };
    const Result<FitRun> general =
        fitNonLinear(x, w.d, model, w.start, {.maxIterations = 200, .jacobian = jac});
    const Result<FitRun> banded = fitManyLines(w.d, shape, kParams, w.start, 200);
    ASSERT_TRUE(general) << messageOf(general);
    ASSERT_TRUE(banded) << messageOf(banded);
    ASSERT_TRUE(general->converged);
    EXPECT_TRUE(banded->converged);
    EXPECT_FALSE(banded->stopped);
    EXPECT_LE(banded->mse, general->mse * (1.0 + 1e-9));
    EXPECT_GT(banded->mse, 0.2);  // the noise (variance 1/3) is there, not fitted away
    for (int i = 0; i < 80; ++i)
      EXPECT_NEAR(banded->coef[i], general->coef[i], 1e-6 * (1.0 + std::fabs(general->coef[i])))
          << i;
    // fit and mse describe the returned coefficients.
    double ss = 0.0;
    for (int j = 0; j < m; ++j) {
      EXPECT_DOUBLE_EQ(banded->fit[j], model(j, banded->coef.data(), 80)) << j;
      ss += (banded->fit[j] - w.d[j]) * (banded->fit[j] - w.d[j]);
    }
    EXPECT_NEAR(banded->mse, ss / m, 1e-12 * banded->mse);
  }
}

TEST(ManyLineFit, RecoversHundredsOfLinesFromAwkwardStarts) {
  struct Case {
    const char* what;
    bool reversed;    // the start pairs in decreasing order of centre
    bool outOfReach;  // one extra line far outside the window
  } cases[] = {
      {"in order", false, false}, {"reversed", true, false}, {"out of reach", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w = window(LineShape::SecondDerivativeGaussian, 300, 0.0);
    if (c.outOfReach) w.start.insert(w.start.end(), {-500.0, 30.0});
    if (c.reversed) {
      std::vector<double> r;
      for (int k = static_cast<int>(w.start.size()) / 2 - 1; k >= 0; --k)
        r.insert(r.end(), {w.start[2 * k], w.start[2 * k + 1]});
      w.start = r;
    }
    const Result<FitRun> fit =
        fitManyLines(w.d, LineShape::SecondDerivativeGaussian, kParams, w.start, 100);
    ASSERT_TRUE(fit) << messageOf(fit);
    EXPECT_TRUE(fit->converged);
    EXPECT_LT(fit->mse, 1e-20);
    for (int k = 0; k < 300; ++k) {
      const int at = c.reversed ? 299 - k : k;  // where line k's pair is in the start values
      EXPECT_NEAR(fit->coef[2 * at], w.truth[2 * k], 1e-8) << k;
      EXPECT_NEAR(fit->coef[2 * at + 1], w.truth[2 * k + 1], 1e-7) << k;
    }
    if (c.outOfReach) {  // reaches no point: nothing moves it
      EXPECT_EQ(fit->coef[600], -500.0);
      EXPECT_EQ(fit->coef[601], 30.0);
    }
  }
}

TEST(ManyLineFit, StopsAtTheFirstPollThatSaysStop) {
  // 300 lines: about 10 polls per sweep over the lines. Stopped in the start-up sweep, in the
  // first iteration and some iterations in; each time no poll follows the one that said stop.
  const Window w = window(LineShape::SecondDerivativeGaussian, 300, 1.0);
  for (int stopAt : {1, 15, 60}) {
    SCOPED_TRACE(stopAt);
    int polls = 0, iterations = 0;
    const Result<FitRun> fit = fitManyLines(
        w.d, LineShape::SecondDerivativeGaussian, kParams, w.start, 100,
        [&](int done) {
          iterations = done;
          return true;
        },
        [&] { return ++polls >= stopAt; });
    ASSERT_TRUE(fit) << messageOf(fit);
    EXPECT_TRUE(fit->stopped);
    EXPECT_FALSE(fit->converged);
    EXPECT_EQ(polls, stopAt);
    if (stopAt < 30) {
      EXPECT_EQ(fit->coef, w.start);  // no step accepted yet
    }
    if (stopAt == 60) {
      EXPECT_GE(iterations, 1);
    }
    ASSERT_EQ(fit->fit.size(), w.d.size());
    EXPECT_TRUE(std::isfinite(fit->mse));
  }
}

TEST(ManyLineFit, StopsWhenAnotherThreadSetsTheFlag) {
  // Lines fitted to noise alone, one at each local maximum, as with the peak threshold at its
  // lowest: the fit crawls on for thousands of iterations, so only the flag can end it here.
  std::mt19937 gen(777);
  std::vector<double> d(4000);
  for (double& v : d) v = static_cast<double>(gen()) / 4294967296.0;
  Result<Peaks> peaks = detectPeaks(d.data(), 4000, -1.0, 5, kPeakPolarityPeaks);
  ASSERT_TRUE(peaks);
  ASSERT_GT(peaks->count(), 300);
  std::vector<double> start;
  for (long k = 0; k < peaks->count(); ++k)
    start.insert(start.end(), {peaks->positions[k], peaks->amplitudes[k]});

  std::atomic<bool> started{false}, cancel{false};
  std::thread canceller([&] {
    while (!started.load()) std::this_thread::yield();
    cancel.store(true);
  });
  const Result<FitRun> fit = fitManyLines(
      d, LineShape::SecondDerivativeGaussian, {0.2, 1, 0.05}, start, 1000000,
      [&](int) {
        started.store(true);
        return true;
      },
      [&] { return cancel.load(); });
  canceller.join();
  ASSERT_TRUE(fit) << messageOf(fit);
  EXPECT_TRUE(fit->stopped);
  EXPECT_TRUE(
      std::all_of(fit->coef.begin(), fit->coef.end(), [](double v) { return std::isfinite(v); }));
}

TEST(ManyLineFit, FitOfNoiseDoesNotDependOnTheOrderOfTheLines) {
  // Every local maximum of noise is a line, as with the threshold below the noise: lines cross
  // and crowd as they wander. The normal equations follow the lines in order of centre
  // whatever order they come in, so a shuffled start gives the same iterates to rounding.
  std::mt19937 gen(4242);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::vector<double> d(2000);
  for (double& v : d) v = noise(gen);
  Result<Peaks> peaks = detectPeaks(d.data(), 2000, -1e9, 5, kPeakPolarityPeaks);
  ASSERT_TRUE(peaks);
  const int lines = static_cast<int>(peaks->count());
  ASSERT_GT(lines, 250);
  std::vector<int> perm(lines);
  for (int k = 0; k < lines; ++k) perm[k] = k;
  std::shuffle(perm.begin(), perm.end(), gen);
  std::vector<double> start, shuffled;
  for (int k = 0; k < lines; ++k) {
    start.insert(start.end(), {peaks->positions[k], peaks->amplitudes[k]});
    shuffled.insert(shuffled.end(), {peaks->positions[perm[k]], peaks->amplitudes[perm[k]]});
  }
  double startCost = 0.0;
  for (int j = 0; j < 2000; ++j) {
    const double r =
        lineModel(LineShape::SecondDerivativeGaussian, j, start.data(), 2 * lines, kParams) - d[j];
    startCost += r * r;
  }
  const Result<FitRun> a = fitManyLines(d, LineShape::SecondDerivativeGaussian, kParams, start, 15);
  const Result<FitRun> b =
      fitManyLines(d, LineShape::SecondDerivativeGaussian, kParams, shuffled, 15);
  ASSERT_TRUE(a) << messageOf(a);
  ASSERT_TRUE(b) << messageOf(b);
  EXPECT_LT(a->mse, 0.9 * startCost / 2000);
  EXPECT_NEAR(a->mse, b->mse, 1e-9 * a->mse);
  int crossed = 0;  // lines that ended up out of their starting order
  for (int k = 0; k < lines; ++k) {
    EXPECT_NEAR(b->coef[2 * k], a->coef[2 * perm[k]], 1e-6) << k;
    EXPECT_NEAR(b->coef[2 * k + 1], a->coef[2 * perm[k] + 1],
                1e-6 * (1.0 + std::fabs(a->coef[2 * perm[k] + 1])))
        << k;
    if (k > 0 && a->coef[2 * k] < a->coef[2 * k - 2]) ++crossed;
  }
  EXPECT_GT(crossed, 0);  // the case the ordering is for did occur
}

TEST(ManyLineFit, DefinedFailures) {
  const Window w = window(LineShape::Gaussian, 5, 0.0);
  const std::vector<double> odd(w.start.begin(), w.start.end() - 1);
  const std::vector<double> nanStart = {10.0, NAN};
  const std::vector<double> few(w.d.begin(), w.d.begin() + 9);
  const LineShapeParameters noWidth{0.0, 1, 0.05}, noSpacing{0.4, 1, 0.0};
  struct Case {
    const char* what;
    std::span<const double> d, start;
    LineShapeParameters p;
    int maxIters;
    ErrorKind expected;
  } cases[] = {
      {"no pair", w.d, {}, kParams, 10, ErrorKind::BadCoefCount},
      {"odd count", w.d, odd, kParams, 10, ErrorKind::BadCoefCount},
      {"fewer points than coefficients", few, w.start, kParams, 10, ErrorKind::TooFewPoints},
      {"no iteration", w.d, w.start, kParams, 0, ErrorKind::BadArgument},
      {"no width", w.d, w.start, noWidth, 10, ErrorKind::BadArgument},
      {"no spacing", w.d, w.start, noSpacing, 10, ErrorKind::BadArgument},
      {"NaN start", w.d, nanStart, kParams, 10, ErrorKind::BadArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(failureOf(fitManyLines(c.d, LineShape::Gaussian, c.p, c.start, c.maxIters)),
              c.expected);
  }
}

}  // namespace
}  // namespace mw
