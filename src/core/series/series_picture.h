// The series rows as one picture: each row a strip of the conditioned scan drawn as its exact
// min/max envelope (every extreme of the points under a pixel column shown), the member's
// centre marked, its measurement marked, and the catalog lines in the strip as sticks. Drawn
// into a 32-bit pixel buffer (0xFFRRGGBB, row 0 at the top), the picture the program's
// "Series" dock shows (it adds the texts) and the command line writes as a PNG.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/series/envelope.h"
#include "core/series/series_run.h"

namespace mw {

struct SeriesPictureLayout {
  long width = 800;     // pixels across every row
  long rowHeight = 40;  // pixels per row, the separator line included
};

// A catalog line inside a row.
struct RowStick {
  double frequency = 0.0;  // MHz, where it is drawn (catalog frequency + its slot's shift)
  double height = 0.0;     // 0 ... 1 of the row: intensity over the row's strongest line
  int slot = 0;            // colour
};

// What one row shows.
struct SeriesRowPicture {
  double centre = 0.0;  // MHz; NaN: a member the catalog does not hold (an empty row)
  double width = 10.0;  // MHz
  bool measured = false;
  double observed = 0.0;  // MHz, marked when measured
  std::vector<RowStick> sticks;
};

// The rows of a series as the picture shows them: centred as rowCentre says with `follow`,
// sticks of the lines of every slot in `shown` (their intensities at the temperature).
std::vector<SeriesRowPicture> seriesRowPictures(std::span<const SeriesMember> members,
                                                std::span<const SeriesMeasurement> measured,
                                                const FollowPolynomial& follow,
                                                const SeriesSettings& settings,
                                                std::span<const SlotLines> shown,
                                                std::span<const int> shownSlots);

inline constexpr std::uint32_t kSeriesBackground = 0xFFFFFFFFu;
inline constexpr std::uint32_t kSeriesEmptyRow = 0xFFE4E4E4u;
inline constexpr std::uint32_t kSeriesTrace = 0xFF202020u;
inline constexpr std::uint32_t kSeriesCentre = 0xFFD02020u;
inline constexpr std::uint32_t kSeriesObserved = 0xFF10A010u;
inline constexpr std::uint32_t kSeriesSeparator = 0xFFB8B8B8u;
// Stick colour of a slot (0..9).
std::uint32_t seriesStickColour(int slot);

// Draws the rows top to bottom into pixels (rows.size() * rowHeight lines of `stride` pixels,
// stride >= width). Each row's trace is scaled to its own extremes. `scratch` is reused
// between calls (no allocation per redraw once grown). False, drawing nothing, when the
// buffer is too small or the layout has no pixels.
bool drawSeriesRows(std::span<const double> x, const MinMaxPyramid& pyramid,
                    std::span<const SeriesRowPicture> rows, const SeriesPictureLayout& layout,
                    std::span<std::uint32_t> pixels, long stride,
                    std::vector<EnvelopeColumn>& scratch);

}  // namespace mw
