#include "core/spectrum/zoom_history.h"

#include <algorithm>
#include <utility>

namespace mw {
namespace {

void orderAndSpan(double& lo, double& hi) {
  if (hi < lo) std::swap(lo, hi);
  if (hi < lo + ZoomHistory::kMinSpan) hi = lo + ZoomHistory::kMinSpan;
}

}  // namespace

void ZoomHistory::reset(const ViewRange& r) {
  depth_ = 0;
  levels_[0] = r;
}

void ZoomHistory::push(ViewRange r) {
  depth_ = std::min(depth_ + 1, kLevels - 1);
  orderAndSpan(r.xlo, r.xhi);
  orderAndSpan(r.ylo, r.yhi);
  levels_[depth_] = r;
}

bool ZoomHistory::back() {
  if (depth_ == 0) return false;
  --depth_;
  return true;
}

}  // namespace mw
