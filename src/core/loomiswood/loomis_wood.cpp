#include "core/loomiswood/loomis_wood.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mw {
namespace {

// Point counts beyond this are refused: a spacing so small that a long cannot hold the count
// is no scan this program reads.
constexpr double kMaxPointCount = 1e15;

std::string format(const char* fmt, double a, double b = 0, double c = 0) {
  char buf[320];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  return buf;
}

// Whole MHz to points, cut toward zero. The spacing is the difference of two large
// frequencies (240000.1 - 240000.0 is 0.1000000000058 MHz), so a width that is a whole number
// of points would come out one short; a quotient within a millionth of a whole number counts
// as that number.
double pointsIn(double mhz, double dx) {
  const double q = std::trunc(mhz) / dx;
  const double nearest = std::round(q);
  if (std::fabs(q - nearest) <= 1e-6 * std::max(1.0, std::fabs(nearest))) return nearest;
  return std::trunc(q);
}

Failed refuse(std::string why) { return fail(ErrorKind::BadArgument, std::move(why)); }

}  // namespace

bool enlargeSmallCells(const LoomisWoodSettings& s, LoomisWoodLayout& l) {
  const LoomisWoodSettings defaults;
  if (s.maxColumns != defaults.maxColumns || s.maxRows != defaults.maxRows) return false;
  if (l.canvasHeight() >= kSmallDiagramHeight) return false;
  if (l.pixelWidth >= kReadableCellSide && l.pixelHeight >= kReadableCellSide) return false;
  l.pixelWidth = std::max(l.pixelWidth, kReadableCellSide);
  l.pixelHeight = std::max(l.pixelHeight, kReadableCellSide);
  return true;
}

Result<LoomisWoodLayout> planLoomisWood(long points, double dx, const LoomisWoodSettings& s) {
  if (points < 2)
    return refuse("The Loomis-Wood diagram needs a scan of at least two points; " +
                  std::to_string(points < 0 ? 0 : points) +
                  (points == 1 ? " point is" : " points are") + " loaded.");
  if (!(dx > 0) || !std::isfinite(dx))
    return refuse(
        format("The scan's point spacing is %g MHz: the Loomis-Wood diagram needs frequencies that "
               "rise from point to point.",
               dx));
  if (!std::isfinite(s.widthMHz) || !std::isfinite(s.skipMHz) || !std::isfinite(s.offsetMHz) ||
      !std::isfinite(s.amplitude))
    return refuse("Width, skip, offset and amplitude must be numbers.");
  if (s.skipMHz < 0 || s.offsetMHz < 0)
    return refuse(
        format("Skip (%g MHz) and offset (%g MHz) must not be negative.", s.skipMHz, s.offsetMHz));
  if (s.pixelWidth < 1 || s.pixelHeight < 1 || s.maxColumns < 1 || s.maxRows < 1)
    return refuse("Pixel width, pixel height, canvas width and canvas height must be at least 1.");

  // Each setting is cut to whole MHz before it is turned into points.
  const double w = pointsIn(s.widthMHz, dx);
  const double sk = pointsIn(s.skipMHz, dx);
  const double o = pointsIn(s.offsetMHz, dx);
  if (w > kMaxPointCount || sk > kMaxPointCount || o > kMaxPointCount)
    return refuse(
        format("A width, skip or offset of %g, %g or %g MHz is too many points at "
               "this spacing.",
               s.widthMHz, s.skipMHz, s.offsetMHz));
  const double a = std::trunc(s.amplitude);
  if (a < 1)
    return refuse(format(
        "Amplitude %g is below 1: it is cut to whole units, and 0 cannot be drawn in colour.",
        s.amplitude));

  LoomisWoodLayout l;
  l.widthPoints = static_cast<long>(w);
  l.skipPoints = static_cast<long>(sk);
  l.offsetPoints = static_cast<long>(o);
  l.pixelWidth = s.pixelWidth;
  l.pixelHeight = s.pixelHeight;
  l.scale = a;
  if (l.widthPoints < 1)
    return refuse(format(
        "Width %g MHz, cut to whole MHz, holds no point at the scan's spacing of %g MHz: the "
        "width must be at least %g MHz.",
        s.widthMHz, dx, std::max(1.0, std::ceil(dx))));

  const long columnLimit = s.maxColumns * s.pixelWidth;
  l.pointsPerCell = l.widthPoints > columnLimit ? l.widthPoints / columnLimit : 1;
  l.columns = l.widthPoints / l.pointsPerCell;
  // With a row step, every row whose first point lies in the scan is drawn: rows start at
  // Op, Op + Sp, ... below `points` (at least one row, blank when the offset passes the end).
  // Without one every row shows the same window, and the count divides by C as before.
  double rows = l.skipPoints > 0
                    ? std::max(1.0, std::ceil(static_cast<double>(points - l.offsetPoints) /
                                              static_cast<double>(l.skipPoints)))
                    : std::ceil(static_cast<double>(points) / static_cast<double>(l.columns));
  rows = std::min(rows, static_cast<double>(s.maxRows) * static_cast<double>(s.pixelHeight));
  l.rows = static_cast<long>(rows);

  const long cw = l.canvasWidth(), ch = l.canvasHeight();
  if (cw > kMaxLoomisWoodSide || ch > kMaxLoomisWoodSide ||
      static_cast<double>(cw) * static_cast<double>(ch) > static_cast<double>(kMaxLoomisWoodPixels))
    return refuse(format("The canvas would be %.0f x %.0f pixels, more than can be drawn (at "
                         "most %.0f pixels a side and ",
                         static_cast<double>(cw), static_cast<double>(ch),
                         static_cast<double>(kMaxLoomisWoodSide)) +
                  std::to_string(kMaxLoomisWoodPixels) +
                  " in all): lower the pixel or canvas sizes.");
  return l;
}

