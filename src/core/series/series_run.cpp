// Rows centred on the predictions, members measured in them, blends and "Fit all rows".
#include "core/series/series_run.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/catalog/intensity.h"

namespace mw {

// Measures series members in a scan: a row is centred on the prediction, its strongest peak is
// taken or fitted, and the result is shared among catalog lines under the fit. measureSeries runs
// this in member order; each success refreshes the polynomial from followOf, which rowCentre uses
// for the next row, and a blend can fill in other members. SlotLines serves the range look-ups. It
// keeps a bare pointer, so the catalog must outlive it, and its index is built once, so the lines
// must not change afterwards.
SlotLines::SlotLines(const CatalogLines* lines, double shift) : lines_(lines), shift_(shift) {
  if (lines_ == nullptr || lines_->sortedByFrequency) return;
  byFrequency_.resize(static_cast<std::size_t>(lines_->lineCount()));
  std::iota(byFrequency_.begin(), byFrequency_.end(), 0);
  // Stable, so lines of equal frequency stay in file order.
  std::stable_sort(byFrequency_.begin(), byFrequency_.end(), [this](int a, int b) {
    return lines_->frequency[static_cast<std::size_t>(a)] <
           lines_->frequency[static_cast<std::size_t>(b)];
  });
}

void SlotLines::forEachBetween(double lo, double hi, const std::function<void(int)>& f) const {
  if (lines_ == nullptr || !(lo <= hi)) return;
  const auto& freq = lines_->frequency;
  // The shift is taken off the limits rather than added to each line, so the search runs on the
  // stored frequencies: with shift 2, the range 100 to 110 becomes 98 to 108.
  const double a = lo - shift_, b = hi - shift_;
  if (byFrequency_.empty()) {
    const auto first = std::lower_bound(freq.begin(), freq.end(), a);
    for (auto it = first; it != freq.end() && *it <= b; ++it)
      f(static_cast<int>(it - freq.begin()));
    return;
  }
  const auto first =
      std::lower_bound(byFrequency_.begin(), byFrequency_.end(), a,
                       [&freq](int i, double v) { return freq[static_cast<std::size_t>(i)] < v; });
  for (auto it = first; it != byFrequency_.end() && freq[static_cast<std::size_t>(*it)] <= b; ++it)
    f(*it);
}

FollowPolynomial followOf(std::span<const SeriesMember> members,
                          std::span<const SeriesMeasurement> measured,
                          const SeriesSettings& settings) {
  if (!settings.follow) return {};
  std::vector<double> m, omc;
  for (std::size_t i = 0; i < members.size() && i < measured.size(); ++i) {
    // Members filled in from another member's blend count as points too, each against its own
    // prediction.
    if (!measured[i].found || !members[i].present()) continue;
    m.push_back(members[i].m);
    omc.push_back(obsMinusCalc(members[i], measured[i]));
  }
  return fitFollowPolynomial(m, omc, settings.followDegree);
}

double rowCentre(const SeriesMember& s, const FollowPolynomial& follow, double shift) {
  if (!s.present()) return NAN;
  // The polynomial replaces the shift instead of adding to it, because obs - calc is taken from
  // the unshifted prediction and already contains it. With shift 2 and a first member found 2.5
  // above its prediction, the next row is centred at prediction + 2.5.
  return s.predicted + (follow.empty() ? shift : follow.at(s.m));
}

namespace {

// The lines of the slot inside the fitted range, each placed as the member was found (its
// prediction plus the member's obs - calc), sharing the measurement by intensity.
std::vector<BlendShare> blendOf(const SlotLines& slot, const SeriesMember& s, double offset,
                                double lo, double hi, const SeriesSettings& settings) {
  std::vector<BlendShare> out;
  const CatalogLines* c = slot.lines();
  if (c == nullptr || !s.present() || c->lineCount() <= s.line) return out;
  std::vector<std::pair<int, double>> inRange;
  // The slot's own shift is part of forEachBetween's placement; the row's offset replaces it.
  slot.forEachBetween(lo - offset + slot.shift(), hi - offset + slot.shift(), [&](int i) {
    const auto k = static_cast<std::size_t>(i);
    inRange.emplace_back(i, lineIntensity(c->logIntensity[k], c->lowerEnergy[k], c->frequency[k],
                                          settings.temperature));
  });
  // If the fitted centre lies outside the fitted range, the look-up misses the member's own line;
  // it is added so that it keeps a share.
  if (std::none_of(inRange.begin(), inRange.end(),
                   [&s](const auto& p) { return p.first == s.line; }))
    inRange.emplace_back(
        s.line, lineIntensity(s.logIntensity, s.lowerEnergy, s.predicted, settings.temperature));
  double strongest = 0.0;
  for (const auto& p : inRange) strongest = std::max(strongest, p.second);
  double sum = 0.0;
  // The member's own line is exempt from the threshold. With fraction 0.01 and intensities 6
  // (own), 3 and 0.01, the limit is 0.06: the last line drops out, the sum is 9 and the shares are
  // 2/3 and 1/3. The two loops below must use this same condition, or the shares would not add up
  // to 1.
  for (const auto& p : inRange)
    if (p.first == s.line || p.second >= settings.blendFraction * strongest) sum += p.second;
  std::size_t kept = 0;
  for (const auto& p : inRange)
    if (p.first == s.line || p.second >= settings.blendFraction * strongest) ++kept;
  // A single line is no blend; the empty list makes seriesAssignmentRows write one row of weight
  // 1.
  if (kept < 2) return out;
  // The member's own line first, then the others in frequency order.
  for (const auto& p : inRange) {
    if (p.first != s.line && p.second < settings.blendFraction * strongest) continue;
    // Equal shares when all kept intensities are zero, which avoids dividing by zero.
    BlendShare b{p.first, sum > 0.0 ? p.second / sum : 1.0 / static_cast<double>(kept)};
    if (p.first == s.line)
      out.insert(out.begin(), b);
    else
      out.push_back(b);
  }
  return out;
}

}  // namespace

SeriesMeasurement measureMember(const SeriesTrace& trace, const SlotLines& slot,
                                const SeriesMember& s, double centre,
                                const SeriesSettings& settings,
                                std::optional<std::pair<double, double>> range) {
  SeriesMeasurement out;
  if (!std::isfinite(centre)) return out;
  const double half = settings.widthMHz / 2.0;
  const double rowLo = centre - half, rowHi = centre + half;
  std::optional<PeakNear> peak;
  if (range) {
    // The drag may run in either direction and is clipped to the row: centre 1000, width 10 and a
    // drag from 1007 to 998 give 998 to 1005.
    const double lo = std::max(rowLo, std::min(range->first, range->second));
    const double hi = std::min(rowHi, std::max(range->first, range->second));
    peak = strongestPeakNear(trace, lo, hi, settings.peaks);
    const MemberShape shape = settings.fitShape.value_or(MemberShape{});
    if (!settings.fitShape) {
      if (!peak) return out;
      out.found = true;
      out.observed = peak->frequency;
      out.error = settings.defaultError;
      return out;
    }
    // The drag's whole range is fitted, from its strongest peak (or its middle) and a
    // width of a sixth of the range.
    const double start = peak ? peak->frequency : (lo + hi) / 2.0;
    const double amp = peak ? peak->amplitude : 0.0;
    Result<MemberFit> fit = fitMemberLine(trace, lo, hi, shape, start, amp, (hi - lo) / 6.0);
    if (!fit) return out;
    out.fit = *fit;
  } else {
    // The peak is searched in the middle half of the row only, while the fit is given the limits
    // of the whole row: with width 10, +-2.5 against +-5 MHz.
    const double q = settings.widthMHz / 4.0;
    peak = strongestPeakNear(trace, centre - q, centre + q, settings.peaks);
    if (!peak) return out;
    // Without a fit there is no fitted range in which to look for other lines, so the blend stays
    // empty.
    if (!settings.fitShape) {
      out.found = true;
      out.observed = peak->frequency;
      out.error = settings.defaultError;
      return out;
    }
    Result<MemberFit> fit = fitPeak(trace, *peak, *settings.fitShape, rowLo, rowHi);
    if (!fit) return out;
    out.fit = *fit;
  }
  out.found = true;
  out.observed = out.fit->centre;
  // A NaN, infinite, zero or negative fit error is replaced by the default.
  out.error = std::isfinite(out.fit->centreError) && out.fit->centreError > 0.0
                  ? out.fit->centreError
                  : settings.defaultError;
  out.blend = blendOf(slot, s, out.observed - s.predicted, out.fit->lo, out.fit->hi, settings);
  return out;
}

std::vector<SeriesMeasurement> measureSeries(const SeriesTrace& trace, const SlotLines& slot,
                                             std::span<const SeriesMember> members,
                                             const SeriesSettings& settings) {
  std::vector<SeriesMeasurement> out(members.size());
  // Members by catalog line, for blends that reach a later member.
  std::vector<std::pair<int, std::size_t>> byLine;
  for (std::size_t i = 0; i < members.size(); ++i)
    if (members[i].present()) byLine.emplace_back(members[i].line, i);
  std::sort(byLine.begin(), byLine.end());
  FollowPolynomial follow;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const SeriesMember& s = members[i];
    // A member already filled in by a blend is not measured again, which would overwrite the
    // shared frequency.
    if (!s.present() || out[i].found) continue;
    out[i] = measureMember(trace, slot, s, rowCentre(s, follow, settings.shift), settings);
    if (!out[i].found) continue;
    for (const BlendShare& b : out[i].blend) {
      // Index 0 is the smallest possible second key, so the search lands on the first member
      // holding this line.
      const auto it = std::lower_bound(byLine.begin(), byLine.end(), std::make_pair(b.line, 0UL));
      if (it == byLine.end() || it->first != b.line || it->second == i) continue;
      SeriesMeasurement& other = out[it->second];
      // A member with a measurement of its own keeps it.
      if (other.found) continue;
      other = out[i];
      // Set after the copy, which would otherwise overwrite it; seriesAssignmentRows relies on it
      // to skip the duplicate.
      other.blendedFrom = static_cast<int>(i);
    }
    // Only members up to this one count, so a later member filled in above enters the polynomial
    // when the next member after it is measured. A failed row leaves the polynomial as it was.
    follow = followOf(members.first(i + 1), std::span(out).first(i + 1), settings);
  }
  return out;
}

}  // namespace mw
