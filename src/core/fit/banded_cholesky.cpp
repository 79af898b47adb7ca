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
