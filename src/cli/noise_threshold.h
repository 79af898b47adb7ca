// The peak threshold the CLI uses when none is given.
#pragma once

#include <span>

namespace mw::cli {

// Five robust standard deviations (1.4826 x the median absolute deviation) beyond the median
// of y: above it for peaks, below it for valleys. The median and the MAD describe the
// baseline and its noise even when lines cover a good part of the data, so real lines pass
// and noise does not, whatever the units. Non-finite values are left out; no value gives 0.
double noiseThreshold(std::span<const double> y, bool valleys);

}  // namespace mw::cli
