// The min/max pyramid and the column envelope of a trace.
#include "core/series/envelope.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "core/spectrum/conditioning.h"

namespace mw {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

void take(double v, double& lo, double& hi) {
  // NaN fails both comparisons and is left out; the forms compile to branch-free min/max.
  lo = v < lo ? v : lo;
  hi = v > hi ? v : hi;
}

}  // namespace

MinMaxPyramid::MinMaxPyramid(std::span<const double> y, std::span<const double> x) : y_(y) {
  if (x.size() == y.size() && x.size() >= 2 && xLayoutOf(x) == XLayout::Uniform) {
    onGrid_ = true;
    start_ = x.front();
    step_ = (x.back() - x.front()) / static_cast<double>(x.size() - 1);
  }
  std::size_t blocks = y.size() / kBlock;
  if (blocks == 0) return;
  std::vector<double> first(2 * blocks);
  for (std::size_t b = 0; b < blocks; ++b) {
    double lo = kInf, hi = -kInf;
    const double* p = y.data() + b * kBlock;
    for (std::size_t i = 0; i < kBlock; ++i) take(p[i], lo, hi);
    first[2 * b] = lo;
    first[2 * b + 1] = hi;
  }
  levels_.push_back(std::move(first));
  while (blocks >= 2) {
    const std::vector<double>& below = levels_.back();
    blocks /= 2;
    std::vector<double> next(2 * blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
      next[2 * b] = std::min(below[4 * b], below[4 * b + 2]);
      next[2 * b + 1] = std::max(below[4 * b + 1], below[4 * b + 3]);
    }
    levels_.push_back(std::move(next));
  }
}

ValueSpan MinMaxPyramid::extremes(std::size_t first, std::size_t last) const {
  last = std::min(last, y_.size());
  double lo = kInf, hi = -kInf;
  if (first >= last) return {};
  // Whole first-level blocks inside the run: [b0, b1).
  std::size_t b0 = (first + kBlock - 1) / kBlock;
  const std::size_t b1 = last / kBlock;
  if (levels_.empty() || b0 >= b1) {
    for (std::size_t i = first; i < last; ++i) take(y_[i], lo, hi);
  } else {
    for (std::size_t i = first; i < b0 * kBlock; ++i) take(y_[i], lo, hi);
    for (std::size_t i = b1 * kBlock; i < last; ++i) take(y_[i], lo, hi);
    // The blocks as the largest aligned pieces of the pyramid: O(log n) look-ups.
    while (b0 < b1) {
      std::size_t k = b0 == 0 ? levels_.size() - 1
                              : std::min<std::size_t>(std::countr_zero(b0), levels_.size() - 1);
      while ((b0 + (std::size_t{1} << k)) > b1) --k;
      const std::vector<double>& level = levels_[k];
      const std::size_t at = b0 >> k;
      if (2 * at + 1 < level.size()) {
        lo = std::min(lo, level[2 * at]);
        hi = std::max(hi, level[2 * at + 1]);
      } else {  // beyond the last whole block of that level: read it from below
        k = 0;
        lo = std::min(lo, levels_[0][2 * b0]);
        hi = std::max(hi, levels_[0][2 * b0 + 1]);
      }
      b0 += std::size_t{1} << k;
    }
  }
  if (lo > hi) return {};
  return {lo, hi};
}

