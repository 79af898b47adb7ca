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

  // Calculator, FFT filter, exports.
  for (const char* n : {"FED", "FED2", "FES", "FEM", "FEM2", "FV", "Show_Math"})
    r.addNotBuilt(n);
}

}  // namespace mw
