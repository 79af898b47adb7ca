// The band Cholesky solve against the matrix it was given: A x = b to rounding for band widths
// from diagonal to full, and the refusal of a matrix that is not positive definite.
#include "core/fit/banded_cholesky.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace mw {
namespace {

// A symmetric, diagonally dominant band matrix (so positive definite) with uneven entries.
std::vector<double> bandMatrix(int n, int bw) {
  std::vector<double> band(static_cast<std::size_t>(n) * (bw + 1));
  for (int i = 0; i < n; ++i)
    for (int k = 1; k <= bw && k <= i; ++k)
      band[i * (bw + 1) + k] = std::sin(1.7 * i + 0.3 * k) / (1.0 + k);
  for (int i = 0; i < n; ++i) {
    double off = 0.0;  // row sum of |off-diagonal| entries, below and above
    for (int k = 1; k <= bw && k <= i; ++k) off += std::fabs(band[i * (bw + 1) + k]);
    for (int k = 1; k <= bw && i + k < n; ++k) off += std::fabs(band[(i + k) * (bw + 1) + k]);
    band[i * (bw + 1)] = off + 0.5 + 0.01 * i;
  }
  return band;
}

double element(const std::vector<double>& band, int bw, int i, int j) {
  if (i < j) std::swap(i, j);
  return i - j > bw ? 0.0 : band[i * (bw + 1) + (i - j)];
}

TEST(BandedCholesky, SolvesForEveryBandWidth) {
  const int n = 23;
  for (int bw : {0, 1, 3, 7, n - 1}) {
    SCOPED_TRACE(bw);
    const std::vector<double> a = bandMatrix(n, bw);
    std::vector<double> b(n), x(n);
    for (int i = 0; i < n; ++i) b[i] = x[i] = std::cos(0.9 * i) - 0.2;
    std::vector<double> factor = a;
    ASSERT_TRUE(factorBandedCholesky(factor, n, bw));
    solveBandedCholesky(factor, n, bw, x);
    for (int i = 0; i < n; ++i) {
      double ax = 0.0;
      for (int j = 0; j < n; ++j) ax += element(a, bw, i, j) * x[j];
      EXPECT_NEAR(ax, b[i], 1e-13) << i;
    }
  }
}

TEST(BandedCholesky, RefusesAMatrixThatIsNotPositiveDefinite) {
  // [[1, 2], [2, 1]] has eigenvalues 3 and -1; a zero pivot fails as well.
  std::vector<double> indefinite = {1.0, 0.0, 1.0, 2.0};
  EXPECT_FALSE(factorBandedCholesky(indefinite, 2, 1));
  std::vector<double> singular = {0.0, 0.0, 1.0, 0.0};
  EXPECT_FALSE(factorBandedCholesky(singular, 2, 1));
}

}  // namespace
}  // namespace mw
