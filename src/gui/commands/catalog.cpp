// Catalog slots on the main panel: opening a catalog into a slot, re-selecting and closing
// it, and the slot settings that move or scale its sticks. Deriving the lines in view and
// drawing them is part of the redraw chain.
#include <algorithm>

#include "core/catalog/slot_label.h"
#include "core/formats/format_from_path.h"
#include "core/formats/read_catalog.h"
#include "core/text/parse_answer.h"
#include "gui/commands/commands.h"
#include "gui/controls.h"
#include "gui/panels.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/graph.h"
#include "gui/redraw.h"
#include "gui/workbench.h"

namespace mw {
namespace {

const QString kOpenCatalog = "Open Catalog";

int selectedSlot(Workbench& wb) {
  return std::clamp(ringValue(wb.ui.analy->CATRING), 0, CatalogStore::kSlots - 1);
}

// Ring items carry their slot number as value; find the item of a slot.
int itemOfSlot(Workbench& wb, int slot) {
  QComboBox* ring = wb.ui.analy->CATRING;
  for (int i = 0; i < ringCount(ring); ++i)
    if (ringValueAt(ring, i) == slot) return i;
  return slot;
}

void deletePlot(Workbench& wb, int& handle) {
  if (handle) handle = wb.graph().deletePlot(handle);
}

// Both colour buttons (main panel and simulation panel) show the slot's colour.
void showSlotColor(Workbench& wb, int color) {
  setCtrlValue(wb.ui.convo->COLORNUM_M, color);
  setCtrlValue(wb.ui.analy->COLORNUM_M, color);
}

void captureSlotSettings(Workbench& wb, CatalogSlot& s) {
  const Ui::CONVO& c = *wb.ui.convo;
  s.fineIntensity = c.FINEINT->value();
  s.coarseExponent = c.COARSEINT->value();
  s.color = c.COLORNUM_M->color();
  setCtrlValue(wb.ui.analy->COLORNUM_M, s.color);
  s.lineWidth = c.LINEWIDTH->value();
  s.shift = wb.ui.analy->SHIFTER->value();
}

void restoreSlotSettings(Workbench& wb, const CatalogSlot& s) {
  const Ui::CONVO& c = *wb.ui.convo;
  setCtrlValue(c.FINEINT, s.fineIntensity);
  setCtrlValue(c.COARSEINT, s.coarseExponent);
  setCtrlValue(c.LINEWIDTH, s.lineWidth);
  setCtrlValue(wb.ui.analy->SHIFTER, s.shift);
  showSlotColor(wb, s.color);
  setCtrlValue(c.harm, wb.catalogs().measuredHarmonic);
  setCtrlValue(c.harm_1, wb.catalogs().aliasedHarmonic);
}

void setSlotLabel(Workbench& wb, int slot, const QString& name) {
  const CatalogSlot& s = wb.catalogs().bySlot[slot];
  const std::string label =
      catalogRingLabel(name.toStdString(), s.fineIntensity, s.coarseExponent, s.lineWidth, s.shift);
  setRingLabel(wb.ui.analy->CATRING, itemOfSlot(wb, slot), QString::fromStdString(label));
}

// Reads the chosen catalog file into the slot; false (slot untouched, message shown) when it
// cannot be read or holds no line.
bool loadCatalog(Workbench& wb, int slot, const QString& path) {
  CatalogStore& cs = wb.catalogs();
  const std::string p = path.toStdString();
  const CatalogFormat fmt = catalogFormatFromPath(p);
  if (fmt == CatalogFormat::Tolvane) {
    QString answer;
    // Cancelling the partition-sum prompt cancels the load.
    if (!wb.dialogs().prompt("Tolvane Input", "Please enter Partition sum", 250, answer))
      return false;
    if (auto q = leadingReal(answer.toStdString())) cs.partitionSum = *q;
    if (cs.partitionSum == 0.0) cs.partitionSum = 1.0;
  }
  Store& st = wb.store();
  std::string text;
  if (!readThroughSlot(wb, FileSlots::kCatalog, p, text, "Open Catalog")) return false;
  Result<CatalogRead> read = inFile(
      readCatalog(text, fmt, st.maxLines, fmt == CatalogFormat::Tolvane ? cs.partitionSum : 1.0),
      p);
  if (!read) {
    showMessage(wb, "Open Catalog", QString::fromStdString(read.error().text()));
    return false;
  }
  CatalogRead& r = *read;
  CatalogSlot& s = cs.bySlot[slot];
  deletePlot(wb, st.plots.catalog(slot));
  s.path = p;
  s.lines = std::move(r.lines);
  return true;
}

void openCatalog(Workbench& wb, const Event&) {
  const int slot = selectedSlot(wb);
  CatalogSlot& s = wb.catalogs().bySlot[slot];
  QComboBox* ring = wb.ui.analy->CATRING;
  if (!ringLabel(ring, itemOfSlot(wb, slot)).contains(kOpenCatalog)) {
    restoreSlotSettings(wb, s);
    return;
  }
  FileRequest req;
  req.startPath = QString::fromStdString(s.path);
  req.pattern = "*.cat";
  req.typeList = "*.cat; *.mrg; *.par; *.out";
  req.title = "Select a Catalog File to Graph";
  QString path;
  if (wb.dialogs().selectFile(req, path) != Dialogs::kExisting) return;
  if (!loadCatalog(wb, slot, path)) return;
  wb.store().texts.catalogInfo = s.path;
  writeComment(wb);
  captureSlotSettings(wb, s);
  findCatalogLinesInView(wb);
  drawCatalogLines(wb);
  setSlotLabel(wb, slot, path);
  setRingIndex(ring, itemOfSlot(wb, slot));
}

void closeCatalog(Workbench& wb, const Event&) {
  const int slot = selectedSlot(wb);
  const int item = itemOfSlot(wb, slot);
  QComboBox* ring = wb.ui.analy->CATRING;
  if (ringLabel(ring, item).contains(kOpenCatalog)) return;
  setRingLabel(ring, item, QString("Open Catalog #%1").arg(slot));
  Store& st = wb.store();
  deletePlot(wb, st.plots.catalog(slot));
  deletePlot(wb, st.plots.harmonic(slot));
  st.texts.catalogInfo.clear();
  writeComment(wb);
  CatalogSlot& s = wb.catalogs().bySlot[slot];
  s.lines = CatalogLines{};
  s.view = LinesInView{};
  s.harmonicView = LinesInView{};
  if (wb.catalogs().simulationMode != 0) {
    findCatalogLinesInView(wb);
    drawCatalogLines(wb);
  } else {
    refillVisibleCatalogTables(wb);
  }
}

void shiftCatalog(Workbench& wb, const Event&) {
  wb.catalogs().bySlot[selectedSlot(wb)].shift = wb.ui.analy->SHIFTER->value();
  rebuildSelectedRingLabel(wb);
  findCatalogLinesInView(wb);
  drawCatalogLines(wb);
}

void adjustIntensity(Workbench& wb, const Event&) {
  CatalogSlot& s = wb.catalogs().bySlot[selectedSlot(wb)];
  s.coarseExponent = wb.ui.convo->COARSEINT->value();
  s.fineIntensity = wb.ui.convo->FINEINT->value();
  rebuildSelectedRingLabel(wb);
  drawCatalogLines(wb);
}

void adjustColor(Workbench& wb, const Event& ev) {
  const int c =
      ev.panel == "CONVO" ? wb.ui.convo->COLORNUM_M->color() : wb.ui.analy->COLORNUM_M->color();
  wb.catalogs().bySlot[selectedSlot(wb)].color = c;
  showSlotColor(wb, c);
  drawCatalogLines(wb);
  refillVisibleCatalogTables(wb);  // rows are drawn in their slot's colour
}

void changeCatalogStyle(Workbench& wb, const Event&) {
  wb.catalogs().simulationMode = ringValue(wb.ui.convo->CatStyle);
  setDimmed(wb.ui.convo->TYPE, wb.catalogs().simulationMode == 0);
  deletePlot(wb, wb.store().plots.simulation());
  drawCatalogLines(wb);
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
  QSpinBox* measured = wb.ui.convo->harm;
  QSpinBox* aliased = wb.ui.convo->harm_1;
  setCtrlValue(measured, v[0]);
  setCtrlValue(aliased, v[1]);
  wb.catalogs().measuredHarmonic = measured->value();
  wb.catalogs().aliasedHarmonic = aliased->value();
}

void changeShiftIncrement(Workbench& wb, const Event&) {
  setCtrlStep(wb.ui.analy->SHIFTER, wb.ui.analy->INCRSHIFTCAT->value());
}

void toggleSticksAndSimulation(Workbench& wb, const Event&) {
  QComboBox* style = wb.ui.convo->CatStyle;
  setCtrlValue(style, ringValue(style) == 0 ? 1 : 0);
}

}  // namespace

void rebuildSelectedRingLabel(Workbench& wb) {
  const int slot = selectedSlot(wb);
  const int item = itemOfSlot(wb, slot);
  QComboBox* ring = wb.ui.analy->CATRING;
  const QString current = ringLabel(ring, item);
  if (current.contains(kOpenCatalog)) return;  // an empty slot keeps its plain label
  const CatalogSlot& s = wb.catalogs().bySlot[slot];
  const std::string label = rebuildRingLabel(current.toStdString(), s.fineIntensity,
                                             s.coarseExponent, s.lineWidth, s.shift);
  setRingLabel(ring, item, QString::fromStdString(label));
}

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
