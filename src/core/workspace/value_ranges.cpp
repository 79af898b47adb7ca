/*
 * Holds the permitted ranges of numeric settings in one table and brings a workspace's values
 * inside them. clampToControls hands fields to a Clamp under their table keys; Clamp looks up the
 * range, and for a value outside it adds a note and overwrites the field. The key text is the only
 * link between a field and its range, so a key must be spelled alike in both places. valueRanges
 * and valueRange open the same table to other code.
 */
#include "core/workspace/value_ranges.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/workspace/workspace.h"

namespace mw {

namespace {

// The controls' ranges (ui/*.ui): SETTINGS (DERIV, SMOOTH, WIDTH), CONVO (Temperature, harm,
// harm_1, HARM_PCT, INCREMENT), FitLines (the baseline, Linewidth, MaxIt), LM, Lines (ERROR,
// Threshass). A GUI test holds each control to its line here.
constexpr double kIntMax = std::numeric_limits<int>::max();
// Both limits are allowed values. For an integer field they must be whole and fit its type,
// because Clamp casts the limit back: a lower limit of 0.5 would be stored as 0.
constexpr ValueRange kRanges[] = {
    {"data.line_limit", 1, kIntMax},
    {"view_settings.derivative", 0, 100},
    {"view_settings.smoothing", 1, 51},
    {"view_settings.temperature", 1, 10000},
    {"view_settings.measured_harmonic", 1, 1000000},
    {"view_settings.aliased_harmonic", 1, 1000000},
    {"view_settings.harmonic_percent", -1e9, 1e9},
    {"view_settings.spacing", 0.001, 1e6},
    {"view_settings.peak_width", 3, 99},
    {"fit.baseline[0]", -1e12, 1e12},
    {"fit.baseline[1]", -1e12, 1e12},
    {"fit.baseline[2]", -1e12, 1e12},
    {"fit.baseline[3]", -1e12, 1e12},
    {"fit.baseline[4]", -1e12, 1e12},
    {"fit.line_width", 0.001, 1e6},
    {"fit.max_iterations", 0, kIntMax},
    {"loomis_wood.width", 1, 100000},
    {"loomis_wood.skip", 0, 100000},
    {"loomis_wood.offset", 0, 100000},
    {"loomis_wood.amplitude", 0, 100000},
    {"loomis_wood.arrow_step", 0, 100000},
    {"loomis_wood.pixel_width", 1, 32767},
    {"loomis_wood.pixel_height", 1, 32767},
    {"loomis_wood.max_columns", 1, 32767},
    {"loomis_wood.max_rows", 1, 32767},
    {"lines.error_window", 0.001, 5},
    // CONVO's catalog slot controls (FINEINT, COARSEINT, LINEWIDTH): the CLI's `workspace new`
    // checks its options against them; a workspace's slot values are kept as written.
    {"catalogs.fine_intensity", -11, 11},
    {"catalogs.coarse_intensity", 0, 10},
    {"catalogs.line_width", 0.01, 1e6},
    {"lines.intensity_threshold", -1000, 1000},
};

// Ten significant digits without trailing zeros: 0.001 stays "0.001", 2147483647 is written in
// full, and 1e12 becomes "1e+12".
std::string shortest(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.10g", v);
  return buf;
}

class Clamp {
 public:
  explicit Clamp(std::vector<std::string>& notes) : notes_(notes) {}
  void operator()(std::string_view key, double& v) {
    const ValueRange r = valueRange(key);
    // An empty note means the value is in range. The note is made before v changes, since it
    // quotes the old value.
    if (std::string n = outsideRangeNote(key, v, r.lo, r.hi); !n.empty()) {
      notes_.push_back(std::move(n));
      v = clampedTo(v, r.lo, r.hi);
    }
  }
  // Integers take the same path by way of a double. The inner call picks the plain double
  // overload, which is preferred to a template on an equal match, so this does not call itself.
  template <class Int>
  void operator()(std::string_view key, Int& v) {
    double d = static_cast<double>(v);
    (*this)(key, d);
    v = static_cast<Int>(d);
  }

 private:
  std::vector<std::string>& notes_;
};

}  // namespace

std::span<const ValueRange> valueRanges() { return kRanges; }

// A key without a line gets the whole finite range of a double, so a finite value under it passes
// unchanged.
ValueRange valueRange(std::string_view key) {
  for (const ValueRange& r : kRanges)
    if (r.key == key) return r;
  return {key, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
}

// Needs lo <= hi, as std::clamp does. With 1 .. 51, 60 gives 51 and 0 gives 1; NaN and either
// infinity give lo.
double clampedTo(double v, double lo, double hi) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
}

std::string outsideRangeNote(std::string_view key, double v, double lo, double hi) {
  // NaN fails both comparisons, so it gets a note like a value out of range. For smoothing at 60
  // the note ends "60 is outside 1 .. 51; 51 is used".
  if (v >= lo && v <= hi) return {};
  return std::string(key) + " " + shortest(v) + " is outside " + shortest(lo) + " .. " +
         shortest(hi) + "; " + shortest(clampedTo(v, lo, hi)) + " is used";
}

// Notes are appended in the order of the calls, after those already there. A second run adds none,
// as the values then lie within their ranges.
void clampToControls(Workspace& w, std::vector<std::string>& notes) {
  Clamp clamp(notes);
  ViewSettings& v = w.viewSettings;
  clamp("view_settings.derivative", v.conditioning.derivative);
  clamp("view_settings.smoothing", v.conditioning.smoothing);
  clamp("view_settings.temperature", v.temperature);
  clamp("view_settings.measured_harmonic", v.measuredHarmonic);
  clamp("view_settings.aliased_harmonic", v.aliasedHarmonic);
  clamp("view_settings.harmonic_percent", v.harmonicPercent);
  clamp("view_settings.spacing", v.spacing);
  clamp("view_settings.peak_width", v.peakWidth);
  FitSetup& f = w.fit;
  // Builds "fit.baseline[0]" and so on, so the table needs a line for each element; one without
  // would get valueRange's open range.
  for (std::size_t k = 0; k < f.baseline.size(); ++k)
    clamp("fit.baseline[" + std::to_string(k) + "]", f.baseline[k]);
  clamp("fit.line_width", f.lineWidth);
  clamp("fit.max_iterations", f.maxIterations);
  LoomisWoodSettings& l = w.loomisWood.settings;
  clamp("loomis_wood.width", l.widthMHz);
  clamp("loomis_wood.skip", l.skipMHz);
  clamp("loomis_wood.offset", l.offsetMHz);
  clamp("loomis_wood.amplitude", l.amplitude);
  clamp("loomis_wood.arrow_step", w.loomisWood.arrowStep);
  clamp("loomis_wood.pixel_width", l.pixelWidth);
  clamp("loomis_wood.pixel_height", l.pixelHeight);
  clamp("loomis_wood.max_columns", l.maxColumns);
  clamp("loomis_wood.max_rows", l.maxRows);
  clamp("lines.error_window", w.lines.errorWindow);
  clamp("lines.intensity_threshold", w.lines.intensityThreshold);
}

}  // namespace mw