void columnEnvelope(std::span<const double> x, const MinMaxPyramid& pyramid, double xlo, double xhi,
                    std::span<EnvelopeColumn> columns) {
  const std::size_t n = std::min(x.size(), pyramid.size());
  const std::size_t count = columns.size();
  for (EnvelopeColumn& c : columns) c = {};
  if (n == 0 || count == 0 || !(xlo < xhi)) return;
  const bool rising = n < 2 || x[n - 1] >= x[0];
  const std::span<const double> xs = x.first(n);
  // Index of the first point at or beyond frequency v in the scan's order: for rising x the
  // first with x >= v, for falling x the first with x < v (the points at or above v come
  // first). A column [a, b) is then the points from edge(a) to edge(b) (rising) or from
  // edge(b) to edge(a) (falling).
  const auto edge = [&](double v, std::size_t from, std::size_t to) {
    const auto b = xs.begin() + static_cast<std::ptrdiff_t>(from);
    const auto e = xs.begin() + static_cast<std::ptrdiff_t>(to);
    return static_cast<std::size_t>(
        (rising ? std::partition_point(b, e, [v](double xi) { return xi < v; })
                : std::partition_point(b, e, [v](double xi) { return xi >= v; })) -
        xs.begin());
  };
  const std::span<const double> y = pyramid.values();
  const double w = (xhi - xlo) / static_cast<double>(count);
  const double dataLo = std::min(xs.front(), xs.back());
  const double dataHi = std::max(xs.front(), xs.back());
  // Rising: edges grow with the column; falling: they shrink. Each edge is searched from the
  // last one outwards (galloping, then bisection inside the last stride): neighbouring columns
  // cost O(log of the points between them) and stay in the cache, not O(log n) jumps over the
  // whole scan.
  const auto beyond = [&](std::size_t i, double v) {  // point i lies at or past edge v
    return rising ? !(xs[i] < v) : !(xs[i] >= v);
  };
  const auto gallopUp = [&](double v, std::size_t from) {  // first i >= from past v
    if (from >= n || beyond(from, v)) return from;
    std::size_t lo = from, stride = 1;  // lo is before the edge
    while (lo + stride < n && !beyond(lo + stride, v)) {
      lo += stride;
      stride *= 2;
    }
    return edge(v, lo + 1, std::min(n, lo + stride + 1));
  };
  const auto gallopDown = [&](double v, std::size_t to) {  // first i past v, searched below to
    if (to == 0 || !beyond(to - 1, v)) return to;
    std::size_t hi = to - 1, stride = 1;  // hi is past the edge
    while (hi >= stride && beyond(hi - stride, v)) {
      hi -= stride;
      stride *= 2;
    }
    return edge(v, hi >= stride ? hi - stride : 0, hi);
  };
  // On an even grid the edge is arithmetic: the first grid point at or past v. The points lie
  // within a millionth of a step of the grid, so only an edge that close to a point needs
  // that point's own x (rarely: x stays out of the cache).
  const bool grid = pyramid.onGrid() && pyramid.size() == n && pyramid.gridStep() != 0.0;
  const auto gridEdge = [&](double v) {
    const double p = (v - pyramid.gridStart()) / pyramid.gridStep();
    const double near = std::round(p);
    if (std::fabs(p - near) < 1e-5 && near >= 0.0 && near < static_cast<double>(n)) {
      // The point at the edge decides by its own x, as the search does.
      const auto i = static_cast<std::size_t>(near);
      return beyond(i, v) ? i : i + 1;
    }
    // Rising: the first i with x >= v; falling: the first with x < v (those at or above v
    // come first).
    const double first = rising ? std::ceil(p) : std::floor(p) + 1.0;
    return static_cast<std::size_t>(std::clamp(first, 0.0, static_cast<double>(n)));
  };
  std::size_t prev = grid ? gridEdge(xlo) : edge(xlo, 0, n);
  for (std::size_t c = 0; c < count; ++c) {
    const double b = c + 1 == count ? xhi : xlo + static_cast<double>(c + 1) * w;
    const std::size_t next = grid ? gridEdge(b) : rising ? gallopUp(b, prev) : gallopDown(b, prev);
    const std::size_t i0 = rising ? prev : next;
    const std::size_t i1 = rising ? next : prev;
    prev = next;
    if (i0 < i1) {
      const ValueSpan s = pyramid.extremes(i0, i1);
      if (!s.empty()) columns[c] = {s.lo, s.hi};
      continue;
    }
    // No point in the column: the trace between its neighbours, at the column's centre.
    const double mid = xlo + (static_cast<double>(c) + 0.5) * w;
    if (mid < dataLo || mid > dataHi || n < 2) continue;
    std::size_t k = i0;  // the column's neighbours are points k - 1 and k, either order
    if (k == 0) k = 1;
    if (k >= n) k = n - 1;
    const double xa = xs[k - 1], xb = xs[k];
    const double t = xb != xa ? (mid - xa) / (xb - xa) : 0.0;
    const double v = y[k - 1] + t * (y[k] - y[k - 1]);
    if (std::isfinite(v)) columns[c] = {v, v};
  }
}

}  // namespace mw
