// What the command files share: each file registers its callbacks (the registry line pairs
// the system's command name with the function that does it), and a few commands call into
// another subsystem's.
#pragma once

#include <QString>
#include <string>

namespace Ui {
class Analy;
}

namespace mw {

class Registry;
class ToggleButton;
class Workbench;

// One per command file.
void registerProgramCommands(Registry& r);
void registerDisplayCommands(Registry& r);
void registerZoomCommands(Registry& r);
void registerDataCommands(Registry& r);
void registerAppearanceCommands(Registry& r);
void registerCatalogCommands(Registry& r);
void registerSimulationCommands(Registry& r);
void registerLoomisWoodCommands(Registry& r);
void registerCatalogTableCommands(Registry& r);
void registerPeakFinderCommands(Registry& r);
void registerLineListCommands(Registry& r);
void registerAssignmentCommands(Registry& r);
void registerFitCommands(Registry& r);

// A show/hide pair: `show` shows or hides panelName as the main panel's toggle says; `hide`
// hides it and turns the toggle off.
void registerShowHidePair(Registry& r, const char* show, const char* hide,
                          ToggleButton* Ui::Analy::*toggle, const char* panelName);

// Data files (data.cpp).
// Opens a data file by path, as File > Open Data does after its dialog.
void openDataPath(Workbench& wb, const QString& path);
// Re-reads the wanted scan of the current data file and redraws.
void changeScan(Workbench& wb);
// Reads a whole file through file slot `slot` (opened and closed again); false, with a
// message under `title` naming the file and the reason, when it cannot be read.
bool readThroughSlot(Workbench& wb, int slot, const std::string& path, std::string& text,
                     const QString& title);
// Composes the comment from the describing texts and shows it.
void writeComment(Workbench& wb);
// A user-facing message through the dialogs.
void showMessage(Workbench& wb, const QString& title, const QString& text);

// Zoom (zoom.cpp).
void zoomIn(Workbench& wb);
// popLevel: go one level back; otherwise redraw the current level.
void zoomOut(Workbench& wb, bool popLevel);
// The ten controls of the scaling panel that automatic scaling dims.
void setAutoScalingDimming(Workbench& wb, bool autoOn);

// Catalogs (catalog.cpp): rebuilds the selected slot's ring label from its settings.
void rebuildSelectedRingLabel(Workbench& wb);

// Catalog tables (catalog_tables.cpp): the plain table of the line-list panel and the
// harmonic table of the harmonic panel, refilled now; and both refilled, each only while its
// panel is visible.
void fillLinesTable(Workbench& wb);
void fillHarmonicLinesTable(Workbench& wb);
void refillVisibleCatalogTables(Workbench& wb);

// Simulation (simulation.cpp): schedules a simulated spectrum of the lines in view.
void startSimulation(Workbench& wb);

}  // namespace mw
