/*
 * Keeps displayed ranges in a fixed array indexed by depth_; push and replace order and widen both
 * axes before storing, reset does not.
 */
#include "core/spectrum/zoom_history.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace mw {
namespace {

void orderAndSpan(double& lo, double& hi, double minSpan) {
  if (hi < lo) std::swap(lo, hi);
  // Only hi moves: 5 .. 5 with minSpan 0.001 becomes 5 .. 5.001.
  if (hi < lo + minSpan) hi = lo + minSpan;
  // A span too small for the numbers' precision would give an axis without width.
  if (!(hi > lo)) hi = std::nextafter(lo, std::numeric_limits<double>::infinity());
}

}  // namespace

void ZoomHistory::reset(const ViewRange& r) {
  depth_ = 0;
  levels_[0] = r;
}

void ZoomHistory::push(ViewRange r, double minYSpan) {
  // At depth 49 the index stays 49, so the store below overwrites that level.
  depth_ = std::min(depth_ + 1, kLevels - 1);
  orderAndSpan(r.xlo, r.xhi, kMinSpan);
  orderAndSpan(r.ylo, r.yhi, minYSpan);
  levels_[depth_] = r;
}

void ZoomHistory::replace(ViewRange r, double minYSpan) {
  orderAndSpan(r.xlo, r.xhi, kMinSpan);
  orderAndSpan(r.ylo, r.yhi, minYSpan);
  levels_[depth_] = r;
}

bool ZoomHistory::back() {
  if (depth_ == 0) return false;
  // The range left behind stays in levels_ until a push overwrites it.
  --depth_;
  return true;
}

}  // namespace mw
