// Non-linear least squares: NIST StRD reference problems (certified to 6 significant digits),
// a sum of Gaussians, the iteration limit, and models that break down.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/analysis/analysis.h"
#include "result_support.h"
#include "test_support.h"

namespace {

// A reference problem from tests/fixtures/nist/: start values, certified values and residual
// sum of squares, and the data (y x per line after "data").
struct NistProblem {
  std::vector<double> start1, start2, certified;
  double rss = 0.0;
  std::vector<double> x, y;
};

NistProblem loadNist(const std::string& name) {
  NistProblem p;
  std::ifstream in(mw::test::fixture("nist/" + name + ".dat"));
  EXPECT_TRUE(in.good()) << name;
  std::string line;
  bool data = false;
  auto numbers = [](std::istringstream& ss) {
    std::vector<double> v;
    double d;
    while (ss >> d) v.push_back(d);
    return v;
  };
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ss(line);
    if (data) {
      double yy, xx;
      if (ss >> yy >> xx) {
        p.y.push_back(yy);
        p.x.push_back(xx);
      }
      continue;
    }
    std::string key;
    ss >> key;
    if (key == "start1")
      p.start1 = numbers(ss);
    else if (key == "start2")
      p.start2 = numbers(ss);
    else if (key == "certified")
      p.certified = numbers(ss);
    else if (key == "rss")
      ss >> p.rss;
    else if (key == "data")
      data = true;
  }
  return p;
}

double misra1a(double x, const double* b, int) { return b[0] * (1.0 - std::exp(-b[1] * x)); }
void misra1aJac(double x, const double* b, int, double* d) {
  d[0] = 1.0 - std::exp(-b[1] * x);
  d[1] = b[0] * x * std::exp(-b[1] * x);
}
double thurber(double x, const double* b, int) {
  return (b[0] + x * (b[1] + x * (b[2] + x * b[3]))) / (1.0 + x * (b[4] + x * (b[5] + x * b[6])));
}
double mgh09(double x, const double* b, int) {
  return b[0] * (x * x + x * b[1]) / (x * x + x * b[2] + b[3]);
}

struct NistCase {
  const char* name;
  mw::FitModelFunction model;
  mw::FitJacobianFunction jac;
  int start;
};

TEST(AnalysisFit, NistReferenceProblemsToSixDigits) {
  const NistCase cases[] = {
      {"Misra1a", misra1a, nullptr, 1},    {"Misra1a", misra1a, nullptr, 2},
      {"Misra1a", misra1a, misra1aJac, 1}, {"Thurber", thurber, nullptr, 1},
      {"Thurber", thurber, nullptr, 2},    {"MGH09", mgh09, nullptr, 2},
  };
  for (const NistCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.name << " start " << c.start << (c.jac ? " analytic" : ""));
    const NistProblem p = loadNist(c.name);
    ASSERT_FALSE(p.x.empty());
    std::vector<double> coef = c.start == 1 ? p.start1 : p.start2;
    ASSERT_EQ(coef.size(), p.certified.size());
    const int n = static_cast<int>(p.x.size()), nc = static_cast<int>(coef.size());
    const mw::Result<mw::FitRun> r =
        mw::fitNonLinear(p.x, p.y, c.model, coef, {.maxIterations = 1000, .jacobian = c.jac});
    ASSERT_TRUE(r) << mw::messageOf(r);
    ASSERT_TRUE(r->converged);
    coef = r->coef;
    const std::vector<double>& fit = r->fit;
    const double mse = r->mse;
    for (int j = 0; j < nc; ++j)
      EXPECT_NEAR(coef[j], p.certified[j], 1e-6 * std::fabs(p.certified[j])) << "b" << j + 1;
    EXPECT_NEAR(mse * n, p.rss, 1e-6 * p.rss);
    for (int i = 0; i < n; ++i) EXPECT_DOUBLE_EQ(fit[i], c.model(p.x[i], coef.data(), nc));
  }
}

// Gaussians of 1/e half-width 5 points; coefficients (centre, amplitude) per line.
double gaussians(double x, const double* c, int nc) {
  double s = 0.0;
  for (int k = 0; k + 1 < nc; k += 2) {
    const double d = (x - c[k]) / 5.0;
    s += c[k + 1] * std::exp(-d * d);
  }
  return s;
}
void gaussiansJac(double x, const double* c, int nc, double* dfdc) {
  for (int k = 0; k + 1 < nc; k += 2) {
    const double d = (x - c[k]) / 5.0;
    const double e = std::exp(-d * d);
    dfdc[k] = c[k + 1] * e * 2.0 * d / 5.0;
    dfdc[k + 1] = e;
  }
}

