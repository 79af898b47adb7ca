// What the FFT filter's two choices do to a scan, in words a user reads before choosing: the
// weights of their first steps as the filter computes them, and the period (MHz) at which the
// first step ends on the scan's grid.
#pragma once

#include <string>

#include "core/calc/fft_filter.h"

namespace mw {

// One line for a filter of `harmonics` (as entered: 0 is a step over the whole transform) on a
// transform of numFT points of a scan spaced stepMHz, e.g. "Low Pass 20: weights rise from 0
// over the lowest harmonics (0 for harmonics 0–19, 0.632 for 20–39, …) — removes the
// baseline (periods over 20.48 MHz), keeps the lines". A step that is not a positive finite
// number leaves the period out.
std::string describeFilter(FilterKind kind, long harmonics, long numFT, double stepMHz);

// What the choice does, whatever the count: the dialog's tooltip of its button.
std::string filterTip(FilterKind kind);

}  // namespace mw
