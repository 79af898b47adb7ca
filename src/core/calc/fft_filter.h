// The FFT filter: a scan's Fourier transform (mirror-padded to a power of two), its harmonics
// weighted by a stepped exponential, and the transform back. Qt-free.
//
// Scaling: the forward transform is multiplied by 1/sqrt(npts) and the inverse (itself
// normalised by 1/numFT) by sqrt(npts), npts being the scan's point count, not the padded
// length. A filter whose weights are all 1 therefore returns the scan itself.
//
// Harmonic k of a numFT-point transform and its mirror numFT - k carry the same frequency;
// both get the weight of frequency index min(k, numFT - k). The transform of a real scan
// stays conjugate-symmetric, so the filtered scan is real and every kept harmonic comes back
// at its full height times its weight.
#pragma once

#include <span>
#include <vector>

#include "core/result.h"

namespace mw {

// The two buttons of the filter dialog; values as the dialog returns them.
enum class FilterKind { LowPass = 1, HighPass = 2 };

// The transform length: the smallest power of two >= npts (1 when npts <= 1).
long transformLength(long npts);

// The scan of npts points laid out for the transform: y, then the mirror image of its end,
// y[npts-1], y[npts-2], ..., up to transformLength(npts) points.
std::vector<double> mirrorPadded(std::span<const double> y);

// A transform of numFT points: real and imaginary parts.
struct Transform {
  std::vector<double> re, im;
  long size() const { return static_cast<long>(re.size()); }
  bool operator==(const Transform&) const = default;
};

// The forward transform of the mirror-padded scan times 1/sqrt(npts): element k is harmonic
// k. NoPoints (naming no file) for an empty scan.
Result<Transform> forwardTransform(std::span<const double> y);

// The harmonic step width actually used: a count of 0 means "the whole transform", 2*numFT,
// for either kind (so a "Low Pass" of 0 removes everything and a "High Pass" of 0 keeps
// everything, instead of dividing by zero). Other counts, negative ones too, are kept.
long effectiveHarmonics(long harmonics, long numFT);

// The weight of frequency index i (0 <= i <= numFT/2) for step width h (h != 0):
// q = -(i div h) (integer quotient, cut toward zero); "Low Pass" 1 - e^q, "High Pass" e^q.
double filterWeight(FilterKind kind, long i, long h);

// The weights of all numFT harmonics: harmonic k weighted as frequency index min(k, numFT-k),
// with h = effectiveHarmonics(harmonics, numFT). BadArgument when a weight is not finite
// (a negative count makes e^q grow with i and overflow on long transforms).
Result<std::vector<double>> filterWeights(FilterKind kind, long harmonics, long numFT);

// The filtered inverse transform of `forward` (a forwardTransform of a scan of npts points):
// harmonics weighted, transformed back and multiplied by sqrt(npts). numFT points; the
// filtered scan is re[0 .. npts-1]. Fails as filterWeights does, or with BadCount when npts is
// not between 1 and the transform's length.
Result<Transform> filteredInverse(const Transform& forward, long npts, FilterKind kind,
                                  long harmonics);

// Both steps for a whole scan: the filtered scan, npts values.
Result<std::vector<double>> fftFilter(std::span<const double> y, FilterKind kind, long harmonics);

// The same written over y, for the least memory: once y is in the transform's buffer its pages
// are given back, and the filtered scan is written there. On a failure y is lost (its values
// read as 0).
Result<void> fftFilterInPlace(std::span<double> y, FilterKind kind, long harmonics);

}  // namespace mw