// `lines` lines 100 points apart (centre 50 + 100k + 0.3, amplitude 1 + k) plus
// ripple * sin(0.7 j); start values off by 0.3 points and +-0.5 in amplitude.
void gaussProblem(int lines, double ripple, std::vector<double>& x, std::vector<double>& y,
                  std::vector<double>& start, std::vector<double>& truth) {
  const int n = 100 * lines;
  x.resize(n);
  y.assign(n, 0.0);
  truth.clear();
  start.clear();
  for (int k = 0; k < lines; ++k) {
    truth.push_back(50.0 + 100.0 * k + 0.3);
    truth.push_back(1.0 + k);
    start.push_back(50.0 + 100.0 * k);
    start.push_back(1.0 + k + (k % 2 ? -0.5 : 0.5));
  }
  for (int j = 0; j < n; ++j) {
    x[j] = j;
    y[j] = gaussians(j, truth.data(), 2 * lines) + ripple * std::sin(0.7 * j);
  }
}

TEST(AnalysisFit, SumOfGaussiansRecoversLinesExactly) {
  // Noiseless, 5 lines: both the model-only and the analytic-Jacobian call land on the truth.
  for (bool analytic : {false, true}) {
    SCOPED_TRACE(analytic);
    std::vector<double> x, y, coef, truth;
    gaussProblem(5, 0.0, x, y, coef, truth);
    const mw::Result<mw::FitRun> r = mw::fitNonLinear(
        x, y, gaussians, coef,
        {.maxIterations = 100,
         .jacobian = analytic ? mw::FitJacobianFunction(gaussiansJac) : mw::FitJacobianFunction()});
    ASSERT_TRUE(r) << mw::messageOf(r);
    ASSERT_TRUE(r->converged);
    coef = r->coef;
    const double mse = r->mse;
    for (int j = 0; j < 10; ++j) EXPECT_NEAR(coef[j], truth[j], 1e-8) << j;
    EXPECT_LT(mse, 1e-20);
  }
}

TEST(AnalysisFit, FortyLinesReachTheLeastSquaresMinimum) {
  // The 80-coefficient problem (4000 points, Cholesky path) with a ripple the lines cannot
  // follow: the minimum's mse is 4.98028923161e-05 (found independently by MINPACK's LM).
  std::vector<double> x, y, coef, truth;
  gaussProblem(40, 0.01, x, y, coef, truth);
  const mw::Result<mw::FitRun> r =
      mw::fitNonLinear(x, y, gaussians, coef, {.maxIterations = 200, .jacobian = gaussiansJac});
  ASSERT_TRUE(r) << mw::messageOf(r);
  ASSERT_TRUE(r->converged);
  coef = r->coef;
  const double mse = r->mse;
  EXPECT_NEAR(mse, 4.98028923161e-05, 1e-16);
  for (int j = 0; j < 80; ++j) EXPECT_NEAR(coef[j], truth[j], 0.01) << j;
}

TEST(AnalysisFit, IterationLimitKeepsTheLastIterate) {
  const NistProblem p = loadNist("Thurber");
  std::vector<double> coef = p.start1;
  const int n = static_cast<int>(p.x.size());
  const mw::Result<mw::FitRun> r = mw::fitNonLinear(p.x, p.y, thurber, coef, {.maxIterations = 2});
  ASSERT_TRUE(r) << mw::messageOf(r);
  EXPECT_FALSE(r->converged);  // the iteration limit ran out first
  coef = r->coef;
  const std::vector<double>& fit = r->fit;
  const double mse = r->mse;
  EXPECT_NE(coef, p.start1);  // it moved
  double ss = 0, ss0 = 0;
  for (int i = 0; i < n; ++i) {
    EXPECT_DOUBLE_EQ(fit[i], thurber(p.x[i], coef.data(), 7));
    ss += (fit[i] - p.y[i]) * (fit[i] - p.y[i]);
    const double r0 = thurber(p.x[i], p.start1.data(), 7) - p.y[i];
    ss0 += r0 * r0;
  }
  EXPECT_DOUBLE_EQ(mse, ss / n);
  EXPECT_LT(ss, ss0);            // and improved on the start
  EXPECT_GT(ss, 1.001 * p.rss);  // but is not converged
}

double nanModel(double, const double*, int) { return std::numeric_limits<double>::quiet_NaN(); }
double line(double x, const double* c, int) { return c[0] + c[1] * x; }
void nanJac(double, const double*, int nc, double* d) {
  for (int j = 0; j < nc; ++j) d[j] = std::numeric_limits<double>::infinity();
}
// A slope model undefined above 1.5 (NaN), fitted to data of slope 2: every step towards the
// data runs into the undefined region and must be rejected, not taken.
int gBarrierNaNs = 0;
double barrier(double x, const double* c, int) {
  if (c[0] > 1.5) {
    ++gBarrierNaNs;
    return std::numeric_limits<double>::quiet_NaN();
  }
  return c[0] * x;
}

