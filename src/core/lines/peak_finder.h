// The peak finder: one run of the peak detector over the whole processed spectrum, the
// extrema inside the visible range kept in a grow-only peak store, and the small rules of the
// peak-finder settings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/analysis/analysis.h"
#include "core/result.h"

namespace mw {

// Settings of one search.
struct PeakSearchSettings {
  int width = 5;           // points the detector fits to decide an extremum (3..99, odd)
  double threshold = 0.0;  // in units of the processed spectrum
  bool valleys = false;    // false: peaks above the threshold, true: valleys below it
};

// What a search did, for the caller's display and for tests.
struct PeakSearchOutcome {
  bool detectorCalled = false;  // false when no value could pass the threshold (pre-check)
  long detected = 0;            // extrema the detector reported over the whole spectrum
  std::size_t kept = 0;         // of those, strictly inside the visible range (= store size)
};

// The measured lines of the last search: frequency (MHz, on the axis of the measured scan) and
// the detector's amplitude (units of the processed spectrum), in increasing point index.
// Grow-only: a search reuses the capacity of the last one, so repeated searches over the same
// scan allocate nothing.
class PeakStore {
 public:
  PeakStore() = default;
  // A copy holds the entries only: the detector's scratch buffers stay with their store (the
  // undo history copies stores; a restored store finds its buffers again on the next search).
  PeakStore(const PeakStore& o);
  PeakStore& operator=(const PeakStore& o);
  PeakStore(PeakStore&&) = default;
  PeakStore& operator=(PeakStore&&) = default;
  // The same entries, in the same order.
  bool operator==(const PeakStore& o) const;

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::span<const double> frequencies() const { return {frequency_.data(), count_}; }
  std::span<const double> amplitudes() const { return {amplitude_.data(), count_}; }
  double frequency(std::size_t i) const { return frequency_[i]; }
  double amplitude(std::size_t i) const { return amplitude_[i]; }
  // Capacity kept from earlier searches (peaks).
  std::size_t capacity() const { return frequency_.size(); }
  // A number naming these entries: any change of them gives the store a new one, and a copy
  // carries its original's, so an equal number means the same entries without comparing them
  // (the undo history tells by it that a list is still what a search found). Not to be asked
  // from two threads at once.
  std::uint64_t contentId() const;

  // Empties the store, keeping its capacity.
  void clear() {
    count_ = 0;
    id_ = 0;
  }
  // Replaces the content with n entries taken from the two arrays (other producers of
  // measured lines: a peak-list file taken as picks, a line-shape fit).
  void assign(std::span<const double> frequency, std::span<const double> amplitude);
  // Makes room for at least n entries (keeps the entries already stored).
  void reserve(std::size_t n);
  // Appends one entry; room must have been reserved.
  void push(double frequency, double amplitude) {
    frequency_[count_] = frequency;
    amplitude_[count_] = amplitude;
    ++count_;
    id_ = 0;
  }

 private:
  std::vector<double> frequency_;
  std::vector<double> amplitude_;
  std::size_t count_ = 0;
  mutable std::uint64_t id_ = 0;  // 0: changed since it was last named
  // The detector's raw result of the last search, kept so that the next search reuses its
  // buffers (no allocation per redraw once they are large enough), and what it was found in:
  // the spectrum's version (0: none), its values and points, the settings and the outcome.
  Peaks detected_;
  unsigned long detectedVersion_ = 0;
  const double* detectedFrom_ = nullptr;
  std::size_t detectedPoints_ = 0;
  PeakSearchSettings detectedWith_;
  bool detectorCalled_ = false, detectorFound_ = false;

  friend Result<PeakSearchOutcome> findPeaks(std::span<const double>, std::span<const double>,
                                             const PeakSearchSettings&, double, double, PeakStore&,
                                             unsigned long);
};

// Runs the peak search over the processed spectrum `processed` (the conditioned column as
// drawn, one value per scan point) whose x values (MHz) are `x` (same length):
//  1. pre-check: the largest value, floored at 0.5, must exceed the threshold for peaks; the
//     smallest, capped at -0.5, must lie below it for valleys; otherwise the detector is not
//     called and the store is left empty;
//  2. one detector call over every point (not only the visible ones);
//  3. each extremum's fractional location p becomes x[floor p] + (p - floor p) *
//     (x[ceil p] - x[floor p]);
//  4. those strictly between the limits of the visible range are stored in detector order.
// The two limits may come in either order (a scan with a negative step): the lower one is
// taken as the lower limit. The store is always rewritten (empty when nothing is kept).
// Fails (BadArgument) when x and processed differ in length; the store is then empty.
// spectrumVersion, when not 0, names the processed values as they are: a search of the same
// version, values and settings as the store's last one (a zoom or a scroll) takes the
// extrema that search found instead of running the pre-check and the detector again. The
// caller gives another version whenever the values change.
Result<PeakSearchOutcome> findPeaks(std::span<const double> x, std::span<const double> processed,
                                    const PeakSearchSettings& settings, double rangeLow,
                                    double rangeHigh, PeakStore& store,
                                    unsigned long spectrumVersion = 0);

// The harmonic panel's frequency of a measured line at x (MHz): x * measured / aliased, the
// multiplication first (3 and 2 turn 100.0 into 150.0). `aliased` must not be 0.
inline double harmonicListFrequency(double x, int measuredHarmonic, int aliasedHarmonic) {
  return x * measuredHarmonic / aliasedHarmonic;
}

// The smoothing window written for a reply n to the "Smoothing" prompt: n itself when its
// floating-point remainder by 2 is 1, otherwise n + 1 (4 gives 5, 7 gives 7, 0 gives 1; a
// negative odd n gives n + 1, which the control then brings into its range).
int smoothingWindowForReply(int n);

}  // namespace mw
