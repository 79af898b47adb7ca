// Cholesky factorisation and solve of a symmetric positive definite band matrix, stored by
// rows of its lower band: element (i, j), i - bw <= j <= i, at band[i * (bw + 1) + (i - j)].
// Time n * bw^2 to factor, n * bw to solve; no allocation.
#pragma once

#include <span>
#include <vector>

namespace mw {

// Replaces the lower band of A (n rows, half bandwidth bw) by L with A = L L^T. False when a
// pivot is not positive (A is not positive definite to rounding): band is then undefined.
bool factorBandedCholesky(std::span<double> band, int n, int bw);

// Solves L L^T x = b in place (b becomes x) with the factor from factorBandedCholesky.
void solveBandedCholesky(std::span<const double> band, int n, int bw, std::span<double> b);

// The same for a symmetric matrix stored by its row profile (a band whose width varies by row):
// row i holds columns start[i] .. i, so a row pays for its own reach only, and a row that
// reaches every column (a coefficient shared by all the others) costs n entries, not n^2.
// Cholesky keeps the profile (no fill outside it). Time: the sum over rows of the row length
// times the lengths it meets, at most n * (longest row)^2, no allocation but the matrix's.
struct ProfileMatrix {
  int n = 0;
  std::vector<int> start;    // first stored column of each row, <= the row
  std::vector<long> offset;  // n + 1 entries: row i at values[offset[i]] .. values[offset[i+1]-1]
  std::vector<double> values;

  // Lays out rows with these first columns (each clamped to 0 .. i) and zero values.
  void shape(std::span<const int> firstColumn);
  double& at(int i, int j) { return values[offset[i] + (j - start[i])]; }
  double at(int i, int j) const { return values[offset[i] + (j - start[i])]; }
  // Element (i, j) of the symmetric matrix, 0 outside the profile.
  double element(int i, int j) const;
};

// Replaces the lower profile of A by L with A = L L^T. False when a pivot is not positive.
bool factorProfileCholesky(ProfileMatrix& a);
// Solves L L^T x = b in place with the factor from factorProfileCholesky.
void solveProfileCholesky(const ProfileMatrix& l, std::span<double> b);
// The diagonal of A^-1 from its factor L (Takahashi's recurrence: only the entries of A^-1
// inside the profile are formed), in the time of the factorisation.
std::vector<double> inverseDiagonal(const ProfileMatrix& l);

}  // namespace mw
