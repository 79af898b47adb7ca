// Each command file registers its callbacks: one line pairs the system's command name with
// the function that does it. Only the command files and their one list include this.
#pragma once

namespace mw {

class Registry;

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
void registerWorkspaceCommands(Registry& r);
void registerFigureCommands(Registry& r);
void registerHelpCommands(Registry& r);
void registerNavigationCommands(Registry& r);
void registerCatalogTableCommands(Registry& r);
void registerPeakFinderCommands(Registry& r);
void registerLineListCommands(Registry& r);
void registerAssignmentCommands(Registry& r);
void registerAssignmentTableCommands(Registry& r);
void registerFitCommands(Registry& r);
void registerFitGuessCommands(Registry& r);
void registerRememberedSettingsCommands(Registry& r);
void registerEditCommands(Registry& r);
void registerCurvesCommands(Registry& r);
void registerSeriesCommands(Registry& r);

}  // namespace mw
