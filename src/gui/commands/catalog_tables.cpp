// The two line-list panels' show/hide pairs (showing one fills its catalog table) and their
// font rings.
#include "gui/catalog_tables.h"

#include "gui/commands/registration.h"
#include "gui/controls.h"
#include "gui/panels.h"
#include "gui/platform/catalog_table_view.h"
#include "gui/platform/check_list.h"
#include "gui/workbench.h"

namespace mw {
namespace {

void showLinesPanel(Workbench& wb, const Event& ev);
void hideLinesPanel(Workbench& wb, const Event&) {
  wb.showPanel("Lines", false);
  setCtrlValue(wb.ui.mainPanel->ShowLines, false);
}
void showLinesPanel(Workbench& wb, const Event& ev) {
  if (!wb.ui.mainPanel->ShowLines->isChecked()) {
    hideLinesPanel(wb, ev);
    return;
  }
  fillLinesTable(wb);
  wb.showPanel("Lines", true);
}

void hideHarmonicLinesPanel(Workbench& wb, const Event&) {
  // The harmonic panel's toggle sits on the simulation panel, which becomes the active one.
  wb.showPanel("HLines", false);
  if (wb.panelVisible("CONVO")) wb.panel("CONVO")->activateWindow();
  setCtrlValue(wb.ui.catalogPanel->ShowHLines, false);
}
void showHarmonicLinesPanel(Workbench& wb, const Event& ev) {
  if (!wb.ui.catalogPanel->ShowHLines->isChecked()) {
    hideHarmonicLinesPanel(wb, ev);
    return;
  }
  fillHarmonicLinesTable(wb);
  wb.showPanel("HLines", true);
}

void setListFont(CheckList* list, CatalogTable* table, QComboBox* ring) {
  const int points = ringValue(ring);
  if (points <= 0) return;
  list->setFontPointSize(points);
  table->setFontPointSize(points);
}

}  // namespace

void registerCatalogTableCommands(Registry& r) {
  r.add("Show_Lines", showLinesPanel);
  r.add("Hide_Lines", hideLinesPanel);
  r.add("Show_HLines", showHarmonicLinesPanel);
  r.add("Hide_HLines", hideHarmonicLinesPanel);
  // Closing a panel's dock hides it as its Hide button does, so the toggles stay in step.
  r.setHideCommand("Lines", "Hide_Lines");
  r.setHideCommand("HLines", "Hide_HLines");
  r.add("CHANGE_FONT", [](Workbench& wb, const Event&) {
    setListFont(wb.ui.linesPanel->PEAKLIST, wb.ui.linesPanel->TABLE, wb.ui.linesPanel->FONT_CHANGE);
  });
  r.add("CHANGE_Harmonic_FONT", [](Workbench& wb, const Event&) {
    setListFont(wb.ui.harmonicLinesPanel->PEAKLIST, wb.ui.harmonicLinesPanel->TABLE,
                wb.ui.harmonicLinesPanel->FONT_CHANGE);
  });
}

}  // namespace mw
