// A series measured row by row: where each row is centred (prediction plus the slot's shift,
// or plus the follow polynomial once members are assigned), the member found in its row (the
// strongest peak within a quarter of the row width of the centre, optionally fitted), the
// catalog lines blended with it, and "Fit all rows" in member order.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/fit/line_models.h"
#include "core/formats/catalog_lines.h"
#include "core/lines/peak_finder.h"
#include "core/series/member_fit.h"
#include "core/series/series.h"

namespace mw {

// The lines of one catalog slot, in frequency order for look-ups by range (an unsorted
// catalog is indexed once).
class SlotLines {
 public:
  SlotLines() = default;
  SlotLines(const CatalogLines* lines, double shift);
  const CatalogLines* lines() const { return lines_; }
  double shift() const { return shift_; }
  // Calls f(line) for every line whose frequency + shift lies in [lo, hi] (MHz), ascending.
  void forEachBetween(double lo, double hi, const std::function<void(int)>& f) const;

 private:
  const CatalogLines* lines_ = nullptr;
  double shift_ = 0.0;            // MHz
  std::vector<int> byFrequency_;  // empty when the catalog is sorted already
};

struct SeriesSettings {
  double widthMHz = 10.0;  // W: every row's width
  double shift = 0.0;      // the slot's shift, MHz: rows are centred on predicted + shift ...
  bool follow = false;     // ... or, once members are assigned, on predicted + polynomial
  int followDegree = 1;    // 0..3
  std::optional<MemberShape> fitShape;  // none: the strongest peak's frequency is the measurement
  PeakSearchSettings peaks;             // detector width, threshold, polarity
  double defaultError = 0.05;           // MHz: the uncertainty of a measurement without a fit error
  // Other lines of the slot inside a fitted range share its frequency (a blend) when their
  // intensity is at least this fraction of the strongest of them.
  double blendFraction = 0.01;
  double temperature = 300.0;  // K, for the blend weights
};

// One line of a blend and its share of the measured line (intensities at the temperature,
// normalised to a sum of 1).
struct BlendShare {
  int line = -1;
  double weight = 1.0;
};

struct SeriesMeasurement {
  bool found = false;
  double observed = 0.0;  // MHz
  double error = 0.0;     // MHz: the fit's standard error, else the default
  std::optional<MemberFit> fit;
  // The lines the measured frequency goes to when two or more lie in the fitted range (the
  // member's own line among them); empty for a single line.
  std::vector<BlendShare> blend;
  // This member took the frequency measured in the row of another member (index) whose fit
  // covered it.
  int blendedFrom = -1;
};

// obs - calc of a measured member: observed - predicted (MHz).
inline double obsMinusCalc(const SeriesMember& s, const SeriesMeasurement& m) {
  return m.observed - s.predicted;
}

// The follow polynomial of the members measured so far (degree from the settings), empty
// when following is off or nothing is measured.
FollowPolynomial followOf(std::span<const SeriesMember> members,
                          std::span<const SeriesMeasurement> measured,
                          const SeriesSettings& settings);

// Where a member's row is centred: predicted + shift, or predicted + polynomial(m) when the
// polynomial is not empty. A member the catalog does not hold has no centre (NaN).
double rowCentre(const SeriesMember& s, const FollowPolynomial& follow, double shift);

// Measures member `s` in its row centred at `centre`: the strongest peak within +-W/4, fitted
// when a shape is chosen; then the blend of the lines of `slot` inside the fitted range. With
// `range` (a drag over part of the row, MHz) the fit uses that range and starts from its
// strongest peak (or its middle). found = false when nothing passes the threshold or the fit
// fails.
SeriesMeasurement measureMember(const SeriesTrace& trace, const SlotLines& slot,
                                const SeriesMember& s, double centre,
                                const SeriesSettings& settings,
                                std::optional<std::pair<double, double>> range = std::nullopt);

// "Fit all rows": every present member in order, each row centred by the polynomial of the
// members measured before it (when following). A member whose line fell into an earlier
// member's blend takes that frequency. Members the catalog does not hold stay unmeasured.
std::vector<SeriesMeasurement> measureSeries(const SeriesTrace& trace, const SlotLines& slot,
                                             std::span<const SeriesMember> members,
                                             const SeriesSettings& settings);

}  // namespace mw
