// The fit panel's "Fitted lines" table: one row per line of the last fit, or, once the user
// steers the guesses, one row per guess (its values, and the last fit's errors where the row
// is still the line that fit gave). On the rows of guesses the centre, amplitude and, with
// per-line widths, width cells carry a check box: ticked holds that value fixed in the next
// fit, and a held value's error reads "fixed". (The rows of a fit of the peak finder's lines
// have none, so that the table of a plain fit keeps its width; "Guesses from fit" makes them
// guesses.)
#pragma once

#include <vector>

#include "gui/store.h"

namespace mw {

class Workbench;

// Table columns (the check boxes sit in the value columns).
inline constexpr int kCentreColumn = 0, kAmplitudeColumn = 2, kGaussianWidthColumn = 4,
                     kLorentzWidthColumn = 6;

// The rows as guesses: the steered guesses, or the last fit's lines (with their own widths
// after a fit of per-line widths).
std::vector<FitGuess> tableGuesses(Workbench& wb);
// Fills the table from the document (its check boxes set without signals) and makes every
// column whole.
void showFittedLines(Workbench& wb);
// Every column whole, and the table as wide as its columns and tall enough for ten rows.
void wholeColumns(Workbench& wb);
// The hold a check box of this column stands for, on g; false for a column without one.
bool setHold(FitGuess& g, int column, bool held);

}  // namespace mw
