// Leaving the program, and the commands whose tools are not built yet: their controls and
// menu items are dimmed rather than pretending to work.
#include "gui/commands/commands.h"
#include "gui/workbench.h"

namespace mw {
namespace {

void quit(Workbench& wb, const Event&) { wb.requestQuit(); }

}  // namespace

void registerProgramCommands(Registry& r) {
  r.add("EX", quit);
  r.add("EXIT", quit);

  // Fits.
  for (const char* n : {"SHOWFIT"})
    r.addNotBuilt(n);
}

}  // namespace mw
