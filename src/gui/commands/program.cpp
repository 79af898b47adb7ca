// Leaving the program (after asking about changes not saved to the workspace).
#include "gui/commands/registration.h"
#include "gui/workbench.h"
#include "gui/workspace_session.h"

namespace mw {
namespace {

void quit(Workbench& wb, const Event&) {
  if (mayLeaveBench(wb, "Exit")) wb.requestQuit();
}

}  // namespace

void registerProgramCommands(Registry& r) {
  r.add("EX", quit);
  r.add("EXIT", quit);
}

}  // namespace mw
