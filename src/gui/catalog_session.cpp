/*
 * Fills, labels and empties the catalog slots, keeping three places in step: the slot in the
 * store, the controls on two panels, and the slot's item in the catalog ring. Opening reads and
 * parses the file, copies the panels' settings into the slot, then builds the ring label from
 * them, in that order. Closing resets the label, deletes the plots and drops the lines. Whether a
 * slot is free is read from its ring text, not from its lines, so text and lines must change
 * together.
 */
#include "gui/catalog_session.h"

#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <string_view>

#include "core/catalog/slot_colors.h"
#include "core/catalog/slot_label.h"
#include "core/formats/format_from_path.h"
#include "core/formats/read_catalog.h"
#include "core/formats/read_notes.h"
#include "core/text/parse_answer.h"
#include "gui/catalog_tables.h"
#include "gui/controls.h"
#include "gui/data_session.h"
#include "gui/messages.h"
#include "gui/panel_settings.h"
#include "gui/panels.h"
#include "gui/platform/dialogs.h"
#include "gui/platform/graph.h"
#include "gui/read_progress.h"
#include "gui/redraw.h"
#include "gui/status_line.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// Marks a free slot: closeCatalogSlot, rebuildSlotRingLabel and firstFreeCatalogSlot look for this
// text in the ring item.
const QString kOpenCatalog = "Open Catalog";

// The handle is a reference into the store's plot list, so the stored value is updated too; 0
// means no plot is drawn.
void deletePlot(Workbench& wb, int& handle) {
  if (handle) handle = wb.graph().deletePlot(handle);
}

// Panels to slot, the reverse of restoreSlotSettings. The colour comes from the catalog panel's
// button alone, and the main panel's button is then set to match.
void captureSlotSettings(Workbench& wb, CatalogSlot& s) {
  const Ui::CONVO& c = *wb.ui.catalogPanel;
  s.fineIntensity = c.FINEINT->value();
  s.coarseExponent = c.COARSEINT->value();
  s.color = c.COLORNUM_M->color();
  setCtrlValue(wb.ui.mainPanel->COLORNUM_M, s.color);
  s.lineWidth = c.LINEWIDTH->value();
  s.shift = wb.ui.mainPanel->SHIFTER->value();
}

// Reads the settings from the slot, not the panels, so captureSlotSettings has to run first.
void setSlotLabel(Workbench& wb, int slot, const QString& name) {
  const CatalogSlot& s = wb.catalogs().bySlot[slot];
  const std::string label =
      catalogRingLabel(name.toStdString(), s.fineIntensity, s.coarseExponent, s.lineWidth, s.shift);
  setRingLabel(wb.ui.mainPanel->CATRING, itemOfSlot(wb, slot), QString::fromStdString(label));
}

// Reads the chosen catalog file into the slot; false (slot untouched, message shown) when it
// cannot be read or holds no line. A Tolvane catalog asks for its partition sum unless one
// is given.
bool loadCatalog(Workbench& wb, int slot, const QString& path, std::optional<double> partitionSum) {
  CatalogStore& cs = wb.catalogs();
  const std::string p = path.toStdString();
  const CatalogFormat fmt = catalogFormatFromPath(p);
  // A given sum of 0 counts as none and leads to the prompt.
  if (fmt == CatalogFormat::Tolvane && partitionSum && *partitionSum != 0.0) {
    cs.partitionSum = *partitionSum;
  } else if (fmt == CatalogFormat::Tolvane) {
    QString answer;
    // Cancelling the partition-sum prompt cancels the load.
    if (!wb.dialogs().prompt("Tolvane Input", "Please enter Partition sum", 250, answer))
      return false;
    // An answer that doesn't start with a number keeps the last sum, say 250.5; if that is still
    // the initial 0, it becomes 1.
    if (auto q = leadingReal(answer.toStdString())) cs.partitionSum = *q;
    if (cs.partitionSum == 0.0) cs.partitionSum = 1.0;
  }
  Store& st = wb.store();
  std::optional<FileBytes> bytes = readWholeFile(wb, p, "Open Catalog");
  if (!bytes) return false;
  // A big catalog is parsed on a thread of its own, its percentage in the status bar.
  const std::string_view text = bytes->view();
  // Copied out here so that the parsing thread works on its own values and doesn't reach into the
  // store. The text is only a view, so bytes must outlive the read.
  const int maxLines = st.document.maxLines;
  const double Q = fmt == CatalogFormat::Tolvane ? cs.partitionSum : 1.0;
  Result<CatalogRead> read =
      inFile(readWithProgress<Result<CatalogRead>>(
                 wb, "Reading " + QFileInfo(path).fileName(),
                 [text, fmt, maxLines, Q](const std::function<void(int)>& onPercent) {
                   return readCatalog(text, fmt, maxLines, Q, {}, onPercent);
                 }),
             p);
  if (!read) {
    showMessage(wb, "Open Catalog", QString::fromStdString(read.error().text()));
    return false;
  }
  CatalogRead& r = *read;
  // Lines with no record, records with fields read as 0, a cut at the line limit: said.
  showReadNotice(wb, p, catalogReadNotes(r), r.truncated, st.document.maxLines);
  CatalogSlot& s = cs.bySlot[slot];
  // The slot changes only from here on, after every failure has returned.
  deletePlot(wb, st.view.plots.catalog(slot));
  s.path = p;
  s.setLines(std::move(r.lines));
  return true;
}

}  // namespace

