// Conditioning of a spectrum column before it is drawn or searched: the second difference
// at a distance of D points and the S-point moving average, shared by the scan display and
// the simulated spectrum, plus the index arithmetic of the keep-ranges redraw.
#pragma once

#include <span>

namespace mw {

// out[i] = 2 y[i] - y[i-D] - y[i+D]; neighbours outside the column count as 0.
// D = 0 copies y. out must not alias y (unless D = 0).
void secondDifference(std::span<const double> y, int D, std::span<double> out);

// h = (S-1)/2; points with h < i < n-h get the sum of in[i-h .. i+(S+1)/2-1] divided by S
// (the plain centred mean for odd S; an even S sums S-1 values and still divides by S);
// all other points are copied. S <= 1 copies. out must not alias in.
void movingAverage(std::span<const double> in, int S, std::span<double> out);

struct YRange {
  double ymin, ymax;
};
// The y range shown for a column: always contains -0.5 .. 0.5.
YRange displayYRange(std::span<const double> v);
// The y range that shows these values and nothing else: their extremes widened by 5 % of the
// span on each side, so a lock-in signal of 1e-4 V fills the plot. A flat column gets
// +-5 % of its value (+-0.5 around 0); an empty one 0 .. 1.
YRange fittedYRange(std::span<const double> v);

// Indices [i0, i1] of the points inside [xlo, xhi] of an evenly spaced scan starting at x0
// with spacing dx, cut toward zero and clamped to the scan; i0 > i1 when the range misses
// the data. A scan with fewer than two points or no spacing shows all its points.
struct IndexRange {
  long i0, i1;
  bool empty() const { return i0 > i1; }
};
IndexRange visibleIndices(double x0, double dx, long npts, double xlo, double xhi);

// How a scan's x values lie: on the grid x[0] + i*(x[1] - x[0]) (within a millionth of a
// step), or merely rising or falling (a survey written with uneven steps), or in no order.
enum class XLayout { Uniform, Rising, Falling, Unordered };
// Looks at every x once: call it when a scan is loaded, not on every redraw.
XLayout xLayoutOf(std::span<const double> x);

// The visible points of a scan with the given layout, without allocating, in O(log n): on a
// uniform grid the arithmetic above; for rising or falling x a binary search that gives the
// same points the arithmetic gives on a grid (the last point at or before each edge, in the
// scan's order); unordered x show all points.
IndexRange visibleIndices(std::span<const double> x, XLayout layout, double xlo, double xhi);

}  // namespace mw
