// The catalog tables of the two line-list panels, refilled from the catalog store while their
// panel is visible (and when it is shown), the panels' show/hide pairs and their font rings.
#include "core/lines/catalog_table.h"
#include "gui/commands/commands.h"
#include "gui/controls.h"
#include "gui/panels.h"
#include "gui/platform/catalog_table_view.h"
#include "gui/platform/check_list.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// harmonic: list by the harmonic positions, no cap; else by the shifted frequency, at most
// 100 lines per slot.
void fillTable(Workbench& wb, CatalogTable* table, bool harmonic) {
  const CatalogStore& cs = wb.catalogs();
  std::array<CatalogTableSource, CatalogStore::kSlots> sources;
  std::array<int, CatalogStore::kSlots> colors{};
  for (int k = 0; k < CatalogStore::kSlots; ++k) {
    const CatalogSlot& s = cs.bySlot[static_cast<std::size_t>(k)];
    sources[static_cast<std::size_t>(k)] = {s.lineCount() > 0 ? &s.lines : nullptr, s.derivedShift};
    colors[static_cast<std::size_t>(k)] = s.color;
  }
  // The harmonics as the last derivation read them; the controls keep both at 1 or more.
  const double factor =
      harmonic ? static_cast<double>(cs.aliasedHarmonic) / cs.measuredHarmonic : 1.0;
  const Store& st = wb.store();
  fillCatalogTable(sources, factor, st.xlo(), st.xhi(), harmonic ? 0 : kCatalogTableCapPerSlot,
                   table->beginRefill());
  table->endRefill(colors);
}

void showLinesPanel(Workbench& wb, const Event& ev);
void hideLinesPanel(Workbench& wb, const Event&) {
  wb.showPanel("Lines", false);
  setCtrlValue(wb.ui.analy->ShowLines, false);
}
void showLinesPanel(Workbench& wb, const Event& ev) {
  if (!wb.ui.analy->ShowLines->isChecked()) {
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
  setCtrlValue(wb.ui.convo->ShowHLines, false);
}
void showHarmonicLinesPanel(Workbench& wb, const Event& ev) {
  if (!wb.ui.convo->ShowHLines->isChecked()) {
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

void fillLinesTable(Workbench& wb) { fillTable(wb, wb.ui.lines->TABLE, false); }
void fillHarmonicLinesTable(Workbench& wb) { fillTable(wb, wb.ui.hlines->TABLE, true); }

void refillVisibleCatalogTables(Workbench& wb) {
  if (wb.panelVisible("Lines")) fillLinesTable(wb);
  if (wb.panelVisible("HLines")) fillHarmonicLinesTable(wb);
}

void registerCatalogTableCommands(Registry& r) {
  r.add("Show_Lines", showLinesPanel);
  r.add("Hide_Lines", hideLinesPanel);
  r.add("Show_HLines", showHarmonicLinesPanel);
  r.add("Hide_HLines", hideHarmonicLinesPanel);
  // Closing a panel's dock hides it as its Hide button does, so the toggles stay in step.
  r.setHideCommand("Lines", "Hide_Lines");
  r.setHideCommand("HLines", "Hide_HLines");
  r.add("CHANGE_FONT", [](Workbench& wb, const Event&) {
    setListFont(wb.ui.lines->PEAKLIST, wb.ui.lines->TABLE, wb.ui.lines->FONT_CHANGE);
  });
  r.add("CHANGE_Harmonic_FONT", [](Workbench& wb, const Event&) {
    setListFont(wb.ui.hlines->PEAKLIST, wb.ui.hlines->TABLE, wb.ui.hlines->FONT_CHANGE);
  });
}

}  // namespace mw
