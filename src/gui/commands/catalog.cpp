// The catalog commands of the main and simulation panels: opening a catalog into a slot,
// re-selecting and closing it, and the slot settings that move or scale its sticks. Reading a
// catalog is the catalog session's; deriving the lines in view and drawing them is part of
// the redraw chain.
#include <algorithm>

#include "core/catalog/slot_label.h"
#include "core/formats/format_from_path.h"
#include "core/formats/read_catalog.h"
#include "core/text/parse_answer.h"
#include "gui/catalog_session.h"
#include "gui/catalog_tables.h"
#include "gui/commands/registration.h"
#include "gui/controls.h"
#include "gui/data_session.h"
#include "gui/messages.h"
#include "gui/panel_settings.h"
#include "gui/panels.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/graph.h"
#include "gui/redraw.h"
#include "gui/show_hide.h"
#include "gui/status_line.h"
#include "gui/workbench.h"

namespace mw {
namespace {

const QString kOpenCatalog = "Open Catalog";

void deletePlot(Workbench& wb, int& handle) {
  if (handle) handle = wb.graph().deletePlot(handle);
}

void openCatalog(Workbench& wb, const Event&) {
  const int slot = selectedSlot(wb);
  CatalogSlot& s = wb.catalogs().bySlot[slot];
  QComboBox* ring = wb.ui.mainPanel->CATRING;
  if (!ringLabel(ring, itemOfSlot(wb, slot)).contains(kOpenCatalog)) {
    restoreSlotSettings(wb, s);
    return;
  }
  FileRequest req;
  // The slot's last catalog, or the folder the last catalog of any slot came from.
  if (!s.path.empty()) req.startPath = QString::fromStdString(s.path);
  req.pattern = "*.cat";
  req.typeList = "*.cat; *.mrg; *.par; *.out; All catalogs (*.cat *.mrg *.par *.out)";
  req.title = "Select a Catalog File to Graph";
  QString path;
  if (chooseFile(wb, FileKind::Catalog, req, path) != Dialogs::kExisting) return;
  openCatalogInSlot(wb, slot, path);
}

void closeCatalog(Workbench& wb, const Event&) { closeCatalogSlot(wb, selectedSlot(wb)); }

void shiftCatalog(Workbench& wb, const Event&) {
  wb.catalogs().bySlot[selectedSlot(wb)].shift = wb.ui.mainPanel->SHIFTER->value();
  rebuildSelectedRingLabel(wb);
  markRedraw(wb, kRedrawCatalogs);
}

void adjustIntensity(Workbench& wb, const Event&) {
  CatalogSlot& s = wb.catalogs().bySlot[selectedSlot(wb)];
  s.coarseExponent = wb.ui.catalogPanel->COARSEINT->value();
  s.fineIntensity = wb.ui.catalogPanel->FINEINT->value();
  rebuildSelectedRingLabel(wb);
  markRedraw(wb, kRedrawSticks);
}

void adjustColor(Workbench& wb, const Event& ev) {
  const int c = ev.panel == "CONVO" ? wb.ui.catalogPanel->COLORNUM_M->color()
                                    : wb.ui.mainPanel->COLORNUM_M->color();
  wb.catalogs().bySlot[selectedSlot(wb)].color = c;
  showSlotColor(wb, c);
  markRedraw(wb, kRedrawSticks);
  refillVisibleCatalogTables(wb);  // rows are drawn in their slot's colour
}

void changeCatalogStyle(Workbench& wb, const Event&) {
  wb.catalogs().simulationMode = readViewSettings(wb).simulation;
  setDimmed(wb.ui.catalogPanel->TYPE, wb.catalogs().simulationMode == SimMode::None);
  deletePlot(wb, wb.store().view.plots.simulation());
  markRedraw(wb, kRedrawSticks);
}

void setHarmonicFactor(Workbench& wb, const Event&) {
  QString answer;
  if (!wb.dialogs().prompt("Harmonic Factor", "Enter the measured and the aliased harmonics.", 261,
                           answer))
    return;
  const std::vector<int> v = leadingInts(answer.toStdString(), 2);
  if (v.size() < 2) return;
  // The controls keep the harmonics at 1 or more; the store takes the values the controls
  // accepted, so a typed 0 can never become a divisor.
  QSpinBox* measured = wb.ui.catalogPanel->harm;
  QSpinBox* aliased = wb.ui.catalogPanel->harm_1;
  setCtrlValue(measured, v[0]);
  setCtrlValue(aliased, v[1]);
  wb.catalogs().measuredHarmonic = measured->value();
  wb.catalogs().aliasedHarmonic = aliased->value();
}

void changeShiftIncrement(Workbench& wb, const Event&) {
  setCtrlStep(wb.ui.mainPanel->SHIFTER, wb.ui.mainPanel->INCRSHIFTCAT->value());
}

void toggleSticksAndSimulation(Workbench& wb, const Event&) {
  QComboBox* style = wb.ui.catalogPanel->CatStyle;
  setCtrlValue(style, ringValue(style) == 0 ? 1 : 0);
}

}  // namespace

void registerCatalogCommands(Registry& r) {
  r.add("opencatm", openCatalog);
  r.add("Close_catalog", closeCatalog);
  r.add("ShiftCat", shiftCatalog);
  r.add("adjust_int", adjustIntensity);
  r.add("adjust_color", adjustColor);
  r.add("Change_Cat", changeCatalogStyle);
  r.add("Change_Shift_Cat_Inc", changeShiftIncrement);
  registerShowHidePair(r, "Show_Convo", "Hide_Convo", &Ui::Analy::SHOWCONVO, "CONVO");
  r.add("SCHF", setHarmonicFactor);
  r.add("SCDS", toggleSticksAndSimulation);
}

}  // namespace mw
