/*
 * Derives panel scaling from whichever screen dimension is smaller relative to 1024x768.
 */
#include "gui/panel_scaling.h"

#include <algorithm>

namespace mw {

int panelScalingPercent(int w, int h) {
  const int s = std::min(100 * w / 1024, 100 * h / 768);
  return 100 - s / 4;
}

double panelScaleFactor(int w, int h, int percent) {
  // A zero or negative size leaves panels unscaled.
  if (w <= 0 || h <= 0) return 1.0;
  const double r = std::min(w / 1024.0, h / 768.0);
  return 1.0 + percent / 100.0 * (r - 1.0);
}

}  // namespace mw