std::uint32_t loomisWoodColor(double mean, double scale) {
  const double v = 256.0 * mean / scale;
  // Comparisons with a NaN are false: it is drawn black. Values past full colour clamp.
  std::uint32_t red = 0, blue = 0;
  if (v > 0) red = static_cast<std::uint32_t>(std::min(v, 255.0));
  if (v < 0) blue = static_cast<std::uint32_t>(std::min(-v, 255.0));
  return 0xFF000000u | (red << 16) | blue;
}

bool drawLoomisWood(std::span<const double> y, const LoomisWoodLayout& l,
                    std::span<std::uint32_t> pixels, long stride) {
  const long cw = l.canvasWidth(), ch = l.canvasHeight();
  if (cw < 0 || ch < 0 || stride < cw || l.pointsPerCell < 1 || l.pixelWidth < 1 ||
      l.pixelHeight < 1)
    return false;
  if (ch > 0 && static_cast<double>(pixels.size()) <
                    static_cast<double>(stride) * static_cast<double>(ch - 1) + cw)
    return false;
  for (long py = 0; py < ch; ++py)
    std::fill_n(pixels.begin() + py * stride, cw, kLoomisWoodBackground);

  const long n = static_cast<long>(y.size());
  const long p = l.pointsPerCell;
  const double* data = y.data();
  for (long r = 0; r < l.rows; ++r) {
    std::uint32_t* line = pixels.data() + r * l.pixelHeight * stride;
    long drawnWidth = 0;
    for (long c = 0; c < l.columns; ++c) {
      const long s = l.firstPoint(r, c);
      // A cell reaching within one point of the end, and the rest of its row, stay cleared.
      if (s < 0 || s + p + 1 >= n) break;
      double sum = 0;
      for (long k = 0; k < p; ++k) sum += data[s + k];
      const std::uint32_t color = loomisWoodColor(sum / static_cast<double>(p), l.scale);
      std::fill_n(line + c * l.pixelWidth, l.pixelWidth, color);
      drawnWidth = (c + 1) * l.pixelWidth;
    }
    // The other pixel rows of this row repeat the first.
    for (long k = 1; k < l.pixelHeight && drawnWidth > 0; ++k)
      std::copy_n(line, drawnWidth, line + k * stride);
  }
  return true;
}

}  // namespace mw
