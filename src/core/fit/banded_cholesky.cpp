#include "core/fit/banded_cholesky.h"

#include <algorithm>
#include <cmath>

namespace mw {

bool factorBandedCholesky(std::span<double> band, int n, int bw) {
  const long w = bw + 1;
  auto at = [&](int i, int j) -> double& { return band[i * w + (i - j)]; };
  for (int i = 0; i < n; ++i) {
    const int first = std::max(0, i - bw);
    for (int j = first; j <= i; ++j) {
      double s = at(i, j);
      // L(i,k) and L(j,k) are both inside the band for k >= i - bw (j <= i).
      for (int k = first; k < j; ++k) s -= at(i, k) * at(j, k);
      if (j < i) {
        at(i, j) = s / at(j, j);
      } else {
        if (!(s > 0.0) || !std::isfinite(s)) return false;
        at(i, i) = std::sqrt(s);
      }
    }
  }
  return true;
}

void solveBandedCholesky(std::span<const double> band, int n, int bw, std::span<double> b) {
  const long w = bw + 1;
  auto at = [&](int i, int j) { return band[i * w + (i - j)]; };
  for (int i = 0; i < n; ++i) {  // L y = b
    double s = b[i];
    for (int k = std::max(0, i - bw); k < i; ++k) s -= at(i, k) * b[k];
    b[i] = s / at(i, i);
  }
  for (int i = n - 1; i >= 0; --i) {  // L^T x = y
    double s = b[i];
    const int last = std::min(n - 1, i + bw);
    for (int k = i + 1; k <= last; ++k) s -= at(k, i) * b[k];
    b[i] = s / at(i, i);
  }
}

}  // namespace mw

namespace mw {

void ProfileMatrix::shape(std::span<const int> firstColumn) {
  n = static_cast<int>(firstColumn.size());
  start.resize(static_cast<std::size_t>(n));
  offset.resize(static_cast<std::size_t>(n) + 1);
  offset[0] = 0;
  for (int i = 0; i < n; ++i) {
    start[i] = std::clamp(firstColumn[i], 0, i);
    offset[i + 1] = offset[i] + (i - start[i] + 1);
  }
  values.assign(static_cast<std::size_t>(offset[n]), 0.0);
}

double ProfileMatrix::element(int i, int j) const {
  if (i < j) std::swap(i, j);
  return j < start[i] ? 0.0 : at(i, j);
}

bool factorProfileCholesky(ProfileMatrix& a) {
  for (int i = 0; i < a.n; ++i) {
    const int si = a.start[i];
    double* row = a.values.data() + a.offset[i];  // row[j - si] = (i, j)
    for (int j = si; j <= i; ++j) {
      const int first = std::max(si, a.start[j]);
      const double* li = row + (first - si);
      const double* lj = a.values.data() + a.offset[j] + (first - a.start[j]);
      double s = row[j - si];
      for (int k = 0; k < j - first; ++k) s -= li[k] * lj[k];
      if (j < i) {
        row[j - si] = s / lj[j - first];
      } else {
        if (!(s > 0.0) || !std::isfinite(s)) return false;
        row[i - si] = std::sqrt(s);
      }
    }
  }
  return true;
}

void solveProfileCholesky(const ProfileMatrix& l, std::span<double> b) {
  for (int i = 0; i < l.n; ++i) {  // L y = b
    const int si = l.start[i];
    const double* row = l.values.data() + l.offset[i];
    double s = b[i];
    for (int k = si; k < i; ++k) s -= row[k - si] * b[k];
    b[i] = s / row[i - si];
  }
  for (int i = l.n - 1; i >= 0; --i) {  // L^T x = y, by rows of L: column i of L^T
    const int si = l.start[i];
    const double* row = l.values.data() + l.offset[i];
    const double x = b[i] / row[i - si];
    b[i] = x;
    for (int k = si; k < i; ++k) b[k] -= row[k - si] * x;
  }
}

std::vector<double> inverseDiagonal(const ProfileMatrix& l) {
  // Z = A^-1 = L^-T L^-1 satisfies L^T Z = L^-1, lower triangular with diagonal 1 / L_ii, so
  // for j >= i: Z_ij = (delta_ij / L_ii - sum_{k > i} L_ki Z_kj) / L_ii. The k with L_ki != 0
  // are the rows below i whose profile reaches column i; the Z_kj needed then lie inside the
  // profile as well, so Z is kept in a copy of it.
  const int n = l.n;
  std::vector<long> count(static_cast<std::size_t>(n) + 1, 0);  // rows below each column
  for (int k = 0; k < n; ++k)
    for (int i = l.start[k]; i < k; ++i) ++count[i + 1];
  for (int i = 0; i < n; ++i) count[i + 1] += count[i];
  std::vector<int> below(static_cast<std::size_t>(count[n]));
  {
    std::vector<long> fill(count.begin(), count.end() - 1);
    for (int k = 0; k < n; ++k)
      for (int i = l.start[k]; i < k; ++i) below[fill[i]++] = k;
  }
  ProfileMatrix z = l;
  auto zAt = [&z](int i, int j) -> double& { return i >= j ? z.at(i, j) : z.at(j, i); };
  std::vector<double> diag(static_cast<std::size_t>(n));
  for (int i = n - 1; i >= 0; --i) {
    const double lii = l.at(i, i);
    const int* rows = below.data() + count[i];
    const long nb = count[i + 1] - count[i];
    for (long a = nb - 1; a >= 0; --a) {  // Z_ji for the rows j below i that reach it
      const int j = rows[a];
      double s = 0.0;
      for (long b = 0; b < nb; ++b) s += l.at(rows[b], i) * zAt(rows[b], j);
      z.at(j, i) = -s / lii;
    }
    double s = 0.0;
    for (long b = 0; b < nb; ++b) s += l.at(rows[b], i) * z.at(rows[b], i);
    z.at(i, i) = (1.0 / lii - s) / lii;
    diag[i] = z.at(i, i);
  }
  return diag;
}

}  // namespace mw
