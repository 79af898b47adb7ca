#include "core/fit/fit_window.h"

#include <cmath>

namespace mw {

namespace {

// trunc((v - x0) / spacing) held inside [-1, npts + 1], so the conversion to an integer cannot
// overflow for a range far outside the data; the clamps below give the same window.
long pointOffset(double v, double x0, double spacing, long npts) {
  double p = std::trunc((v - x0) / spacing);
  if (p < -1.0) p = -1.0;
  const double top = static_cast<double>(npts) + 1.0;
  if (p > top) p = top;
  return static_cast<long>(p);
}

}  // namespace

FitWindow fitWindow(double lower, double upper, double x0, double spacing, long npts) {
  if (npts < 1 || spacing == 0.0 || !std::isfinite(spacing) || !std::isfinite(x0) ||
      !std::isfinite(lower) || !std::isfinite(upper))
    return {};
  long start = pointOffset(lower, x0, spacing, npts);
  long end = pointOffset(upper, x0, spacing, npts);
  if (start < 0) start = 0;
  if (end >= npts) end = npts - 1;
  const long count = end - start;
  if (start > npts || count < 0) return {};
  return {start, count};
}

}  // namespace mw
