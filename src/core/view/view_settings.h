// The settings that decide what is shown of a scan and its catalogs, as plain values: the
// program fills them from its panels once per command, the CLI from its options, and the
// same core functions turn (scan, catalogs, settings, range) into what is shown.
#pragma once

#include <span>
#include <vector>

#include "core/catalog/intensity.h"
#include "core/catalog/simulation.h"
#include "core/lines/peak_finder.h"

namespace mw {

// How the values of a column are conditioned before they are drawn and searched.
struct Conditioning {
  int derivative = 0;  // second-difference distance, points (0: none)
  int smoothing = 1;   // moving-average width, points (1: none)
  bool changesValues() const { return derivative > 0 || smoothing > 1; }
  bool operator==(const Conditioning&) const = default;
};

enum class PeakPolarity { Peaks, Valleys };

struct ViewSettings {
  Conditioning conditioning;
  double temperature = 300.0;          // K, of the catalog intensities
  int measuredHarmonic = 1;            // the harmonic the spectrum was measured at (1 or more)
  int aliasedHarmonic = 1;             // the harmonic the catalog lines are shown at (1 or more)
  double harmonicPercent = 100.0;      // height of the harmonic sticks, % of the plain ones
  bool scaleSticksToView = false;      // the tallest stick in view reaches the top of the plot
  bool scaleSimulationToView = false;  // the simulated trace's largest value reaches the top
  SimMode simulation = SimMode::None;  // None: sticks only
  SimShape shape = SimShape::SecondDerivative;
  int simulationDerivative = 0;          // order of the Gaussian, Lorentzian, Voigt shapes
  double simulationLorentzWidth = 0.5;   // MHz, HWHM of the Voigt shape
  double spacing = 0.1;    // simulation grid spacing, MHz
  int peakWidth = 5;       // points the peak detector fits (3..99, odd)
  double threshold = 0.0;  // in units of the conditioned values
  PeakPolarity polarity = PeakPolarity::Peaks;
  // The threshold follows every view: median + 5 robust standard deviations of the
  // conditioned values in view (minus for valleys), as the CLI's default.
  bool autoThreshold = false;
  bool fitYToData = false;  // a rescale shows the data's own extremes

  // The harmonic factor aliased / measured.
  double harmonicFactor() const {
    return static_cast<double>(aliasedHarmonic) / static_cast<double>(measuredHarmonic);
  }
  PeakSearchSettings peakSearch() const {
    return {peakWidth, threshold, polarity == PeakPolarity::Valleys};
  }
  bool operator==(const ViewSettings&) const = default;
};

// The conditioned values of a column: the second difference (when derivative > 0), then the
// moving average (when smoothing > 1). Returns column itself when neither changes it;
// otherwise a span over derivative or smoothed, which must hold column.size() values each
// when their step runs (the one step's buffer is not touched when the other does not run).
std::span<const double> conditionColumn(std::span<const double> column, const Conditioning& c,
                                        std::span<double> derivative, std::span<double> smoothed);

// One catalog's lines in view between x1 and x2 (MHz) at the settings' temperature: the plain
// set at the shifted frequencies, and the harmonic set at the harmonic positions when the two
// harmonics differ (empty when they are equal: no sticks stay at an older factor's places).
void linesInView(const CatalogLines& lines, double shift, const ViewSettings& v, double x1,
                 double x2, LinesInView& plain, LinesInView& harmonic);

}  // namespace mw
