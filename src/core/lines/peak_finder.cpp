/*
 * Turns a processed spectrum into a list of line frequencies and amplitudes. A search first
 * decides whether the extrema cached in the store still apply; if not, it runs the detector behind
 * a cheap threshold test and records what the result belongs to. Either way the cached point
 * locations are then converted to x values and filtered by the visible range, so a changed view
 * repeats only this last part.
 */
#include "core/lines/peak_finder.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace mw {

void PeakStore::reserve(std::size_t n) {
  // std::vector keeps its capacity when it shrinks, so growing only when needed makes the
  // store grow-only; the entries past count_ are scratch.
  if (frequency_.size() < n) {
    frequency_.resize(n);
    amplitude_.resize(n);
  }
}

PeakStore::PeakStore(const PeakStore& o) {
  assign(o.frequencies(), o.amplitudes());
  id_ = o.contentId();
}

PeakStore& PeakStore::operator=(const PeakStore& o) {
  // Without this test, assign would zero id_ and unchanged entries would get a new number.
  if (this != &o) {
    assign(o.frequencies(), o.amplitudes());
    id_ = o.contentId();
  }
  return *this;
}

std::uint64_t PeakStore::contentId() const {
  static std::atomic<std::uint64_t> next{1};
  // Numbering starts at 1 because 0 marks an unnamed store. Relaxed order is enough, since the
  // numbers only have to differ.
  if (id_ == 0) id_ = next.fetch_add(1, std::memory_order_relaxed);
  return id_;
}

// Compares values, not id_: stores filled separately can be equal under different numbers, and a
// NaN entry makes a store unequal even to itself.
bool PeakStore::operator==(const PeakStore& o) const {
  return std::ranges::equal(frequencies(), o.frequencies()) &&
         std::ranges::equal(amplitudes(), o.amplitudes());
}

void PeakStore::assign(std::span<const double> frequency, std::span<const double> amplitude) {
  const std::size_t n = std::min(frequency.size(), amplitude.size());
  reserve(n);
  std::copy_n(frequency.begin(), n, frequency_.begin());
  std::copy_n(amplitude.begin(), n, amplitude_.begin());
  count_ = n;
  id_ = 0;
}

namespace {

// The pre-check: could any value pass the threshold? The extremes start at 0.5 and -0.5, so
// a threshold below 0.5 (peaks) or above -0.5 (valleys) always calls the detector. NaN values
// never count.
bool mayPassThreshold(std::span<const double> y, const PeakSearchSettings& s) {
  double hi = 0.5;
  double lo = -0.5;
  for (double v : y) {
    hi = v > hi ? v : hi;
    lo = v < lo ? v : lo;
  }
  return s.valleys ? lo < s.threshold : hi > s.threshold;
}

double interpolatedX(std::span<const double> x, double p) {
  // The detector's locations lie in [0, n-1]; the clamp only guards the indexing.
  p = std::clamp(p, 0.0, static_cast<double>(x.size() - 1));
  const double a = std::floor(p);
  // With ceil instead of ia + 1, the last location p = n-1 reads x[n-1] twice, not past the end.
  // For p = 2.25, x[2] = 100 and x[3] = 104 the result is 101.
  const double b = std::ceil(p);
  const auto ia = static_cast<std::size_t>(a);
  const auto ib = static_cast<std::size_t>(b);
  return x[ia] + (p - a) * (x[ib] - x[ia]);
}

}  // namespace

Result<PeakSearchOutcome> findPeaks(std::span<const double> x, std::span<const double> processed,
                                    const PeakSearchSettings& settings, double rangeLow,
                                    double rangeHigh, PeakStore& store,
                                    unsigned long spectrumVersion) {
  // Drops only the kept entries; the cached detector result survives for the comparison below.
  store.clear();
  PeakSearchOutcome out;
  Peaks& found = store.detected_;
  const bool same = spectrumVersion != 0 && store.detectedVersion_ == spectrumVersion &&
                    store.detectedFrom_ == processed.data() &&
                    store.detectedPoints_ == processed.size() && x.size() == processed.size() &&
                    store.detectedWith_.width == settings.width &&
                    store.detectedWith_.threshold == settings.threshold &&
                    store.detectedWith_.valleys == settings.valleys;
  if (same) {
    out.detectorCalled = store.detectorCalled_;
    if (!store.detectorFound_) return out;
  } else {
    store.detected_.clear();
    // Voided before the length check, so a refused search leaves nothing for a later one to match.
    store.detectedVersion_ = 0;
    if (x.size() != processed.size()) {
      return fail(ErrorKind::BadArgument, "the x values and the spectrum differ in length");
    }
    store.detectedVersion_ = spectrumVersion;
    store.detectedFrom_ = processed.data();
    store.detectedPoints_ = processed.size();
    store.detectedWith_ = settings;
    // Reset before the early return, so a pre-check that finds nothing is remembered too.
    store.detectorCalled_ = store.detectorFound_ = false;
    if (processed.empty() || !mayPassThreshold(processed, settings)) return out;

    const int polarity = settings.valleys ? kPeakPolarityValleys : kPeakPolarityPeaks;
    const Status called = detectPeaks(processed.data(), static_cast<long>(processed.size()),
                                      settings.threshold, settings.width, polarity, found);
    out.detectorCalled = store.detectorCalled_ = true;
    if (!called) return out;  // the detector's failures count as nothing found
    store.detectorFound_ = true;
  }
  out.detected = found.count();

  const double lo = std::min(rangeLow, rangeHigh);
  const double hi = std::max(rangeLow, rangeHigh);
  // Two passes as the lists are filled: count, make room once, then store.
  std::size_t inside = 0;
  for (double p : found.positions) {
    const double f = interpolatedX(x, p);
    inside += (lo < f && f < hi) ? 1 : 0;
  }
  // push writes by index and never grows the arrays, so the room must exist first.
  store.reserve(inside);
  for (std::size_t k = 0; k < found.positions.size(); ++k) {
    const double f = interpolatedX(x, found.positions[k]);
    if (lo < f && f < hi) store.push(f, found.amplitudes[k]);
  }
  out.kept = store.size();
  return out;
}

int smoothingWindowForReply(int n) {
  // fmod keeps the sign of n: -3 gives -1, not 1, and so becomes -2.
  return std::fmod(static_cast<double>(n), 2.0) == 1.0 ? n : n + 1;
}

}  // namespace mw
