// Functions the command files share: the redraw chain and its steps, the comment, and the
// pieces of state that several commands change together.
#pragma once

#include <QString>
#include <string>

namespace mw {

class Workbench;

// Recomputes the conditioned column and redraws the scan. rescale 1: fit the scales to the
// data and reset the zoom history; 0: keep the current level and draw only the visible part.
void CalcData(Workbench& wb, int rescale);
// The catalog lines in view for the current range (and the catalog tables).
void CalcCat(Workbench& wb);
// Redraws the sticks and starts or clears the simulation.
void PlotCat(Workbench& wb);
// The peak finder on the visible window.
void Thresh(Workbench& wb);
// Recompute the catalog lines in view; redraw the sticks when any slot has lines in view.
void redrawTail(Workbench& wb);

// Shows both cursors' positions and their differences in the readouts.
void showCursorReadouts(Workbench& wb);

// Composes the comment from the describing texts and shows it.
void writeComment(Workbench& wb);

// Zoom commands.
void zoomIn(Workbench& wb);
void zoomOut(Workbench& wb, int popLevel);
// The ten controls of the scaling panel that automatic scaling dims.
void setAutoScalingDimming(Workbench& wb, bool autoOn);
// Shows the current level's limits in the scaling panel's fields.
void showLimits(Workbench& wb);

// Rebuilds the selected catalog slot's ring label from its current settings.
void rebuildSelectedRingLabel(Workbench& wb);

// Opens a data file by path, as File > Open Data does after its dialog.
void openDataPath(Workbench& wb, const QString& path);

// Re-reads the wanted scan of the current data file and redraws.
int changeScan(Workbench& wb);

// Reads a whole file through file slot `slot` (opened and closed again); false, with a
// message under `title` naming the file and the reason, when it cannot be read.
bool readThroughSlot(Workbench& wb, int slot, const std::string& path, std::string& text,
                     const QString& title);

// A user-facing message through the dialogs.
void showMessage(Workbench& wb, const QString& title, const QString& text);

}  // namespace mw
