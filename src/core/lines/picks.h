// "Peaklist to Picks": a data file that is itself a list of lines (frequency, intensity)
// taken as the measured lines: its points in view whose value reaches the threshold.
#pragma once

#include <span>

#include "core/lines/peak_finder.h"

namespace mw {

// Rewrites store with the points whose x lies in the view, both limits included (the limits
// in either order), and whose value is not below threshold, in point order: frequency x,
// amplitude the value. x and values are read up to the shorter of the two.
void picksFromPoints(std::span<const double> x, std::span<const double> values, double threshold,
                     double rangeLow, double rangeHigh, PeakStore& store);

}  // namespace mw
