// File > "Open Workspace…", "Save Workspace" and "Save Workspace As…": the whole bench to and
// from a workspace file.
#include "gui/commands/registration.h"
#include "gui/workbench.h"
#include "gui/workspace_session.h"

namespace mw {

void registerWorkspaceCommands(Registry& r) {
  r.add("OpenWorkspace", [](Workbench& wb, const Event&) { chooseAndOpenWorkspace(wb); });
  r.add("SaveWorkspace", [](Workbench& wb, const Event&) { saveWorkspace(wb); });
  r.add("SaveWorkspaceAs", [](Workbench& wb, const Event&) { saveWorkspaceAs(wb); });
}

}  // namespace mw
