// The line fit's window and start values as the fit panel, the "Fitted lines" table and the
// graph share them: the visible window of the scan, the panel's baseline, shape and widths,
// and the guesses the next "Fit Peaks" starts from (the peak finder's lines in the window
// until the user steers them), drawn as markers on the graph while the panel is shown.
#pragma once

#include <span>
#include <vector>

#include "core/fit/baseline_fit.h"
#include "core/fit/fit_window.h"
#include "core/fit/line_fit.h"
#include "gui/store.h"

namespace Ui {
class FitLines;
}

namespace mw {

class Workbench;

// The visible window of the displayed scan; count 0 when nothing is loaded.
struct FitWindowData {
  FitWindow window;
  std::span<const double> y;  // processed values of the window
  const double* x = nullptr;  // x of the window's first point (MHz); the others follow
  double spacing = 0.0;       // MHz per point, from the first two points
  double xAt(double point) const { return x[0] + spacing * point; }
  double pointAt(double mhz) const { return (mhz - x[0]) / spacing; }
};
FitWindowData visibleFitWindow(Workbench& wb);

// The panel's five baseline controls in model order: b0, b1, b2, b3, s.
BaselineCoefficients baselineFromPanel(const Ui::FitLines& f);
// The panel's line shape: the ring's value, with the order of the Derivative ring.
LineShape shapeFromPanel(const Ui::FitLines& f);
// A line fit as the panel sets it up for a window of this spacing: shape, widths, order, the
// moving average of the data panel, iterations, "Fit width" and "Per-line widths". No holds.
LineFitSettings lineFitSettingsFromPanel(Workbench& wb, double spacing);

// The guesses the next fit starts from: the steered ones, or the peak finder's lines in the
// window (none without a window or a line).
std::vector<FitGuess> currentGuesses(Workbench& wb);
// From now on the guesses are the user's, starting from these (when they were not already).
void steerGuesses(Workbench& wb, std::vector<FitGuess> from);

// The start of a fit of the guesses that lie inside the window: their (centre, amplitude)
// pairs in window points, their holds and per-line widths put into settings, and for each
// fitted line the guess it came from.
struct GuessStart {
  std::vector<double> pairs;
  std::vector<int> guessOf;
};
GuessStart guessStart(const FitWindowData& d, const std::vector<FitGuess>& guesses,
                      LineFitSettings& settings);

// The markers of the current guesses on the graph while the fit panel is shown (removed
// otherwise): each at its centre and at the baseline plus its amplitude. found: the peak
// finder's lines are looked for again even when nothing they depend on changed.
void drawGuessMarkers(Workbench& wb, bool found = false);
// Where a marker put at (x MHz, y) stands for: its centre and its amplitude over the baseline.
FitGuess guessAt(Workbench& wb, double x, double y);

}  // namespace mw
