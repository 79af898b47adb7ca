#include "core/calc/fft_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/analysis/analysis.h"

namespace mw {

long transformLength(long npts) {
  long n = 1;
  while (n < npts) n *= 2;
  return n;
}

std::vector<double> mirrorPadded(std::span<const double> y) {
  const long npts = static_cast<long>(y.size());
  const long numFT = transformLength(npts);
  std::vector<double> out(static_cast<std::size_t>(numFT), 0.0);
  std::copy(y.begin(), y.end(), out.begin());
  // numFT < 2*npts, so the mirror never runs past the scan's first point.
  for (long j = 0; npts + j < numFT; ++j)
    out[static_cast<std::size_t>(npts + j)] = y[static_cast<std::size_t>(npts - 1 - j)];
  return out;
}

Result<Transform> forwardTransform(std::span<const double> y) {
  if (y.empty()) return fail(ErrorKind::NoPoints, "there is no scan to transform");
  Transform t;
  t.re = mirrorPadded(y);
  t.im.assign(t.re.size(), 0.0);
  if (Status s = fft(t.re.data(), t.im.data(), t.size()); !s) return Failed(std::move(s.error()));
  const double scale = 1.0 / std::sqrt(static_cast<double>(y.size()));
  for (std::size_t k = 0; k < t.re.size(); ++k) {
    t.re[k] *= scale;
    t.im[k] *= scale;
  }
  return t;
}

long effectiveHarmonics(long harmonics, long numFT) {
  return harmonics == 0 ? 2 * numFT : harmonics;
}

double filterWeight(FilterKind kind, long i, long h) {
  const double q = -static_cast<double>(i / h);  // integer quotient, cut toward zero
  return kind == FilterKind::LowPass ? 1.0 - std::exp(q) : std::exp(q);
}

Result<std::vector<double>> filterWeights(FilterKind kind, long harmonics, long numFT) {
  const long h = effectiveHarmonics(harmonics, numFT);
  std::vector<double> w(static_cast<std::size_t>(std::max(0L, numFT)));
  const long half = numFT / 2;
  for (long i = 0; i <= half && i < numFT; ++i) {
    const double v = filterWeight(kind, i, h);
    if (!std::isfinite(v)) {
      char text[200];
      std::snprintf(text, sizeof text,
                    "a filter of %ld harmonics gives weights too large to compute for %ld "
                    "points: enter 0 or more harmonics",
                    harmonics, numFT);
      return fail(ErrorKind::BadArgument, text);
    }
    w[static_cast<std::size_t>(i)] = v;
    if (i > 0) w[static_cast<std::size_t>(numFT - i)] = v;  // the mirror harmonic
  }
  return w;
}

Result<Transform> filteredInverse(const Transform& forward, long npts, FilterKind kind,
                                  long harmonics) {
  const long numFT = forward.size();
  if (npts < 1 || npts > numFT || forward.im.size() != forward.re.size())
    return fail(ErrorKind::BadCount, "the transform does not belong to a scan of this length");
  Result<std::vector<double>> w = filterWeights(kind, harmonics, numFT);
  if (!w) return Failed(std::move(w.error()));
  Transform t;
  t.re.resize(forward.re.size());
  t.im.resize(forward.im.size());
  for (std::size_t k = 0; k < t.re.size(); ++k) {
    t.re[k] = (*w)[k] * forward.re[k];
    t.im[k] = (*w)[k] * forward.im[k];
  }
  if (Status s = inverseFft(t.re.data(), t.im.data(), numFT); !s)
    return Failed(std::move(s.error()));
  const double scale = std::sqrt(static_cast<double>(npts));
  bool finite = true;
  for (std::size_t k = 0; k < t.re.size(); ++k) {
    t.re[k] *= scale;
    t.im[k] *= scale;
    finite = finite && std::isfinite(t.re[k]);
  }
  // Huge weights (a negative count) can overflow in the sum even when each weight is finite.
  if (!finite)
    return fail(ErrorKind::BadArgument,
                "the filtered spectrum does not fit in a double: enter 0 or more harmonics");
  return t;
}

Result<std::vector<double>> fftFilter(std::span<const double> y, FilterKind kind,
                                      long harmonics) {
  Result<Transform> f = forwardTransform(y);
  if (!f) return Failed(std::move(f.error()));
  const long npts = static_cast<long>(y.size());
  Result<Transform> b = filteredInverse(*f, npts, kind, harmonics);
  if (!b) return Failed(std::move(b.error()));
  b->re.resize(static_cast<std::size_t>(npts));
  return std::move(b->re);
}

}  // namespace mw