TEST(AnalysisFit, NonFiniteModelsGiveErrorsNotCrashes) {
  const double x[4] = {0, 1, 2, 3}, y[4] = {1, 3, 5, 7};
  const double coef[2] = {0.5, 0.5};
  // NaN at the start: an error, and no coefficients, fit or mse come back.
  EXPECT_EQ(mw::failureOf(mw::fitNonLinear(x, y, nanModel, coef, {.maxIterations = 50})),
            mw::ErrorKind::NotFinite);
  // The Jacobian fails at the start: the same.
  EXPECT_EQ(
      mw::failureOf(mw::fitNonLinear(x, y, line, coef, {.maxIterations = 50, .jacobian = nanJac})),
      mw::ErrorKind::NotFinite);

  gBarrierNaNs = 0;
  const double start = 1.0;
  const double y2[4] = {0, 2, 4, 6};
  const mw::Result<mw::FitRun> r =
      mw::fitNonLinear(x, y2, barrier, std::span<const double>(&start, 1), {.maxIterations = 100});
  ASSERT_TRUE(r) << mw::messageOf(r);  // converged or out of iterations, not an error
  const double slope = r->coef[0];
  EXPECT_GT(gBarrierNaNs, 0);  // the NaN region was really hit
  EXPECT_GT(slope, 1.0);       // progress towards the data ...
  EXPECT_LE(slope, 1.5);       // ... without stepping into NaN
  EXPECT_TRUE(std::isfinite(r->mse));
  EXPECT_DOUBLE_EQ(r->fit[3], 3 * slope);
}

TEST(AnalysisFit, StopRequestEndsTheFitWithinTheSweepUnderWay) {
  // The 40-line problem (4000 points: 16 polls per model sweep), stopped at the k-th poll:
  // during the start-up sweeps (the start values stand), inside the first iteration, and
  // several iterations in. After the stop the model runs once more, over the points, for the
  // returned fit and mse, and nothing else.
  std::vector<double> x, y, start, truth;
  gaussProblem(40, 0.01, x, y, start, truth);
  const int n = static_cast<int>(x.size());
  for (bool analytic : {true, false}) {
    for (int stopAt : {1, 40, 200}) {
      SCOPED_TRACE(std::to_string(stopAt) + (analytic ? " analytic" : " differences"));
      long modelCalls = 0, callsAtStop = -1;
      int polls = 0;
      const mw::FitModelFunction model = [&](double xx, const double* c, int nc) {
        ++modelCalls;
        return gaussians(xx, c, nc);
      };
      const mw::FitJacobianFunction jac =
          analytic ? mw::FitJacobianFunction(gaussiansJac) : mw::FitJacobianFunction();
      const mw::FitStopRequested stop = [&] {
        if (++polls < stopAt) return false;
        if (callsAtStop < 0) callsAtStop = modelCalls;
        return true;
      };
      const mw::Result<mw::FitRun> r = mw::fitNonLinear(
          x, y, model, start, {.maxIterations = 200, .jacobian = jac, .stopRequested = stop});
      ASSERT_TRUE(r) << mw::messageOf(r);
      EXPECT_TRUE(r->stopped);
      EXPECT_FALSE(r->converged);
      EXPECT_EQ(polls, stopAt);  // the fit returned at the first "stop"
      EXPECT_LE(modelCalls - callsAtStop, n);
      if (stopAt == 1) {
        EXPECT_EQ(r->coef, start);
      }
      ASSERT_EQ(r->fit.size(), x.size());
      double ss = 0.0;
      for (int i = 0; i < n; ++i) {
        EXPECT_DOUBLE_EQ(r->fit[i], gaussians(x[i], r->coef.data(), 80));
        ss += (r->fit[i] - y[i]) * (r->fit[i] - y[i]);
      }
      EXPECT_DOUBLE_EQ(r->mse, ss / n);
    }
  }
}

TEST(AnalysisFit, BadArgumentsChangeNothing) {
  const double x[3] = {0, 1, 2}, y[3] = {1, 2, 3};
  const double yNaN[3] = {1, std::numeric_limits<double>::quiet_NaN(), 3};
  struct Case {
    const char* what;
    std::size_t nx, ny;
    int maxIters;
    std::size_t ncoef;
    const double* yy;
    mw::FitModelFunction model;
    mw::ErrorKind expected;
  } cases[] = {
      {"n < ncoef", 3, 3, 10, 4, y, line, mw::ErrorKind::TooFewPoints},
      {"ncoef 0", 3, 3, 10, 0, y, line, mw::ErrorKind::BadCoefCount},
      {"x shorter than y", 2, 3, 10, 2, y, line, mw::ErrorKind::BadCount},
      {"n 0", 0, 0, 10, 2, y, line, mw::ErrorKind::BadCount},
      {"no iterations", 3, 3, 0, 2, y, line, mw::ErrorKind::BadArgument},
      {"NaN data", 3, 3, 10, 2, yNaN, line, mw::ErrorKind::BadArgument},
      {"no model", 3, 3, 10, 2, y, {}, mw::ErrorKind::NullArray},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double coef[4] = {7, 8, 9, 10};
    // An error and nothing else: no coefficients, fit or mse.
    EXPECT_EQ(mw::failureOf(mw::fitNonLinear(
                  std::span<const double>(x, c.nx), std::span<const double>(c.yy, c.ny), c.model,
                  std::span<const double>(coef, c.ncoef), {.maxIterations = c.maxIters})),
              c.expected);
  }
}

}  // namespace
