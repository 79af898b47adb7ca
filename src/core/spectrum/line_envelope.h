// The few points of a long polyline that draw exactly like the whole of it at a given
// resolution. A 3,000,000-point scan shown on a 1,500-pixel plot puts 2,000 points in every
// pixel column; handing all of them to the plot costs a 48 MB copy and a pass over every point
// at each repaint, while a column only ever shows the span from its lowest to its highest
// point, joined to its neighbours.
#pragma once

#include <span>
#include <vector>

namespace mw {

// Splits [x[0], x[n-1]] into `steps` equal steps of x and keeps, of the points in each step,
// the first, the lowest, the highest and the last, in their order (fewer when they
// coincide). Drawn as a line, or as spikes from 0, the kept points cover in every step the
// same heights as all the points, and the joins between steps are segments of the original
// line. x must not fall (a flat stretch is fine); the indices are appended to `kept` in
// ascending order. A value that is not a number is kept when it is first or last in its step
// and otherwise passed over by the lowest and the highest.
void lineEnvelope(std::span<const double> x, std::span<const double> y, int steps,
                  std::vector<long>& kept);

// The same for points evenly spaced in x (x0 + i*dx): the steps hold equal numbers of points.
void evenLineEnvelope(std::span<const double> y, int steps, std::vector<long>& kept);

}  // namespace mw
