/*
 * Works out the start values of a line fit from the visible part of the scan, the fit panel and
 * either the user's guesses or the peak finder's lines. visibleFitWindow gives the data and the
 * conversion between MHz and window points that the rest relies on. currentGuesses keeps the found
 * lines in the store's guessCache under a key of their inputs; after steerGuesses the document's
 * own list is used instead. Guesses hold centres in MHz and amplitudes over the panel's baseline,
 * and guessStart converts the centres to window points for the fit.
 */
#include "gui/fit_guesses.h"

#include <QPointF>
#include <cmath>
#include <cstdint>

#include "gui/controls.h"
#include "gui/panel_settings.h"
#include "gui/panels.h"
#include "gui/platform/guess_markers.h"
#include "gui/redraw.h"
#include "gui/workbench.h"

namespace mw {

namespace {

// Everything the peak finder's guesses depend on, so that they are looked for again only when
// one of these changed (the graph asks before every repaint).
std::vector<double> foundGuessesKey(Workbench& wb, const FitWindowData& d) {
  const Store& s = wb.store();
  const ViewSettings v = readViewSettings(wb);
  const Ui::FitLines& f = *wb.ui.fitPanel;
  const BaselineCoefficients b = baselineFromPanel(f);
  // A further input that findGuesses comes to read must be added here too, or currentGuesses would
  // go on returning lines found with its old value.
  std::vector<double> key = {static_cast<double>(d.window.start),
                             static_cast<double>(d.window.count),
                             static_cast<double>(s.document.scan.version),
                             static_cast<double>(reinterpret_cast<std::uintptr_t>(d.y.data())),
                             static_cast<double>(v.conditioning.derivative),
                             static_cast<double>(v.conditioning.smoothing),
                             v.threshold,
                             static_cast<double>(v.peakWidth),
                             v.polarity == PeakPolarity::Valleys ? 1.0 : 0.0,
                             static_cast<double>(shapeFromPanel(f)),
                             static_cast<double>(ringValue(f.LineDerivative)),
                             f.Linewidth->value(),
                             f.LorentzWidth->value()};
  key.insert(key.end(), b.begin(), b.end());
  return key;
}

std::vector<FitGuess> findGuesses(Workbench& wb, const FitWindowData& d) {
  if (d.window.count == 0) return {};
  const Ui::FitLines& f = *wb.ui.fitPanel;
  const Result<LineSearch> found =
      findLinesToFit(d.y, baselineFromPanel(f), readViewSettings(wb).peakSearch());
  // A search that fails gives no guesses; its error is dropped here.
  if (!found) return {};
  // The values alternate between a centre in window points and an amplitude: six values make three
  // guesses, the last from pairs[4] and pairs[5].
  const std::vector<double> pairs =
      lineStartValues(*found, lineFitSettingsFromPanel(wb, d.spacing));
  std::vector<FitGuess> out(pairs.size() / 2);
  for (std::size_t k = 0; k < out.size(); ++k) {
    out[k].centre = d.xAt(pairs[2 * k]);
    out[k].amplitude = pairs[2 * k + 1];
  }
  return out;
}

// The baseline is a function of the window point, not of MHz, so callers convert with pointAt
// first.
double baselineAt(const BaselineCoefficients& b, double point) {
  return shiftedCubicBaseline(point, b.data());
}

}  // namespace

FitWindowData visibleFitWindow(Workbench& wb) {
  Store& s = wb.store();
  FitWindowData d;
  // The spacing needs two points; without them the window is returned as it was default-made, and
  // callers test its count before using x.
  if (!s.document.scan.complete() || s.document.scan.pointCount < 2) return d;
  const double* x = s.document.scan.x();
  d.spacing = x[1] - x[0];
  d.window = fitWindow(s.xlo(), s.xhi(), x[0], d.spacing, s.document.scan.pointCount);
  // y and x are both moved on by window.start, so index 0 is the window's first point in each.
  // They view the store's arrays, so they must not be kept across a change of the scan.
  d.y = plottedValues(s).subspan(static_cast<std::size_t>(d.window.start),
                                 static_cast<std::size_t>(d.window.count));
  d.x = x + d.window.start;
  return d;
}

BaselineCoefficients baselineFromPanel(const Ui::FitLines& f) {
  return {f.ConstBase->value(), f.Linear_Base->value(), f.Quadbase->value(), f.Cubase->value(),
          f.Shiftbase->value()};
}

LineShape shapeFromPanel(const Ui::FitLines& f) {
  const int v = ringValue(f.LineChoice);
  // Ring value 1, like any value not listed, gives the second-derivative Gaussian.
  return v == 0   ? LineShape::Gaussian
         : v == 2 ? LineShape::Lorentzian
         : v == 3 ? LineShape::Voigt
                  : LineShape::SecondDerivativeGaussian;
}

LineFitSettings lineFitSettingsFromPanel(Workbench& wb, double spacing) {
  const Ui::FitLines& f = *wb.ui.fitPanel;
  LineFitSettings settings;
  settings.shape = shapeFromPanel(f);
  settings.lines = {f.Linewidth->value(), wb.ui.dataSettingsPanel->SMOOTH->value(), spacing};
  settings.lines.lorentzWidth = f.LorentzWidth->value();
  settings.lines.derivative = ringValue(f.LineDerivative);
  settings.maxIters = f.MaxIt->value();
  settings.fitWidth = f.FITWIDTH->isChecked();
  settings.perLineWidth = f.PERLINEWIDTH->isChecked();
  return settings;
}

std::vector<FitGuess> currentGuesses(Workbench& wb) {
  const FitGuesses& g = wb.store().document.fit.guesses;
  // A steered list is returned whole, with guesses outside the window; an empty one stays empty
  // and starts no search.
  if (g.steered) return g.lines;
  const FitWindowData d = visibleFitWindow(wb);
  GuessCache& cache = wb.store().view.guessCache;
  std::vector<double> key = foundGuessesKey(wb, d);
  if (!cache.valid || cache.key != key) {
    // An empty result is cached as well, so a window without lines is not searched again at each
    // repaint.
    cache.found = findGuesses(wb, d);
    cache.key = std::move(key);
    cache.valid = true;
  }
  return cache.found;
}

void steerGuesses(Workbench& wb, std::vector<FitGuess> from) {
  FitGuesses& g = wb.store().document.fit.guesses;
  // Later calls change nothing, so a caller may steer before each edit without losing the user's
  // earlier ones.
  if (g.steered) return;
  g.lines = std::move(from);
  g.steered = true;
}

GuessStart guessStart(const FitWindowData& d, const std::vector<FitGuess>& guesses,
                      LineFitSettings& settings) {
  GuessStart out;
  // These three lists run parallel to the fitted lines, so entries left from an earlier use would
  // shift holds and widths onto the wrong lines.
  settings.hold.clear();
  settings.gaussianWidths.clear();
  settings.lorentzWidths.clear();
  // An empty window makes this -1, so no guess passes the test below.
  const double last = static_cast<double>(d.window.count - 1);
  for (std::size_t k = 0; k < guesses.size(); ++k) {
    const FitGuess& g = guesses[k];
    const double point = d.pointAt(g.centre);
    // Written as a negated range so that a NaN point is skipped too.
    if (!(point >= 0.0 && point <= last)) continue;  // outside the window: not fitted now
    out.pairs.push_back(point);
    out.pairs.push_back(g.amplitude);
    // With guess 0 outside the window and guesses 1 and 2 inside, guessOf is {1, 2}, which leads
    // each fitted line back to its guess.
    out.guessOf.push_back(static_cast<int>(k));
    settings.hold.push_back(g.hold);
    settings.gaussianWidths.push_back(g.gaussianWidth);
    settings.lorentzWidths.push_back(g.lorentzWidth);
  }
  return out;
}

FitGuess guessAt(Workbench& wb, double x, double y) {
  FitGuess g;
  g.centre = x;
  const FitWindowData d = visibleFitWindow(wb);
  // Without a window d.x may be null, so pointAt must not be called; y then counts from zero.
  const double base =
      d.window.count > 0 ? baselineAt(baselineFromPanel(*wb.ui.fitPanel), d.pointAt(x)) : 0.0;
  g.amplitude = y - base;
  return g;
}

void drawGuessMarkers(Workbench& wb, bool found) {
  GuessMarkers& markers = wb.guessMarkers();
  std::vector<QPointF> at;
  // Dropping the cache makes currentGuesses search again below, unless the guesses are steered.
  if (found) wb.store().view.guessCache.valid = false;
  const FitWindowData d = visibleFitWindow(wb);
  if (wb.panelVisible("FitLines") && d.window.count > 0) {
    const BaselineCoefficients b = baselineFromPanel(*wb.ui.fitPanel);
    // Over a baseline of 2, an amplitude of 5 puts the marker at 7; guessAt takes the 2 off again
    // when given that y.
    for (const FitGuess& g : currentGuesses(wb))
      at.emplace_back(g.centre, baselineAt(b, d.pointAt(g.centre)) + g.amplitude);
  }
  // With the panel hidden or no window the list is empty, which removes the markers. An unchanged
  // list is not set again.
  if (at != markers.markers()) markers.setMarkers(at);
}

}  // namespace mw
