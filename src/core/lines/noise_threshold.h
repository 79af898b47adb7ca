// The peak threshold found from the data itself: the CLI's when none is given, the program's
// "Auto threshold".
#pragma once

#include <span>

namespace mw {

// Five robust standard deviations (1.4826 x the median absolute deviation) beyond the median
// of y: above it for peaks, below it for valleys. The median and the MAD describe the
// baseline and its noise even when lines cover a good part of the data, so real lines pass
// and noise does not, whatever the units. Non-finite values are left out; no value gives 0.
double noiseThreshold(std::span<const double> y, bool valleys);

}  // namespace mw
