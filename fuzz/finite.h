// What every reader promises whatever the bytes: no value it hands on is NaN or infinite.
#pragma once

#include <cmath>
#include <span>

#include "core/formats/scan.h"

inline bool allFinite(std::span<const double> v) {
  for (double x : v)
    if (!std::isfinite(x)) return false;
  return true;
}

inline bool scanFinite(const mw::Scan& s) {
  return std::isfinite(s.start) && std::isfinite(s.step) && allFinite(s.xy);
}
