// The band Cholesky solve against the matrix it was given: A x = b to rounding for band widths
// from diagonal to full, and the refusal of a matrix that is not positive definite. The same
// for the profile (variable band) form, rows of uneven reach and a last row that reaches every
// column, and the diagonal of its inverse against a dense inverse.
#include "core/fit/banded_cholesky.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A symmetric positive definite matrix in profile form: row i reaches back starts[i] (clamped),
// entries uneven, the diagonal dominant.
ProfileMatrix profileMatrix(const std::vector<int>& starts) {
  ProfileMatrix a;
  a.shape(starts);
  const int n = a.n;
  std::vector<double> off(n, 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = a.start[i]; j < i; ++j) {
      a.at(i, j) = std::sin(1.3 * i + 0.7 * j) / (1.0 + i - j);
      off[i] += std::fabs(a.at(i, j));
      off[j] += std::fabs(a.at(i, j));
    }
  for (int i = 0; i < n; ++i) a.at(i, i) = off[i] + 0.3 + 0.02 * i;
  return a;
}

// The inverse of a small dense matrix by Gauss-Jordan elimination with partial pivoting.
std::vector<double> denseInverse(std::vector<double> a, int n) {
  std::vector<double> inv(static_cast<std::size_t>(n) * n, 0.0);
  for (int i = 0; i < n; ++i) inv[i * n + i] = 1.0;
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[r * n + c]) > std::fabs(a[p * n + c])) p = r;
    for (int k = 0; k < n; ++k) {
      std::swap(a[c * n + k], a[p * n + k]);
      std::swap(inv[c * n + k], inv[p * n + k]);
    }
    const double d = a[c * n + c];
    for (int k = 0; k < n; ++k) {
      a[c * n + k] /= d;
      inv[c * n + k] /= d;
    }
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = a[r * n + c];
      for (int k = 0; k < n; ++k) {
        a[r * n + k] -= f * a[c * n + k];
        inv[r * n + k] -= f * inv[c * n + k];
      }
    }
  }
  return inv;
}

TEST(ProfileCholesky, SolvesAndInvertsForUnevenProfiles) {
  struct Case {
    const char* what;
    std::vector<int> starts;
  } cases[] = {
      {"diagonal", {0, 1, 2, 3, 4, 5}},
      {"full", {0, 0, 0, 0, 0, 0, 0}},
      // A crowded stretch in the middle, short rows around it.
      {"uneven", {0, 0, 1, 3, 3, 1, 1, 2, 6, 8, 9, 9, 11, 12}},
      // Banded rows and a last row that reaches every column, as a shared coefficient makes.
      {"arrowhead", {0, 0, 1, 2, 3, 4, 5, 6, 7, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProfileMatrix a = profileMatrix(c.starts);
    const int n = a.n;
    std::vector<double> dense(static_cast<std::size_t>(n) * n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) dense[i * n + j] = a.element(i, j);
    std::vector<double> b(n), x(n);
    for (int i = 0; i < n; ++i) b[i] = x[i] = std::cos(0.9 * i) - 0.2;
    ProfileMatrix l = a;
    ASSERT_TRUE(factorProfileCholesky(l));
    solveProfileCholesky(l, x);
    const std::vector<double> inv = denseInverse(dense, n);
    const std::vector<double> diag = inverseDiagonal(l);
    ASSERT_EQ(diag.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      double ax = 0.0;
      for (int j = 0; j < n; ++j) ax += dense[i * n + j] * x[j];
      EXPECT_NEAR(ax, b[i], 1e-13) << i;
      EXPECT_NEAR(diag[i], inv[i * n + i], 1e-13 * std::fabs(inv[i * n + i])) << i;
    }
  }
}

TEST(ProfileCholesky, RefusesAMatrixThatIsNotPositiveDefinite) {
  ProfileMatrix a;
  a.shape(std::vector<int>{0, 0});
  a.at(0, 0) = 1.0;
  a.at(1, 0) = 2.0;
  a.at(1, 1) = 1.0;
  EXPECT_FALSE(factorProfileCholesky(a));
}

}  // namespace
}  // namespace mw
