// Drawing the series rows into a pixel buffer.
#include "core/series/series_picture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/catalog/intensity.h"

namespace mw {

// Builds a drawable description of each series row and paints the rows into a pixel buffer owned
// by the caller. seriesRowPictures settles centre, width, measurement mark and normalised sticks;
// drawSeriesRows then paints background, sticks, centre, observed mark and trace in that order, so
// later layers cover earlier ones. A stick carries its slot from the first step to the second,
// where it picks the colour here; slots outside 0 to 9 are clamped to the nearest end.
std::uint32_t seriesStickColour(int slot) {
  static constexpr std::array<std::uint32_t, 10> kColours = {
      0xFF2060D0u, 0xFFE08000u, 0xFF8030B0u, 0xFF008080u, 0xFFB03060u,
      0xFF607000u, 0xFF0090E0u, 0xFF905020u, 0xFF50A050u, 0xFF707070u};
  return kColours[static_cast<std::size_t>(std::clamp(slot, 0, 9))];
}

std::vector<SeriesRowPicture> seriesRowPictures(std::span<const SeriesMember> members,
                                                std::span<const SeriesMeasurement> measured,
                                                const FollowPolynomial& follow,
                                                const SeriesSettings& settings,
                                                std::span<const SlotLines> shown,
                                                std::span<const int> shownSlots) {
  std::vector<SeriesRowPicture> out(members.size());
  for (std::size_t i = 0; i < members.size(); ++i) {
    SeriesRowPicture& r = out[i];
    r.centre = rowCentre(members[i], follow, settings.shift);
    r.width = settings.widthMHz;
    if (i < measured.size() && measured[i].found) {
      r.measured = true;
      r.observed = measured[i].observed;
    }
    // A member without a centre keeps its row but gets no sticks; drawSeriesRows paints such a row
    // as a plain empty strip.
    if (!std::isfinite(r.centre)) continue;
    const double lo = r.centre - r.width / 2.0, hi = r.centre + r.width / 2.0;
    double strongest = 0.0;
    for (std::size_t k = 0; k < shown.size(); ++k) {
      const CatalogLines* c = shown[k].lines();
      if (c == nullptr) continue;
      // A slot list shorter than `shown` falls back to the position in `shown` as the slot number.
      const int slot = k < shownSlots.size() ? shownSlots[k] : static_cast<int>(k);
      shown[k].forEachBetween(lo, hi, [&](int line) {
        const auto j = static_cast<std::size_t>(line);
        const double I = lineIntensity(c->logIntensity[j], c->lowerEnergy[j], c->frequency[j],
                                       settings.temperature);
        // The height is the raw intensity for now, as the row's strongest line is known only after
        // all slots are gathered. The loop below divides by it: 2 and 8 become 0.25 and 1.
        r.sticks.push_back({c->frequency[j] + shown[k].shift(), I, slot});
        strongest = std::max(strongest, I);
      });
    }
    for (RowStick& s : r.sticks) s.height = strongest > 0.0 ? s.height / strongest : 0.0;
  }
  return out;
}

namespace {

void verticalLine(std::span<std::uint32_t> px, long stride, long col, long top, long bottom,
                  std::uint32_t colour) {
  // The ends may come in either order and both are drawn. Nothing is clipped here, so the caller
  // must keep the column and both ends inside the buffer.
  if (top > bottom) std::swap(top, bottom);
  for (long y = top; y <= bottom; ++y) px[static_cast<std::size_t>(y * stride + col)] = colour;
}

}  // namespace

bool drawSeriesRows(std::span<const double> x, const MinMaxPyramid& pyramid,
                    std::span<const SeriesRowPicture> rows, const SeriesPictureLayout& layout,
                    std::span<std::uint32_t> pixels, long stride,
                    std::vector<EnvelopeColumn>& scratch) {
  const long w = layout.width, h = layout.rowHeight;
  if (w < 1 || h < 3 || stride < w) return false;
  const long height = static_cast<long>(rows.size()) * h;
  // The last line needs a full stride too: 3 rows of 40 lines at stride 800 take 96000 pixels.
  if (static_cast<std::size_t>(height) * static_cast<std::size_t>(stride) > pixels.size())
    return false;
  scratch.resize(static_cast<std::size_t>(w));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const SeriesRowPicture& row = rows[r];
    const long top = static_cast<long>(r) * h;
    const long bottom = top + h - 2;  // the last line of the row is the separator
    // Written as a negation so that a NaN width also counts as empty; column() below divides by a
    // value derived from this width.
    const bool empty = !std::isfinite(row.centre) || !(row.width > 0.0);
    for (long y = top; y < top + h; ++y) {
      std::uint32_t* line = pixels.data() + y * stride;
      std::fill(line, line + w,
                y == top + h - 1 ? kSeriesSeparator
                : empty          ? kSeriesEmptyRow
                                 : kSeriesBackground);
    }
    if (empty) continue;
    const double lo = row.centre - row.width / 2.0;
    const double perPixel = row.width / static_cast<double>(w);  // MHz per column
    const auto column = [&](double f) {
      // Floor, not truncation: with 0.0125 MHz per column, a frequency 0.005 MHz left of the row
      // gives -1 and is rejected, where truncation would put it in column 0.
      return static_cast<long>(std::floor((f - lo) / perPixel));
    };
    for (const RowStick& s : row.sticks) {
      const long c = column(s.frequency);
      if (c < 0 || c >= w) continue;
      // In a 40-pixel row the strongest line gets lround(0.6 * 38) = 23, so it stays in the lower
      // part of the strip. Both ends are drawn, so even a zero height leaves one pixel.
      const long len = std::lround(s.height * 0.6 * static_cast<double>(h - 2));
      verticalLine(pixels, stride, c, bottom - len, bottom, seriesStickColour(s.slot));
    }
    if (const long c = column(row.centre); c >= 0 && c < w)
      for (long y = top; y <= bottom; y += 2)  // dotted: the trace stays readable over it
        pixels[static_cast<std::size_t>(y * stride + c)] = kSeriesCentre;
    if (row.measured)
      if (const long c = column(row.observed); c >= 0 && c < w)
        verticalLine(pixels, stride, c, top, bottom, kSeriesObserved);
    // The envelope, scaled to the row's own extremes with a pixel to spare at each edge.
    columnEnvelope(x, pyramid, lo, lo + row.width, scratch);
    double vlo = INFINITY, vhi = -INFINITY;
    for (const EnvelopeColumn& e : scratch)
      if (!e.empty()) {
        vlo = std::min(vlo, e.lo);
        vhi = std::max(vhi, e.hi);
      }
    // With no data in any column the limits keep their infinite start values and the row ends
    // here, its marks already drawn.
    if (!(vlo <= vhi)) continue;
    const double span = vhi > vlo ? vhi - vlo : 1.0;
    const double usable = static_cast<double>(h - 4);
    const auto py = [&](double v) {
      // The largest value maps to the top of the row. A flat trace has no range to scale by and
      // goes to mid-height.
      const double t = vhi > vlo ? (vhi - v) / span : 0.5;
      return top + 1 + std::clamp(std::lround(t * usable), 0L, h - 4);
    };
    // -1 marks a gap, so the trace is not joined across columns without data.
    long prevTop = -1, prevBottom = -1;
    for (long c = 0; c < w; ++c) {
      const EnvelopeColumn& e = scratch[static_cast<std::size_t>(c)];
      if (e.empty()) {
        prevTop = prevBottom = -1;
        continue;
      }
      long yTop = py(e.hi), yBottom = py(e.lo);
      // Joined to the column before: a span entirely above or below it reaches back to it.
      if (prevTop >= 0) {
        // If the column before spans y 10 to 14, one at 18 to 20 is stretched up to 14, and one at
        // 4 to 6 down to 10.
        if (yBottom < prevTop) yBottom = prevTop;
        if (yTop > prevBottom) yTop = prevBottom;
      }
      verticalLine(pixels, stride, c, yTop, yBottom, kSeriesTrace);
      // Remembers the column's own extent, not the stretched one, so that a joint does not carry
      // over into the next column's test.
      prevTop = py(e.hi);
      prevBottom = py(e.lo);
    }
  }
  return true;
}

}  // namespace mw
