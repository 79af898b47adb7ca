// The "Series" dock's work, shared by its commands and the workspace: the series read from
// the dock's fields and found in its catalog slot, the rows drawn (the core's picture and a
// label per row), the members measured and assigned, the rows moved and widened, and the dock
// as a workspace value.
#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "core/series/series_run.h"
#include "core/workspace/workspace.h"

namespace mw {

class Workbench;

// The settings the dock measures with: its width, fit shape, uncertainty and follow, the
// slot's shift, and the peak finder's width, threshold and polarity and the temperature as
// the main window holds them.
SeriesSettings seriesSettingsFromDock(Workbench& wb);

// Reads the definition from the fields and finds the members in the slot. A definition that
// cannot give rows gets a message naming what is wrong and changes nothing.
bool defineSeriesFromDock(Workbench& wb);

// A series as a list of frequencies (MHz), one row each, in the dock's slot (its sticks and
// shift); `from` names where the list came from for the dock's readout.
bool defineSeriesFromFrequencies(Workbench& wb, std::vector<double> frequencies,
                                 const QString& from);

// Draws the rows from the member in the first row down, as many as fit.
void drawSeriesDock(Workbench& wb);

// After an undo or a redo: the rows as the assignment table holds them now, and the dock
// saying how many members it holds.
void showSeriesAssignments(Workbench& wb);

// "Fit all rows": every member measured in order (following when "Follow" is on).
void fitAllSeriesRows(Workbench& wb);

// Measures the member in shown row `row`: over `range` (MHz, a drag) with the dock's shape,
// or, without one, the strongest peak within a quarter of the width of the centre (fitted
// when `fit`). The measurement replaces the member's last one.
void measureSeriesRow(Workbench& wb, int row, std::optional<std::pair<double, double>> range,
                      bool fit);

// Up/Down: the first row moves by `by` members. +/-: every row's width times `factor`.
void moveSeriesRows(Workbench& wb, int by);
void scaleSeriesRows(Workbench& wb, double factor);

// The main graph centred where the row was clicked (fraction of its width from the left),
// one new zoom level as wide as the row.
void centreGraphOnSeriesRow(Workbench& wb, int row, double fraction);

// "Series from this line": the dock shown with line `line` of slot `slot` as member m = 0 in
// the first row (the dock's step kept where it fits the line's quantum numbers, else the first
// number of each state up by one). False, with a message, where its numbers do not read.
bool seriesFromCatalogLine(Workbench& wb, int slot, int line);

// The dock as the workspace keeps it, and back (the series found again in its slot).
SeriesSetup captureSeriesSetup(Workbench& wb);
void applySeriesSetup(Workbench& wb, const SeriesSetup& s);

}  // namespace mw
