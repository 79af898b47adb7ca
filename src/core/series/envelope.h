// The exact envelope of a trace: the least and greatest value of the points under each pixel
// column, at any number of points per column. A pyramid of block minima and maxima is built
// once per scan (blocks of 32 points, then 64, 128, ...), so that the extremes of any run of
// points cost a few block look-ups plus at most one partial block at each end: drawing rows
// costs in proportion to their pixel columns, not to the points they cover.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace mw {

// Least and greatest finite value of a run of points; lo > hi when the run holds none.
struct ValueSpan {
  double lo = 1.0;
  double hi = 0.0;
  bool empty() const { return !(lo <= hi); }
};

class MinMaxPyramid {
 public:
  // Points per block of the first level (a power of two).
  static constexpr std::size_t kBlock = 32;

  MinMaxPyramid() = default;
  // Builds the levels over y (kept by reference: y must outlive the pyramid and not change).
  // Non-finite values are left out of every extreme. With the scan's x (same length), whether
  // the points lie on an even grid is noted once, so that columns find their points by
  // arithmetic instead of searching x (a large scan's x is not in the cache).
  explicit MinMaxPyramid(std::span<const double> y, std::span<const double> x = {});

  std::span<const double> values() const { return y_; }
  std::size_t size() const { return y_.size(); }
  // The even grid x[i] = start + i * step the points lie on (step may be negative), when
  // built with x and they do.
  bool onGrid() const { return onGrid_; }
  double gridStart() const { return start_; }
  double gridStep() const { return step_; }

  // The extremes of points first ... last - 1 (clamped to the data).
  ValueSpan extremes(std::size_t first, std::size_t last) const;

 private:
  std::span<const double> y_;
  bool onGrid_ = false;
  double start_ = 0.0, step_ = 0.0;  // MHz
  // levels_[k]: for each block of kBlock << k points, its least then its greatest value.
  std::vector<std::vector<double>> levels_;
};

// One pixel column of an envelope: the extremes of the points whose x lies in the column, or,
// for a column that holds no point (a view narrower than the point spacing), the trace
// interpolated at the column's centre as both extremes. `empty` only outside the data.
struct EnvelopeColumn {
  double lo = 1.0;
  double hi = 0.0;
  bool empty() const { return !(lo <= hi); }
};

// The envelope of the scan (x rising or falling, as read) between xlo and xhi (MHz, xlo < xhi)
// in `columns.size()` equal pixel columns: column c covers [xlo + c w, xlo + (c + 1) w) with
// w = (xhi - xlo) / columns. Points are located by bisection: the cost is O(columns log n)
// plus the pyramid's look-ups, whatever the number of points.
void columnEnvelope(std::span<const double> x, const MinMaxPyramid& pyramid, double xlo, double xhi,
                    std::span<EnvelopeColumn> columns);

}  // namespace mw
