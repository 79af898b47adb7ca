// The Loomis–Wood diagram: a scan cut into frequency windows of equal width whose starts lie
// a fixed step apart, stacked as rows of coloured cells so that the lines of a series with
// that spacing line up vertically. Red is positive, blue negative, black zero. The layout is
// worked out first (point counts, cells, canvas size) so that a setting that cannot give a
// picture is refused with a sentence before anything is drawn; the picture is then written in
// one pass into a 32-bit pixel buffer (0xFFRRGGBB, row 0 at the top) that the panel shows and
// the command line writes to a PNG file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/result.h"

namespace mw {

// What the panel's numeric controls hold.
struct LoomisWoodSettings {
  double widthMHz = 10.0;   // W: width of each row
  double skipMHz = 0.0;     // S: step between the starts of successive rows
  double offsetMHz = 0.0;   // O: start of row 0, from the scan's first point
  double amplitude = 1000;  // A: the value drawn in full colour
  long pixelWidth = 1;      // pixels per column
  long pixelHeight = 2;     // pixels per row
  long maxColumns = 300;    // the columns are limited to maxColumns * pixelWidth
  long maxRows = 300;       // the rows are limited to maxRows * pixelHeight
  bool operator==(const LoomisWoodSettings&) const = default;
};

// The cut of the scan into cells and the canvas it needs.
struct LoomisWoodLayout {
  long widthPoints = 0;   // Wp = trunc(trunc(W) / dx) (a quotient a hair under a whole number
                          // of points, from the spacing's rounding, counts as that number)
  long skipPoints = 0;    // Sp = trunc(trunc(S) / dx)
  long offsetPoints = 0;  // Op = trunc(trunc(O) / dx)
  long pointsPerCell = 1;
  long columns = 0;
  // ceil((points - Op) / Sp) when Sp > 0 (every row starting inside the scan, at least one),
  // ceil(points / C) when Sp = 0; at most maxRows * pixelHeight.
  long rows = 0;
  long pixelWidth = 1, pixelHeight = 1;
  double scale = 1.0;  // a = trunc(A): a cell mean of a is drawn at colour 256 (clamped to 255)
  long canvasWidth() const { return columns * pixelWidth; }
  long canvasHeight() const { return rows * pixelHeight; }
  // First point of the cell at (row, column).
  long firstPoint(long row, long column) const {
    return offsetPoints + row * skipPoints + column * pointsPerCell;
  }
};

// Largest canvas drawn, in pixels along a side and in all: beyond this a picture would need
// gigabytes (the pixel controls go up to 32767 each).
inline constexpr long kMaxLoomisWoodSide = 32767;
inline constexpr long kMaxLoomisWoodPixels = 1L << 26;

// The layout for a scan of `points` points spaced `spacingMHz` apart. Refused (an error of
// kind BadArgument whose message says why) when the scan has fewer than two points, the spacing is
// not a positive number, the amplitude is below 1 (a would be 0), a row would have no column (width
// below the spacing once cut to whole MHz), or the canvas would be larger than the limits above.
Result<LoomisWoodLayout> planLoomisWood(long points, double spacingMHz,
                                        const LoomisWoodSettings& s);

// A diagram under kSmallDiagramHeight pixels high at the default canvas size (maxColumns and
// maxRows at their defaults) is too small to read: its cells are drawn at least
// kReadableCellSide pixels on a side. The cut of the scan into cells stays as the settings
// give it; a canvas size of the user's own is taken as it is. True when the cells were
// enlarged.
inline constexpr long kSmallDiagramHeight = 100;  // pixels
inline constexpr long kReadableCellSide = 2;      // pixels
bool enlargeSmallCells(const LoomisWoodSettings& s, LoomisWoodLayout& l);

// The pixel of a cell mean: red for v > 0, blue for v < 0 (v = 256 * mean / a, cut toward
// zero and clamped to 255), black for zero or a value that is not a number.
std::uint32_t loomisWoodColor(double cellMean, double scale);

inline constexpr std::uint32_t kLoomisWoodBackground = 0xFFFFFFFFu;  // cleared canvas: white

// Draws the diagram of y with the layout into pixels (canvasHeight rows of `stride` pixels,
// stride >= canvasWidth): the whole canvas is cleared to the background, then each cell gets
// the colour of the mean of its points. A row stops at the first cell whose points would
// reach within one point of the scan's end (s + p + 1 >= points). Returns false, drawing
// nothing, when the buffer is too small for the layout.
bool drawLoomisWood(std::span<const double> y, const LoomisWoodLayout& layout,
                    std::span<std::uint32_t> pixels, long stride);

}  // namespace mw
