// The catalog tables of the two line-list panels, refilled from the catalog store: part of
// the redraw while their panel is visible, and when a panel is shown.
#include "gui/catalog_tables.h"

#include "core/lines/catalog_table.h"
#include "gui/panels.h"
#include "gui/platform/catalog_table_view.h"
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
    sources[static_cast<std::size_t>(k)] = {s.lineCount() > 0 ? &s.lines() : nullptr, s.derivedShift};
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

}  // namespace

void fillLinesTable(Workbench& wb) { fillTable(wb, wb.ui.linesPanel->TABLE, false); }
void fillHarmonicLinesTable(Workbench& wb) { fillTable(wb, wb.ui.harmonicLinesPanel->TABLE, true); }

void refillVisibleCatalogTables(Workbench& wb) {
  if (wb.panelVisible("Lines")) fillLinesTable(wb);
  if (wb.panelVisible("HLines")) fillHarmonicLinesTable(wb);
}

}  // namespace mw
