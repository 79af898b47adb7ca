// The zoom history of the graph: a stack of displayed ranges, level 0 the whole view and each
// zoom one level deeper. At most kLevels levels are kept; a zoom at the deepest level replaces
// that level, so the way back to the shallower ones stays intact.
#pragma once

#include <array>

namespace mw {

// One displayed range: x in MHz, y in the data's units.
struct ViewRange {
  double xlo = 0.0, xhi = 100.0, ylo = 0.0, yhi = 100.0;
  bool operator==(const ViewRange&) const = default;
};

class ZoomHistory {
 public:
  static constexpr int kLevels = 50;
  // Smallest width of a pushed level, in x (MHz) and in y: a zoom onto two cursors at the
  // same place still shows something.
  static constexpr double kMinSpan = 0.001;

  // Level 0 is x 0 .. 100, y 0 .. 100 and no deeper level exists.
  ZoomHistory() = default;

  // Level 0 becomes r (taken as it is) and every deeper level is dropped.
  void reset(const ViewRange& r);
  // A new deepest level (at the limit: the deepest level is replaced). Its limits are put in
  // order and widened to minYSpan in y (and kMinSpan in x) where they are closer. The
  // mouse's gestures pass a y span fitted to the values, so a signal of 1e-4 V can fill the
  // plot; cursors and typed limits keep kMinSpan.
  void push(ViewRange r, double minYSpan = kMinSpan);
  // The current level becomes r, ordered and widened like a pushed level: a scroll or a
  // gesture that continues the one before changes the level it made instead of adding one.
  void replace(ViewRange r, double minYSpan = kMinSpan);
  // One level back; false (nothing changes) at level 0.
  bool back();

  // The level shown now; changes to it (a scroll, ranges read back from the graph) stay with
  // this level.
  ViewRange& current() { return levels_[depth_]; }
  const ViewRange& current() const { return levels_[depth_]; }
  // How deep the current level is: 0 .. kLevels - 1.
  int depth() const { return depth_; }
  // Level k (0 .. depth()).
  const ViewRange& level(int k) const { return levels_[k]; }

 private:
  std::array<ViewRange, kLevels> levels_{};
  int depth_ = 0;
};

}  // namespace mw
