// The simulation menu items and settings; the run itself is started by the redraw
// (simulation_run.h).
#include "core/catalog/simulation.h"

#include "core/text/parse_answer.h"
#include "gui/commands/registration.h"
#include "gui/controls.h"
#include "gui/panels.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/graph.h"
#include "gui/platform/worker.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// A typed value from a prompt into a real control; cancelling or a non-number changes
// nothing.
void promptForValue(Workbench& wb, const char* title, const char* text, QDoubleSpinBox* target) {
  QString a;
  if (!wb.dialogs().prompt(title, text, 261, a)) return;
  // The reply is narrowed to single precision and widened again for the spin box, so 0.1 arrives
  // as about 0.1000000015 before the control applies its own rounding.
  if (auto v = leadingReal(a.toStdString())) setCtrlValue(target, static_cast<float>(*v));
}

void setShape(Workbench& wb, SimShape shape) {
  // The enumerator's number is what the control receives, so the SimShape values and the values
  // TYPE uses must stay in step; reordering one alone would select the wrong shape.
  setCtrlValue(wb.ui.catalogPanel->TYPE, static_cast<int>(shape));
}

}  // namespace

void registerSimulationCommands(Registry& r) {
  // Goes straight to the worker and touches no control, so the settings stay as they were for the
  // next run.
  r.add("Cancel_Sim", [](Workbench& wb, const Event&) { wb.worker().cancel(); });
  r.add("SCPS", [](Workbench& wb, const Event&) {
    promptForValue(wb, "Point Spacing", "Enter the desired point spacing for the simulation.",
                   wb.ui.catalogPanel->INCREMENT);
  });
  r.add("SCLW", [](Workbench& wb, const Event&) {
    // This fills the control only; the selected slot's lineWidth is copied from it by resetGraphs
    // in zoom.cpp.
    promptForValue(wb, "Linewidth", "Enter the desired linewidth for the simulation.",
                   wb.ui.catalogPanel->LINEWIDTH);
  });
  r.add("SCSSL", [](Workbench& wb, const Event&) { setShape(wb, SimShape::Lorentzian); });
  r.add("SCSSG", [](Workbench& wb, const Event&) { setShape(wb, SimShape::Gaussian); });
  r.add("SCSSG2", [](Workbench& wb, const Event&) { setShape(wb, SimShape::SecondDerivative); });
  r.add("change_PSInc", [](Workbench& wb, const Event&) {
    // Changes how far one arrow click moves the spacing, not the spacing itself.
    setCtrlStep(wb.ui.catalogPanel->INCREMENT, wb.ui.catalogPanel->PSINC->value());
  });
  r.add("change_lwinc", [](Workbench& wb, const Event&) {
    setCtrlStep(wb.ui.catalogPanel->LINEWIDTH, wb.ui.catalogPanel->LWINC->value());
  });
}

}  // namespace mw
