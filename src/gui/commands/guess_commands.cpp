// Steering a line fit: the guesses it starts from, drawn as markers on the main graph while
// the fit panel is shown, moved by dragging a marker, removed with Delete (or "Remove guess"),
// added by a click while "Add line" is on; the hold boxes of the "Fitted lines" table; "Guesses
// from peaks" gives the start back to the peak finder, "Guesses from fit" makes the last fit's
// lines the guesses. Every change is a step of the undo
// history (the guesses are part of the document).
#include "gui/fit_guesses.h"

#include <QDockWidget>
#include <QTableWidget>
#include <algorithm>

#include "gui/command_set.h"
#include "gui/commands/registration.h"
#include "gui/controls.h"
#include "gui/fit_table.h"
#include "gui/panels.h"
#include "gui/platform/graph.h"
#include "gui/platform/guess_markers.h"
#include "gui/redraw.h"
#include "gui/undo_history.h"
#include "gui/workbench.h"

namespace mw {
namespace {

void showGuesses(Workbench& wb) {
  drawGuessMarkers(wb);
  showFittedLines(wb);
}

// The guesses the user steers, made so from what the markers showed.
std::vector<FitGuess>& steeredGuesses(Workbench& wb) {
  steerGuesses(wb, currentGuesses(wb));
  return wb.store().document.fit.guesses.lines;
}

void moveGuess(Workbench& wb, int index, double x, double y) {
  EditScope edit(wb, "Move Guess");
  RedrawBatch batch(wb);
  nameStep(wb, "Move Guess");
  std::vector<FitGuess>& lines = steeredGuesses(wb);
  if (index < 0 || index >= static_cast<int>(lines.size())) return;
  const FitGuess at = guessAt(wb, x, y);
  lines[static_cast<std::size_t>(index)].centre = at.centre;
  lines[static_cast<std::size_t>(index)].amplitude = at.amplitude;
  showGuesses(wb);
}

void addGuess(Workbench& wb, double x, double y) {
  EditScope edit(wb, "Add Guess");
  RedrawBatch batch(wb);
  nameStep(wb, "Add Guess");
  std::vector<FitGuess>& lines = steeredGuesses(wb);
  const FitGuess g = guessAt(wb, x, y);
  // In order of centre, as the table lists them.
  const auto at = std::find_if(lines.begin(), lines.end(),
                               [&](const FitGuess& l) { return l.centre > g.centre; });
  lines.insert(at, g);
  showGuesses(wb);
}

void removeGuess(Workbench& wb, int index) {
  EditScope edit(wb, "Remove Guess");
  RedrawBatch batch(wb);
  nameStep(wb, "Remove Guess");
  std::vector<FitGuess>& lines = steeredGuesses(wb);
  if (index < 0 || index >= static_cast<int>(lines.size())) return;
  lines.erase(lines.begin() + index);
  showGuesses(wb);
}

// A hold box ticked or cleared in the table.
void holdValue(Workbench& wb, int row, int column, bool held) {
  EditScope edit(wb, held ? "Hold Value" : "Free Value");
  RedrawBatch batch(wb);
  nameStep(wb, held ? "Hold Value" : "Free Value");
  steerGuesses(wb, tableGuesses(wb));
  std::vector<FitGuess>& lines = wb.store().document.fit.guesses.lines;
  if (row < 0 || row >= static_cast<int>(lines.size())) return;
  setHold(lines[static_cast<std::size_t>(row)], column, held);
  drawGuessMarkers(wb);
}

void addLineMode(Workbench& wb, const Event&) {
  wb.guessMarkers().setAddMode(wb.ui.fitPanel->ADDLINE->isChecked());
  drawGuessMarkers(wb);
}

void guessesFromPeaks(Workbench& wb, const Event&) {
  wb.store().document.fit.guesses = FitGuesses{};
  drawGuessMarkers(wb, true);
  showFittedLines(wb);
}

void guessesFromFit(Workbench& wb, const Event&) {
  FitState& fit = wb.store().document.fit;
  if (fit.lines.empty()) {
    wb.ui.fitPanel->FitProgress->setText("No fit yet: there are no fitted lines to start from.");
    return;
  }
  fit.guesses = FitGuesses{};
  steerGuesses(wb, tableGuesses(wb));
  drawGuessMarkers(wb);
  showFittedLines(wb);
}

void changePerLineWidth(Workbench& wb, const Event&) { showFittedLines(wb); }

}  // namespace

void registerFitGuessCommands(Registry& r) {
  r.add("AddLineMode", addLineMode);
  r.add("GuessesFromPeaks", guessesFromPeaks);
  r.add("GuessesFromFit", guessesFromFit);
  r.add("Change_PerLineWidth", changePerLineWidth);
  // After an undo: the markers of the guesses put back (the table follows the fit's own).
  r.addRedisplay([](Workbench& wb, const DocumentChanged& changed) {
    if (changed.fit) drawGuessMarkers(wb);
  });
}

void connectGuessMarkers(Workbench& wb) {
  GuessMarkers& m = wb.guessMarkers();
  Workbench* w = &wb;
  QObject::connect(&m, &GuessMarkers::guessMoved, &m,
                   [w](int k, double x, double y) { moveGuess(*w, k, x, y); });
  QObject::connect(&m, &GuessMarkers::guessAdded, &m,
                   [w](double x, double y) { addGuess(*w, x, y); });
  QObject::connect(&m, &GuessMarkers::guessRemoved, &m, [w](int k) { removeGuess(*w, k); });
  // The peak finder's guesses follow the window, the baseline and the finder's settings: the
  // markers are brought up to date before every repaint (found again only when those changed).
  QObject::connect(&wb.graph(), &QCustomPlot::beforeReplot, &m, [w] { drawGuessMarkers(*w); });
  QTableWidget* table = wb.ui.fitPanel->LINETABLE;
  QObject::connect(table, &QTableWidget::itemChanged, table, [w, table](QTableWidgetItem* item) {
    if (!(item->flags() & Qt::ItemIsUserCheckable)) return;
    holdValue(*w, item->row(), item->column(), item->checkState() == Qt::Checked);
    // The "fixed" marks follow once the box's own signal is over (the items are replaced).
    QMetaObject::invokeMethod(
        table, [w] { showFittedLines(*w); }, Qt::QueuedConnection);
  });
  if (auto* dock = qobject_cast<QDockWidget*>(wb.panelDock("FitLines")))
    QObject::connect(dock, &QDockWidget::visibilityChanged, dock,
                     [w](bool) { drawGuessMarkers(*w); });
}

}  // namespace mw
