// The one list of the command files' registrations.
#include "gui/command_set.h"

#include "gui/commands/registration.h"

namespace mw {

// Hands the same registry to one command group after another; a group adds its handlers under
// string names and may also set a panel's hide command or a redisplay callback.
void registerAllCommands(Registry& r) {
  registerProgramCommands(r);
  registerDisplayCommands(r);
  registerZoomCommands(r);
  registerDataCommands(r);
  registerAppearanceCommands(r);
  registerCatalogCommands(r);
  registerSimulationCommands(r);
  registerLoomisWoodCommands(r);
  registerCalculatorCommands(r);
  registerFftFilterCommands(r);
  registerExportCommands(r);
  registerFileCommands(r);
  registerWorkspaceCommands(r);
  registerFigureCommands(r);
  registerHelpCommands(r);
  registerNavigationCommands(r);
  // Separate from the catalog slot commands above: these show, hide and set the font of the two
  // line-list panels.
  registerCatalogTableCommands(r);
  registerPeakFinderCommands(r);
  registerLineListCommands(r);
  registerAssignmentCommands(r);
  // Its redisplay callback refills the table when an undo or redo changed the assignments.
  registerAssignmentTableCommands(r);
  registerFitCommands(r);
  registerFitGuessCommands(r);
  registerRememberedSettingsCommands(r);
  registerEditCommands(r);
  registerCurvesCommands(r);
  registerSeriesCommands(r);
}

}  // namespace mw