int selectedSlot(Workbench& wb) {
  // The clamp keeps the result a valid index into bySlot: 12 gives 9, a negative value gives 0.
  return std::clamp(ringValue(wb.ui.mainPanel->CATRING), 0, CatalogStore::kSlots - 1);
}

void showSlotColor(Workbench& wb, int color) {
  setCtrlValue(wb.ui.catalogPanel->COLORNUM_M, color);
  setCtrlValue(wb.ui.mainPanel->COLORNUM_M, color);
}

// Slot to panels. The two harmonic numbers come from the store, as they are shared by all slots.
void restoreSlotSettings(Workbench& wb, const CatalogSlot& s) {
  const Ui::CONVO& c = *wb.ui.catalogPanel;
  setCtrlValue(c.FINEINT, s.fineIntensity);
  setCtrlValue(c.COARSEINT, s.coarseExponent);
  setCtrlValue(c.LINEWIDTH, s.lineWidth);
  setCtrlValue(wb.ui.mainPanel->SHIFTER, s.shift);
  showSlotColor(wb, s.color);
  setCtrlValue(c.harm, wb.catalogs().measuredHarmonic);
  setCtrlValue(c.harm_1, wb.catalogs().aliasedHarmonic);
}

bool openCatalogInSlot(Workbench& wb, int slot, const QString& path,
                       std::optional<double> partitionSum) {
  // Taken before the load, which replaces the lines.
  const bool wasEmpty = wb.catalogs().bySlot[slot].lineCount() == 0;
  if (!loadCatalog(wb, slot, path, partitionSum)) return false;
  CatalogSlot& s = wb.catalogs().bySlot[slot];
  // A newly opened slot takes its own colour, so slots are told apart at a glance; a slot
  // opened again keeps the colour the user gave it.
  if (wasEmpty) showSlotColor(wb, slotColor(slot));
  wb.store().document.texts.catalogInfo = s.path;
  writeComment(wb);
  captureSlotSettings(wb, s);
  markRedraw(wb, kRedrawCatalogs);
  setSlotLabel(wb, slot, path);
  setRingIndex(wb.ui.mainPanel->CATRING, itemOfSlot(wb, slot));
  catalogOpened(wb, path);
  return true;
}

void showSlotSwatches(Workbench& wb) { drawSlotSwatches(wb, readCatalogRing(wb)); }

void closeCatalogSlot(Workbench& wb, int slot) {
  const int item = itemOfSlot(wb, slot);
  QComboBox* ring = wb.ui.mainPanel->CATRING;
  if (ringLabel(ring, item).contains(kOpenCatalog)) return;
  // For slot 3 this gives "Open Catalog #3", which contains the marker text and so frees the slot.
  setRingLabel(ring, item, QString("Open Catalog #%1").arg(slot));
  showSlotSwatches(wb);
  Store& st = wb.store();
  deletePlot(wb, st.view.plots.catalog(slot));
  deletePlot(wb, st.view.plots.harmonic(slot));
  st.document.texts.catalogInfo.clear();
  writeComment(wb);
  CatalogSlot& s = wb.catalogs().bySlot[slot];
  // Puts in a new empty set instead of clearing the old one, which the undo history may still
  // share. With no lines left, the next open gives the slot its own colour again.
  s.setLines(CatalogLines{});
  s.view = LinesInView{};
  s.harmonicView = LinesInView{};
  // Without a simulation the deleted plots were all the slot had on the graph, so refilling the
  // visible tables is enough.
  if (wb.catalogs().simulationMode != SimMode::None) {
    markRedraw(wb, kRedrawCatalogs);
  } else {
    refillVisibleCatalogTables(wb);
  }
}

void rebuildSlotRingLabel(Workbench& wb, int slot) {
  const int item = itemOfSlot(wb, slot);
  QComboBox* ring = wb.ui.mainPanel->CATRING;
  const QString current = ringLabel(ring, item);
  if (current.contains(kOpenCatalog)) return;  // an empty slot keeps its plain label
  const CatalogSlot& s = wb.catalogs().bySlot[slot];
  // Starts from the label already shown, where setSlotLabel starts from the file's path.
  const std::string label = rebuildRingLabel(current.toStdString(), s.fineIntensity,
                                             s.coarseExponent, s.lineWidth, s.shift);
  setRingLabel(ring, item, QString::fromStdString(label));
}

int firstFreeCatalogSlot(Workbench& wb) {
  for (int slot = 0; slot < CatalogStore::kSlots; ++slot)
    if (ringLabel(wb.ui.mainPanel->CATRING, itemOfSlot(wb, slot)).contains(kOpenCatalog))
      return slot;
  return -1;
}

void rebuildSelectedRingLabel(Workbench& wb) { rebuildSlotRingLabel(wb, selectedSlot(wb)); }

// The path is noted before the session is saved, so the saved session includes it.
void catalogOpened(Workbench& wb, const QString& path) {
  wb.session().noteCatalog(path);
  wb.saveSession();
}

}  // namespace mw
