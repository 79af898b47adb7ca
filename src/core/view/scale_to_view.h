// "Scale sticks to view" and "Scale simulation to view": one factor that makes the tallest of a
// set of heights reach the top of the plot, whatever the catalog intensities are (1e-7 of an
// SO2 line beside a scan of a few hundred counts).
#pragma once

#include <span>

namespace mw {

// The factor that brings a height of `tallest` (any unit, compared by magnitude) to the top of
// the view ylo .. yhi. Heights rise from 0, so the top is yhi when the view reaches above 0;
// a view wholly below 0 gets its own height. 1 when there is nothing to scale (no height, an
// empty view, a value that is not finite).
double toViewFactor(double tallest, double ylo, double yhi);

// The factor for a trace of values y (a simulated spectrum): its largest value reaches the
// top of the view as a stick would (its deepest value by magnitude when none is above 0),
// and the factor is made smaller where that would take the trace's negative part below a
// view that reaches below 0 (the side lobes of a second-derivative line stay in view).
// Values that are not finite are skipped; 1 when nothing has a height.
double traceToViewFactor(std::span<const double> y, double ylo, double yhi);

}  // namespace mw
