// What the command files share: each file registers its callbacks (the registry line pairs
// the system's command name with the function that does it), and a few commands call into
// another subsystem's.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

namespace Ui {
class Analy;
}

namespace mw {

class Registry;
struct ViewRange;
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
void registerCalculatorCommands(Registry& r);
void registerFftFilterCommands(Registry& r);
void registerExportCommands(Registry& r);
void registerFileCommands(Registry& r);
void registerFigureCommands(Registry& r);
void registerHelpCommands(Registry& r);

// The graph's gestures (wheel, drags, rubber band, arrow keys), the pointer readout and the
// "i"/"o" keys wherever the focus is (navigation.cpp).
void connectGraphGestures(Workbench& wb);
void registerNavigationCommands(Registry& r);
// With "Fit y to data" on, r's y range becomes the extremes of the plotted values inside r's
// x range; otherwise (or with no scan drawn) r is left as it is.
void fitYToVisibleData(Workbench& wb, ViewRange& r);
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
// Opens a data file by path, as File > Open Data does after its dialog; false when nothing
// was read (the reason has been shown).
bool openDataPath(Workbench& wb, const QString& path);
// Re-reads the wanted scan of the current data file and redraws; false when nothing was read.
// keepView: keep the displayed range and zoom history (a re-read of a file changed on disk).
bool changeScan(Workbench& wb, bool keepView = false);
// Re-reads the current data file from disk, as Open Data does with a file loaded.
bool rereadDataFile(Workbench& wb, bool keepView);
// The data file dialog of File > Open Data; false when cancelled or no existing file chosen.
bool askForDataFile(Workbench& wb, QString& path);
// Reads a whole file through file slot `slot` (opened and closed again); false, with a
// message under `title` naming the file and the reason, when it cannot be read.
bool readThroughSlot(Workbench& wb, int slot, const std::string& path, std::string& text,
                     const QString& title);
// Composes the comment from the describing texts and shows it.
void writeComment(Workbench& wb);
// A user-facing message through the dialogs.
void showMessage(Workbench& wb, const QString& title, const QString& text);
// The save dialog of the commands that append to a file (a new name creates it), starting at
// startPath and listing pattern (typeList: the types offered, may be empty); false when
// cancelled.
bool selectAppendFile(Workbench& wb, const std::string& startPath, const QString& pattern,
                      const QString& typeList, QString& chosen);

// Zoom (zoom.cpp).
// The graph's actual ranges become the current level (before any change of level).
void readBackLevel(Workbench& wb);
void zoomIn(Workbench& wb);
// popLevel: go one level back; otherwise redraw the current level.
void zoomOut(Workbench& wb, bool popLevel);
// The ten controls of the scaling panel that automatic scaling dims.
void setAutoScalingDimming(Workbench& wb, bool autoOn);

// Catalogs (catalog.cpp): rebuilds the selected slot's ring label from its settings.
void rebuildSelectedRingLabel(Workbench& wb);
// Reads a catalog file into an empty slot and draws it, as choosing an "Open Catalog" item
// does after its dialog; false (slot left empty, reason shown) when nothing was read.
bool openCatalogInSlot(Workbench& wb, int slot, const QString& path);
// The lowest-numbered slot whose ring item still offers "Open Catalog"; -1 when all are open.
int firstFreeCatalogSlot(Workbench& wb);

// Files beside the specified menu items (files.cpp): the recent lists, the last folders and
// the watch follow every data file and catalog opened.
void dataFileOpened(Workbench& wb);
void dataFileClosed(Workbench& wb);
void catalogOpened(Workbench& wb, const QString& path);
// Files dropped on the window: catalogs by extension into the free slots, a data file shown.
void openDroppedFiles(Workbench& wb, const QStringList& paths);
// A recent file chosen from File > Open Recent.
void openRecentData(Workbench& wb, const QString& path);
void openRecentCatalog(Workbench& wb, const QString& path);
// The watched data file changed on disk: re-read it, keeping the view.
void rereadWatchedDataFile(Workbench& wb);

// Catalog tables (catalog_tables.cpp): the plain table of the line-list panel and the
// harmonic table of the harmonic panel, refilled now; and both refilled, each only while its
// panel is visible.
void fillLinesTable(Workbench& wb);
void fillHarmonicLinesTable(Workbench& wb);
void refillVisibleCatalogTables(Workbench& wb);

// Simulation (simulation.cpp): schedules a simulated spectrum of the lines in view.
void startSimulation(Workbench& wb);

// Calculator (calc.cpp).
// The main spectrum becomes a calculator array: the data ring's items 1 .. 6 (buffer 1,
// buffer 2, stored, result, FFT, IFFT). An empty array changes nothing.
void showCalculatorArray(Workbench& wb, int item);
// Replaces the calculator's plot on the main graph by y against x (or nothing when y is
// empty).
void replaceCalculatorPlot(Workbench& wb, const double* x, const double* y, long n);
// The controls the calculator dims and shows as its settings say.
void applyCalculatorDimming(Workbench& wb);

}  // namespace mw
