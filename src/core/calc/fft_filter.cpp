#include "core/calc/fft_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/analysis/analysis.h"
#include "core/text/memory.h"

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

namespace {

Failed weightsOverflow(long harmonics, long numFT) {
  char text[200];
  std::snprintf(text, sizeof text,
                "a filter of %ld harmonics gives weights too large to compute for %ld points: "
                "enter 0 or more harmonics",
                harmonics, numFT);
  return fail(ErrorKind::BadArgument, text);
}

// Calls visit(k, w) for every harmonic k of a numFT-point transform with its weight w: the
// weight of frequency index min(k, numFT - k). The weight is constant over a step of h
// indices, so e^q is computed once per step, not once per harmonic (4M harmonics would
// otherwise spend most of the filter's time in exp). False when a weight is not finite.
template <class Visit>
bool forEachWeight(FilterKind kind, long h, long numFT, Visit&& visit) {
  const long half = numFT / 2;
  long stepQuotient = 0;
  double w = filterWeight(kind, 0, h);
  for (long i = 0; i <= half && i < numFT; ++i) {
    if (const long q = i / h; q != stepQuotient) {
      stepQuotient = q;
      w = filterWeight(kind, i, h);
    }
    if (!std::isfinite(w)) return false;
    visit(i, w);
    if (i > 0 && numFT - i != i) visit(numFT - i, w);  // the mirror harmonic
  }
  return true;
}

// Weights t's harmonics in place, transforms back and scales by sqrt(npts).
Result<void> filterInPlace(Transform& t, long npts, FilterKind kind, long harmonics) {
  const long numFT = t.size();
  const long h = effectiveHarmonics(harmonics, numFT);
  double* re = t.re.data();
  double* im = t.im.data();
  const bool ok = forEachWeight(kind, h, numFT, [&](long k, double w) {
    re[k] *= w;
    im[k] *= w;
  });
  if (!ok) return weightsOverflow(harmonics, numFT);
  if (Status s = inverseFft(re, im, numFT); !s) return Failed(std::move(s.error()));
  const double scale = std::sqrt(static_cast<double>(npts));
  bool finite = true;
  for (long k = 0; k < numFT; ++k) {
    re[k] *= scale;
    im[k] *= scale;
    finite = finite && std::isfinite(re[k]);
  }
  // Huge weights (a negative count) can overflow in the sum even when each weight is finite.
  if (!finite)
    return fail(ErrorKind::BadArgument,
                "the filtered spectrum does not fit in a double: enter 0 or more harmonics");
  return {};
}

bool belongs(const Transform& t, long npts) {
  return npts >= 1 && npts <= t.size() && t.im.size() == t.re.size();
}

}  // namespace

Result<std::vector<double>> filterWeights(FilterKind kind, long harmonics, long numFT) {
  std::vector<double> w(static_cast<std::size_t>(std::max(0L, numFT)));
  const long h = effectiveHarmonics(harmonics, numFT);
  if (!forEachWeight(kind, h, numFT, [&](long k, double v) { w[static_cast<std::size_t>(k)] = v; }))
    return weightsOverflow(harmonics, numFT);
  return w;
}

Result<Transform> filteredInverse(const Transform& forward, long npts, FilterKind kind,
                                  long harmonics) {
  if (!belongs(forward, npts))
    return fail(ErrorKind::BadCount, "the transform does not belong to a scan of this length");
  Transform t = forward;
  if (Result<void> r = filterInPlace(t, npts, kind, harmonics); !r)
    return Failed(std::move(r.error()));
  return t;
}

namespace {

// The filter of y into out (npts values; out may be y itself, whose pages are then given back
// while the transform runs).
Result<void> filterInto(std::span<const double> y, std::span<double> out, FilterKind kind,
                        long harmonics) {
  // The same filter on the real-data transforms, for about half the time and memory: only
  // harmonics 0 .. numFT/2 are kept, which is exactly what the mirror weighting leaves free
  // (the upper half follows by conjugate symmetry). The 1/sqrt(npts) and sqrt(npts) factors
  // cancel and are left out. The scan is mirror-padded straight into the transform's buffer
  // and the harmonics weighted there: besides the scan, one transform buffer.
  if (y.empty()) return fail(ErrorKind::NoPoints, "there is no scan to transform");
  const long npts = static_cast<long>(y.size());
  const long numFT = transformLength(npts);
  const long h = effectiveHarmonics(harmonics, numFT);
  const std::size_t half = static_cast<std::size_t>(numFT / 2 + 1);
  const bool over = out.data() == y.data();
  bool ok = true;
  Status s = realFilterInPlace(
      numFT,
      [&](double* r) {
        std::copy(y.begin(), y.end(), r);
        // numFT < 2*npts, so the mirror never runs past the scan's first point.
        for (long j = 0; npts + j < numFT; ++j)
          r[npts + j] = y[static_cast<std::size_t>(npts - 1 - j)];
        if (over) releasePages(out.data(), out.size_bytes());
      },
      [&](double* z) {
        ok = forEachWeight(kind, h, numFT, [&](long k, double w) {
          if (static_cast<std::size_t>(k) < half) {
            z[2 * k] *= w;
            z[2 * k + 1] *= w;
          }
        });
      },
      [&](const double* r) {
        const double scale = 1.0 / static_cast<double>(numFT);
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = r[i] * scale;
      });
  if (!s) return Failed(std::move(s.error()));
  if (!ok) return weightsOverflow(harmonics, numFT);
  for (double v : out)
    if (!std::isfinite(v))
      return fail(ErrorKind::BadArgument,
                  "the filtered spectrum does not fit in a double: enter 0 or more harmonics");
  return {};
}

}  // namespace

Result<std::vector<double>> fftFilter(std::span<const double> y, FilterKind kind, long harmonics) {
  std::vector<double> out(y.size());
  if (Result<void> r = filterInto(y, out, kind, harmonics); !r) return Failed(std::move(r.error()));
  return out;
}

Result<void> fftFilterInPlace(std::span<double> y, FilterKind kind, long harmonics) {
  return filterInto(y, y, kind, harmonics);
}

}  // namespace mw
