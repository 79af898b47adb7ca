// Line fits the user steers: values held at their start (a centre, an amplitude, a width of
// one line) and widths of each line's own instead of the shared ones. The free values are
// fitted by the dense fitter (fitNonLinear); the held ones enter the model as constants, are
// not varied and have no error (reported as held).
#pragma once

#include <span>

#include "core/fit/line_fit.h"

namespace mw {

// The settings hold a value of some line or give each line its own widths.
bool steered(const LineFitSettings& settings);

// Fits the (centre, amplitude) pairs of `start` (window points, processed units) to
// `corrected` with settings.hold and settings.perLineWidth; the caller has checked the shape's
// widths, the spacing and the smoothing (fitLinesFrom). Fills every value of LineFit but the
// statistics of the residual (the data less the lines, its mean and deviation). Errors:
// BadArgument for a hold list or per-line width list of another length than the lines, or a
// per-line start width that is not finite; BadCoefCount for more than kSteeredCoefficients free
// values; TooFewPoints for fewer window points than free values; the fitter's failures.
Result<LineFit> fitSteeredLines(std::span<const double> corrected, std::span<const double> start,
                                const LineFitSettings& settings, const FitProgress& progress,
                                const FitStopRequested& stopRequested);

}  // namespace mw
