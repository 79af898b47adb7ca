// Leaving the program, and the callbacks whose tools are not built yet: their controls and
// menu items are dimmed rather than pretending to work.
#include "gui/commands/commands.h"
#include "gui/workbench.h"

namespace mw {

void registerStartupCommands(Registry& r) {
  auto quit = [](Workbench& wb, const Event&) {
    wb.requestQuit();
    return 0;
  };
  r.add("EX", quit);
  r.add("EXIT", quit);

  // Peak finder, line lists, calculator, FFT filter, exports, fits, Loomis-Wood, printing.
  for (const char* n : {"FED", "FED2", "FES", "FEM", "FEM2", "SDD2", "SDDS", "SDPW", "SDPT", "SDPP",
                        "SDPF", "FV", "Threshold", "Show_Lines", "convert2picks", "Show_Math",
                        "loomiswood", "Change_Math_Color", "Change_Fit_Color"})
    r.addNotBuilt(n);
}

// The peak finder is not built yet: the step of the redraw chain that refills the measured
// line lists does nothing.
void Thresh(Workbench&) {}

}  // namespace mw
