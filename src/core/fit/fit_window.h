// The fit window: the points of the processed spectrum that lie in the visible x range.
#pragma once

namespace mw {

// Points start ... start + count - 1 of the spectrum; the fit abscissa of point start + j is j.
struct FitWindow {
  long start = 0;
  long count = 0;
};

// The window of the visible range lower ... upper (MHz) over npts points whose x starts at x0
// and advances by spacing (MHz per point, from the first two points). start and end are the
// offsets from x0 in points, truncated toward zero; start is clamped to 0 and end to npts - 1;
// the window runs from start up to, not including, end. A range that ends before it starts
// or starts beyond the data gives the empty window at 0, as does a spacing of zero or a
// non-finite input (there is no point index to compute).
FitWindow fitWindow(double lower, double upper, double x0, double spacing, long npts);

}  // namespace mw
