// Cholesky factorisation and solve of a symmetric positive definite band matrix, stored by
// rows of its lower band: element (i, j), i - bw <= j <= i, at band[i * (bw + 1) + (i - j)].
// Time n * bw^2 to factor, n * bw to solve; no allocation.
#pragma once

#include <span>

namespace mw {

// Replaces the lower band of A (n rows, half bandwidth bw) by L with A = L L^T. False when a
// pivot is not positive (A is not positive definite to rounding): band is then undefined.
bool factorBandedCholesky(std::span<double> band, int n, int bw);

// Solves L L^T x = b in place (b becomes x) with the factor from factorBandedCholesky.
void solveBandedCholesky(std::span<const double> band, int n, int bw, std::span<double> b);

}  // namespace mw
