// Leaving the program.
#include "gui/commands/registration.h"
#include "gui/workbench.h"

namespace mw {
namespace {

void quit(Workbench& wb, const Event&) { wb.requestQuit(); }

}  // namespace

void registerProgramCommands(Registry& r) {
  r.add("EX", quit);
  r.add("EXIT", quit);
}

}  // namespace mw
