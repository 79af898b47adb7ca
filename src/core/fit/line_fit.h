// "Fit Peaks": the lines of the fit window found by the peak detector on the
// baseline-corrected data and fitted all at once with one line shape and a fixed width.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/analysis/analysis.h"
#include "core/fit/baseline_fit.h"
#include "core/fit/line_models.h"
#include "core/lines/peak_finder.h"  // PeakSearchSettings: the peak finder's settings
#include "core/result.h"

namespace mw {

// The data of a line fit before it runs: the window data with the baseline removed and the
// lines found there, so the caller can say how many lines it is about to fit.
struct LineSearch {
  std::vector<double> corrected;  // d_j = y_j - baseline_j
  Peaks peaks;                    // fractional locations in the window and amplitudes
  bool valleys = false;           // the peaks are valleys (the detector's polarity)
};

// Removes the baseline (evaluated with the given coefficients, nothing fitted) from the
// window data y and runs the detector on the rest. Errors: an empty window, a non-finite
// value in y or the baseline, a bad detector setting.
Result<LineSearch> findLinesToFit(std::span<const double> y, const BaselineCoefficients& baseline,
                                  const PeakSearchSettings& search);

// The values of one line a fit leaves at their start (true: held, not varied). The widths
// are held per line only with per-line widths; a shared width is free with fitWidth.
struct LineHold {
  bool centre = false;
  bool amplitude = false;
  bool gaussianWidth = false;
  bool lorentzWidth = false;
  bool any() const { return centre || amplitude || gaussianWidth || lorentzWidth; }
  bool operator==(const LineHold&) const = default;
};

struct LineFitSettings {
  LineShape shape = LineShape::SecondDerivativeGaussian;
  // lines.linewidth and lines.lorentzWidth: the fixed widths, or the start of fitted ones;
  // lines.derivative: the order of the Gaussian, Lorentzian and Voigt shapes.
  LineShapeParameters lines;
  int maxIters = 100;
  bool fitWidth = false;  // the shape's widths (widthUse) become free coefficients
  // Each line has widths of its own instead of the shared ones: they start from
  // gaussianWidths / lorentzWidths (MHz, one per line; empty or a value <= 0: lines.linewidth
  // and lines.lorentzWidth) and are fitted with fitWidth unless held.
  bool perLineWidth = false;
  std::vector<double> gaussianWidths = {}, lorentzWidths = {};
  // What the user holds at its start value, one per line (empty: nothing held).
  std::vector<LineHold> hold = {};
};

struct LineFit {
  std::vector<double> centres;     // fitted centres, fractional window points, as detected
  std::vector<double> amplitudes;  // fitted amplitudes, processed-spectrum units
  // Standard errors of the above (points, processed-spectrum units), from the covariance at
  // the result scaled by the residual variance: sqrt(diag((J^T J)^-1) SSR / (m - n)). NaN
  // where the data say nothing of a value (see lineStandardErrors), the one place NaN appears.
  std::vector<double> centreErrors;
  std::vector<double> amplitudeErrors;
  double linewidth = 0.0;       // MHz: the fitted Gaussian width, or the fixed one
  double linewidthError = 0.0;  // MHz: its standard error; 0 when the width was held fixed
  double lorentzWidth = 0.0;    // MHz: the Lorentzian width (HWHM), fitted or fixed
  double lorentzWidthError = 0.0;
  bool widthFitted = false;        // the shape's widths were fitted (widthUse says which it has)
  std::vector<double> lines;       // f_j: the sum of the fitted lines, without baseline
  std::vector<double> remaining;   // y_j - f_j: the data with the lines removed, baseline kept
  double residualMean = 0.0;       // mean of f_j - d_j
  double residualDeviation = 0.0;  // its standard deviation (divisor m)
  double mse = 0.0;                // mean of (f_j - d_j)^2
  // Why standard errors are missing, when some are (see lineErrorEstimate): empty otherwise.
  std::string errorsNote;
  // A fit with held values or per-line widths: what was held (one per line; a held value has
  // an error of 0 and is reported as held), and with perLineWidth each line's widths (MHz)
  // and their errors (0 where held or not fitted). linewidth and lorentzWidth are then those
  // of the first line.
  std::vector<LineHold> held;
  bool perLineWidth = false;
  std::vector<double> gaussianWidths, gaussianWidthErrors;
  std::vector<double> lorentzWidths, lorentzWidthErrors;
  bool iterationLimitReached = false;
  // Stopped on request (progress returned false or stopRequested true): the values above
  // are those of the last accepted iterate, not a converged fit.
  bool cancelled = false;
};

// Fits the lines of `search` (start values: detected locations and amplitudes) to its
// corrected data with the chosen shape; y is the window data the search started from. For a
// first-derivative shape the detector finds a lobe, not the centre: the start values are moved
// from the lobe to the centre and scaled from the lobe's height to the line's (firstOrderLobe).
// maxIters 0 runs no iteration: the start values stand and count as the iteration limit
// reached. progress as in fitNonLinear (called after each iteration; false cancels);
// stopRequested is polled within each iteration (true cancels at once), so that a fit of
// hundreds of lines, whose iterations are long, can be cancelled promptly. More than
// kManyLineCoefficients coefficients are fitted by fitManyLines (many_line_fit.h), whose cost
// grows with the lines near each point rather than with all lines; fewer by fitNonLinear.
// Errors, each with a message for the user: no line found (BadCoefCount); fewer window points
// than the 2 coefficients of each line (TooFewPoints); a line width that is not positive or a
// point spacing of zero (BadArgument); the fitter's failures other than the iteration limit
// (NotFinite, SolverFailed). The results never hold NaN or infinity, but for the standard
// errors of values the data do not determine. With settings.fitWidth the width is fitted
// along with the lines (one more coefficient) from settings.lines.linewidth.
inline constexpr int kManyLineCoefficients = 64;

// Where the first-derivative shape of a line of unit amplitude has its maximum (below the
// centre; the minimum lies as far above), as an offset in MHz (negative), and its value there.
struct Lobe {
  double offset = 0.0;
  double height = 0.0;
};
Lobe firstOrderLobe(LineShape shape, const LineShapeParameters& p);
Result<LineFit> fitLines(std::span<const double> y, const LineSearch& search,
                         const LineFitSettings& settings, const FitProgress& progress = {},
                         const FitStopRequested& stopRequested = {});

// The (centre, amplitude) pairs a fit of `search` starts from (window points, processed
// units): the detected lines, moved from the lobe to the centre for a first-derivative shape.
std::vector<double> lineStartValues(const LineSearch& search, const LineFitSettings& settings);

// The same fit from the caller's start pairs (the user's guesses, in line terms: centre and
// amplitude, not moved) over `corrected`, the window data y less the baseline. Errors as
// fitLines, "no line to fit" for no pair. With held values or per-line widths (steered) the
// fit varies only the free values, by the dense fitter, up to kSteeredCoefficients of them.
inline constexpr int kSteeredCoefficients = 400;
Result<LineFit> fitLinesFrom(std::span<const double> y, std::span<const double> corrected,
                             std::span<const double> start, const LineFitSettings& settings,
                             const FitProgress& progress = {},
                             const FitStopRequested& stopRequested = {});

// What makes a finished fit no fit, each as a sentence for the user: lines whose centres left
// the window of `points` points, fitted widths wider than the window (points x |spacing| MHz),
// and, for a fit of up to kManyLineCoefficients coefficients, a covariance that could not be
// formed at all (no line has an error; a fit of more lines keeps its values and its
// errorsNote says why the errors are missing). Empty for a fit that can be reported as one.
std::vector<std::string> lineFitProblems(const LineFit& fit, long points, double spacing);

}  // namespace mw
