// Standard errors of line fits, and fits of the width: lineStandardErrors against the
// covariance formed independently here (a central-difference Jacobian, dense J^T J inverted by
// Gauss-Jordan, scaled by SSR / (m - n)), with the width fixed and free, over few and many
// lines and with a line outside the window; the width recovered with an error that covers it
// by both solvers (few lines: the general one; many: the banded one).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/fit/line_fit.h"
#include "core/fit/many_line_fit.h"
#include "result_support.h"

namespace mw {
namespace {

// `lines` lines 23 points apart from point 30 (amplitudes 20 ... 80) of width `width` MHz at
// 0.05 MHz per point with a 3-point moving average, plus Gaussian noise of 0.5.
struct Problem {
  LineShapeParameters p;
  std::vector<double> truth;  // pairs
  std::vector<double> d;
};

Problem problem(LineShape shape, int lines, double width, unsigned seed) {
  Problem pr{{width, 3, 0.05}, {}, {}};
  for (int k = 0; k < lines; ++k)
    pr.truth.insert(pr.truth.end(), {30.0 + 23.0 * k + 0.31 * (k % 4), 20.0 + 60.0 * (k % 5) / 4});
  const int m = 30 + 23 * lines + 30;
  std::mt19937 gen(seed);
  std::normal_distribution<double> noise(0.0, 0.5);
  pr.d.resize(m);
  for (int j = 0; j < m; ++j)
    pr.d[j] = lineModel(shape, j, pr.truth.data(), 2 * lines, pr.p) + noise(gen);
  return pr;
}

// The model at coefficients c (pairs, then the width when fitWidth).
double model(LineShape shape, const LineShapeParameters& p, bool fitWidth,
             const std::vector<double>& c, double x) {
  LineShapeParameters q = p;
  int n = static_cast<int>(c.size());
  if (fitWidth) q.linewidth = c[--n];
  return lineModel(shape, x, c.data(), n, q);
}

// sqrt(diag((J^T J)^-1) SSR / (m - n)) with J by central differences and a dense inverse.
std::vector<double> denseErrors(LineShape shape, const LineShapeParameters& p, bool fitWidth,
                                const std::vector<double>& c, const std::vector<double>& d) {
  const int m = static_cast<int>(d.size());
  const int n = static_cast<int>(c.size());
  std::vector<double> jac(static_cast<std::size_t>(m) * n);
  for (int k = 0; k < n; ++k) {
    std::vector<double> up = c, down = c;
    const double h = 1e-6 * std::max(1.0, std::fabs(c[k])) * (fitWidth && k == n - 1 ? 0.01 : 1);
    up[k] += h;
    down[k] -= h;
    for (int j = 0; j < m; ++j)
      jac[j * n + k] = (model(shape, p, fitWidth, up, j) - model(shape, p, fitWidth, down, j)) /
                       (up[k] - down[k]);
  }
  double ssr = 0.0;
  for (int j = 0; j < m; ++j) ssr += std::pow(model(shape, p, fitWidth, c, j) - d[j], 2);
  // Gauss-Jordan on [J^T J | I]; coefficients with an all-zero column are left out.
  std::vector<int> used;
  for (int k = 0; k < n; ++k) {
    double s = 0.0;
    for (int j = 0; j < m; ++j) s += jac[j * n + k] * jac[j * n + k];
    if (s > 0.0) used.push_back(k);
  }
  const int u = static_cast<int>(used.size());
  std::vector<double> a(static_cast<std::size_t>(u) * u), inv(static_cast<std::size_t>(u) * u);
  for (int r = 0; r < u; ++r) {
    inv[r * u + r] = 1.0;
    for (int s = 0; s < u; ++s)
      for (int j = 0; j < m; ++j) a[r * u + s] += jac[j * n + used[r]] * jac[j * n + used[s]];
  }
  for (int col = 0; col < u; ++col) {
    const double piv = a[col * u + col];  // positive definite: no pivoting needed
    for (int s = 0; s < u; ++s) {
      a[col * u + s] /= piv;
      inv[col * u + s] /= piv;
    }
    for (int r = 0; r < u; ++r) {
      if (r == col) continue;
      const double f = a[r * u + col];
      for (int s = 0; s < u; ++s) {
        a[r * u + s] -= f * a[col * u + s];
        inv[r * u + s] -= f * inv[col * u + s];
      }
    }
  }
  std::vector<double> sigma(static_cast<std::size_t>(n), NAN);
  for (int r = 0; r < u; ++r) sigma[used[r]] = std::sqrt(inv[r * u + r] * ssr / (m - n));
  return sigma;
}

TEST(LineStandardErrors, EqualTheDenseCovariance) {
  struct Case {
    const char* what;
    LineShape shape;
    int lines;
    bool fitWidth;
    bool outside;  // one more line far outside the window
  } cases[] = {
      {"3 lines, width fixed", LineShape::Gaussian, 3, false, false},
      {"3 lines, width free", LineShape::SecondDerivativeGaussian, 3, true, false},
      {"40 lines, width fixed", LineShape::SecondDerivativeGaussian, 40, false, false},
      {"40 lines, width free", LineShape::SecondDerivativeGaussian, 40, true, false},
      {"a line outside", LineShape::Gaussian, 5, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Problem pr = problem(c.shape, c.lines, 0.4, 99);
    // Not at the optimum: the formula holds at any point, so the test needs no fit.
    std::vector<double> coef = pr.truth;
    for (std::size_t i = 0; i < coef.size(); ++i) coef[i] += 0.01 * std::sin(1.0 + i);
    if (c.outside) coef.insert(coef.end(), {-900.0, 10.0});
    if (c.fitWidth) coef.push_back(0.41);
    const std::vector<double> got = lineStandardErrors(pr.d, c.shape, pr.p, c.fitWidth, coef);
    const std::vector<double> want = denseErrors(c.shape, pr.p, c.fitWidth, coef, pr.d);
    ASSERT_EQ(got.size(), coef.size());
    for (std::size_t i = 0; i < coef.size(); ++i) {
      if (std::isnan(want[i])) {
        EXPECT_TRUE(std::isnan(got[i])) << i;
        continue;
      }
      EXPECT_GT(want[i], 0.0) << i;
      EXPECT_NEAR(got[i], want[i], 1e-6 * want[i]) << i;
    }
    if (c.outside) {  // the line outside has no centre or amplitude error; the rest do
      const std::size_t at = 2 * c.lines;
      EXPECT_TRUE(std::isnan(got[at]));
      EXPECT_TRUE(std::isnan(got[at + 1]));
      EXPECT_FALSE(std::isnan(got[0]));
    }
  }
}

TEST(LineStandardErrors, NoneWithoutDegreesOfFreedom) {
  const Problem pr = problem(LineShape::Gaussian, 1, 0.4, 1);
  const std::vector<double> two(pr.d.begin(), pr.d.begin() + 2);
  for (double v : lineStandardErrors(two, LineShape::Gaussian, pr.p, false, pr.truth))
    EXPECT_TRUE(std::isnan(v));
}

// The width of lines 0.55 MHz wide, fitted from 0.4 MHz: found within four standard errors,
// with every line's values and errors reported, by the general solver (3 lines) and the
// banded one (60 lines).
TEST(LineFit, FitsTheWidthWithItsError) {
  for (int lines : {3, 60}) {
    SCOPED_TRACE(lines);
    const Problem pr = problem(LineShape::SecondDerivativeGaussian, lines, 0.55, 7);
    LineSearch search;
    search.corrected = pr.d;
    for (int k = 0; k < lines; ++k) {
      search.peaks.positions.push_back(pr.truth[2 * k] + 0.3);
      search.peaks.amplitudes.push_back(pr.truth[2 * k + 1] * 0.8);
    }
    LineFitSettings settings{LineShape::SecondDerivativeGaussian, pr.p, 200, true};
    settings.lines.linewidth = 0.4;
    const Result<LineFit> fit = fitLines(pr.d, search, settings);
    ASSERT_TRUE(fit) << messageOf(fit);
    EXPECT_FALSE(fit->iterationLimitReached);
    EXPECT_TRUE(fit->widthFitted);
    EXPECT_GT(fit->linewidthError, 0.0);
    EXPECT_LT(fit->linewidthError, 0.01);
    EXPECT_NEAR(fit->linewidth, 0.55, 4.0 * fit->linewidthError);
    ASSERT_EQ(fit->centreErrors.size(), static_cast<std::size_t>(lines));
    ASSERT_EQ(fit->amplitudeErrors.size(), static_cast<std::size_t>(lines));
    int outside = 0;  // truth beyond 3 standard errors: about 1 in 370 values
    for (int k = 0; k < lines; ++k) {
      ASSERT_GT(fit->centreErrors[k], 0.0) << k;
      ASSERT_GT(fit->amplitudeErrors[k], 0.0) << k;
      outside += std::fabs(fit->centres[k] - pr.truth[2 * k]) > 3 * fit->centreErrors[k];
      outside += std::fabs(fit->amplitudes[k] - pr.truth[2 * k + 1]) > 3 * fit->amplitudeErrors[k];
    }
    EXPECT_LE(outside, 2);
    // Held fixed at the wrong width the same lines fit worse, and the width has no error.
    settings.fitWidth = false;
    const Result<LineFit> fixed = fitLines(pr.d, search, settings);
    ASSERT_TRUE(fixed) << messageOf(fixed);
    EXPECT_FALSE(fixed->widthFitted);
    EXPECT_EQ(fixed->linewidth, 0.4);
    EXPECT_EQ(fixed->linewidthError, 0.0);
    EXPECT_GT(fixed->mse, 2.0 * fit->mse);
  }
}

}  // namespace
}  // namespace mw
