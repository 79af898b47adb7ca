// Start-up arithmetic that needs no toolkit.
#pragma once

namespace mw {

// Panel scaling percentage for a first monitor of w x h pixels: with s = min(100w/1024,
// 100h/768) (integer division) the percentage is 100 - s/4. 1024x768 -> 75, 800x600 -> 81,
// 1280x1024 -> 69.
int panelScalingPercent(int w, int h);

// How much a panel designed for a 1024x768 screen grows on a w x h screen when the growth
// is applied to `percent` percent: 1 + percent/100 * (r - 1), r = min(w/1024, h/768).
double panelScaleFactor(int w, int h, int percent);

}  // namespace mw
