#include "gui/bench_state.h"

#include <QComboBox>
#include <cmath>

#include "gui/catalog_session.h"
#include "gui/controls.h"
#include "gui/data_session.h"
#include "gui/panels.h"
#include "gui/platform/check_list.h"
#include "gui/platform/file_watch.h"
#include "gui/platform/graph.h"
#include "gui/redraw.h"
#include "gui/scan_overlays.h"
#include "gui/workbench.h"
#include "gui/workspace_state.h"

namespace mw {
namespace {

CheckListItems itemsOf(const CheckList* list) {
  CheckListItems items;
  const int n = list->count();
  items.labels.reserve(static_cast<std::size_t>(n));
  items.values.reserve(static_cast<std::size_t>(n));
  items.checked.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    items.labels.emplace_back(list->label(i));
    items.values.push_back(list->value(i));
    items.checked.push_back(list->isChecked(i) ? 1 : 0);
  }
  return items;
}

void refill(CheckList* list, const CheckListItems& items) {
  list->beginRefill();
  for (std::size_t i = 0; i < items.labels.size(); ++i)
    list->append(items.labels[i], items.values[i], items.checked[i] != 0);
  list->endRefill();
}

std::array<CheckList*, 3> measuredLists(Workbench& wb) {
  return {wb.ui.linesPanel->PEAKLIST, wb.ui.harmonicLinesPanel->PEAKLIST,
          wb.ui.assignmentPanel->ASSIGNMENTS};
}

// Appearance entries that are the view, not the document: the panels shown, the box between
// the cursors and the catalog ring's selection.
bool viewEntry(const std::string& name) {
  return name.rfind("panels/", 0) == 0 || name == "view/cursorBox" ||
         name == "view/selectedCatalogSlot";
}

bool thresholdFollowsView(const Workspace& w) {
  return !w.appearance.flag("view/thresholdSet").value_or(true) || w.viewSettings.autoThreshold;
}

// The workspace without its view: what a step changes.
Workspace documentPart(const Workspace& w) {
  Workspace d = w;
  d.view = ViewState{};
  SettingsMap kept;
  for (const auto& [name, value] : w.appearance.entries())
    if (!viewEntry(name)) kept.set(name, value);
  d.appearance = std::move(kept);
  if (thresholdFollowsView(w)) d.viewSettings.threshold = 0.0;
  return d;
}

// The entries of `to` that differ from `from` (view entries left out): an undo sets only those.
SettingsMap changedEntries(const SettingsMap& from, const SettingsMap& to) {
  SettingsMap m;
  for (const auto& [name, value] : to.entries()) {
    if (viewEntry(name)) continue;
    const SettingValue* was = from.find(name);
    if (!was || !(*was == value)) m.set(name, value);
  }
  return m;
}

QString fileName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

// The catalog settings whose change needs the lines in view found again (not only redrawn).
bool linesInViewDiffer(const ViewSettings& a, const ViewSettings& b) {
  return a.temperature != b.temperature || a.measuredHarmonic != b.measuredHarmonic ||
         a.aliasedHarmonic != b.aliasedHarmonic;
}

bool sticksDiffer(const ViewSettings& a, const ViewSettings& b) {
  return a.harmonicPercent != b.harmonicPercent || a.scaleSticksToView != b.scaleSticksToView ||
         a.scaleSimulationToView != b.scaleSimulationToView || a.simulation != b.simulation ||
         a.shape != b.shape || a.spacing != b.spacing;
}

void showColumns(Workbench& wb, int columns, int shown) {
  QComboBox* ring = wb.ui.mainPanel->YCHOICE_2;
  while (ringCount(ring) > std::max(columns, 1)) removeRingItem(ring, ringCount(ring) - 1);
  while (ringCount(ring) < columns)
    appendRingItem(ring, QString::number(ringCount(ring) + 1), ringCount(ring));
  setRingIndex(ring, shown);
  ring->setVisible(columns >= 2);
}

}  // namespace

std::shared_ptr<const BenchState> captureBenchState(Workbench& wb, const BenchState* previous) {
  auto s = std::make_shared<BenchState>();
  s->workspace = captureWorkspace(wb);
  const Document& d = wb.store().document;
  if (previous && previous->document && *previous->document == d)
    s->document = previous->document;
  else
    s->document = std::make_shared<const Document>(d);
  const CatalogStore& cs = wb.catalogs();
  for (int k = 0; k < CatalogStore::kSlots; ++k) {
    const CatalogSlot& c = cs.bySlot[k];
    s->catalogSlots[k] = {c.sharedLines, c.path,      c.fineIntensity, c.coarseExponent,
                          c.color,       c.lineWidth, c.shift};
  }
  const QComboBox* ring = wb.ui.mainPanel->CATRING;
  for (int i = 0; i < ringCount(ring); ++i) s->catalogRing.push_back(ringLabel(ring, i));
  s->dataRing = ringLabel(wb.ui.mainPanel->DATARING, 0);
  s->columns = ringCount(wb.ui.mainPanel->YCHOICE_2);
  s->thresholdLow = wb.ui.mainPanel->THRESHOLD->minimum();
  s->thresholdHigh = wb.ui.mainPanel->THRESHOLD->maximum();
  const std::array<CheckList*, 3> lists = measuredLists(wb);
  std::array<CheckListItems, 3> items{itemsOf(lists[0]), itemsOf(lists[1]), itemsOf(lists[2])};
  if (previous && previous->lists && *previous->lists == items)
    s->lists = previous->lists;
  else
    s->lists = std::make_shared<const std::array<CheckListItems, 3>>(std::move(items));
  return s;
}

bool sameDocument(const BenchState& a, const BenchState& b) {
  if (a.document != b.document && !(*a.document == *b.document)) return false;
  if (a.lists != b.lists && !(*a.lists == *b.lists)) return false;
  return a.catalogSlots == b.catalogSlots && a.catalogRing == b.catalogRing &&
         a.dataRing == b.dataRing && a.columns == b.columns &&
         sameSaved(documentPart(a.workspace), documentPart(b.workspace));
}

bool sameBesidesFoundPeaks(const BenchState& a, const BenchState& b) {
  const Document& x = *a.document;
  const Document& y = *b.document;
  const bool sameDoc = a.document == b.document ||
                       (x.scan == y.scan && x.maxLines == y.maxLines && x.texts == y.texts &&
                        x.overlays == y.overlays && x.fit == y.fit && x.calc == y.calc &&
                        x.lineLists.labelFlag == y.lineLists.labelFlag &&
                        x.lineLists.assignmentRows == y.lineLists.assignmentRows &&
                        x.lineLists.labels == y.lineLists.labels);
  return sameDoc && (*a.lists)[2] == (*b.lists)[2] && a.catalogSlots == b.catalogSlots &&
         a.catalogRing == b.catalogRing && a.dataRing == b.dataRing && a.columns == b.columns &&
         sameSaved(documentPart(a.workspace), documentPart(b.workspace));
}

bool sameView(const BenchState& a, const BenchState& b) {
  return a.workspace.view == b.workspace.view;
}

QString describeChange(const BenchState& before, const BenchState& after) {
  const Workspace& wa = before.workspace;
  const Workspace& wb = after.workspace;
  if (wa.data.file.path != wb.data.file.path)
    return wb.data.file.path.empty() ? QString("Close Data File")
                                     : "Open " + fileName(wb.data.file.path);
  if (before.document->scan.values != after.document->scan.values && !wb.data.file.path.empty()) {
    if (wa.data.scan != wb.data.scan)
      return QString("Scan %1 of %2").arg(wb.data.scan).arg(fileName(wb.data.file.path));
    return "Read " + fileName(wb.data.file.path);
  }
  if (wa.data.column != wb.data.column) return QString("Column %1").arg(wb.data.column);
  for (int k = 0; k < kWorkspaceSlots; ++k) {
    const CatalogSlotState& a = before.catalogSlots[k];
    const CatalogSlotState& b = after.catalogSlots[k];
    if (a == b) continue;
    if (a.lines != b.lines || a.path != b.path) {
      if (b.lines->lineCount() == 0) return QString("Close Catalog in Slot %1").arg(k);
      return QString("Open Catalog %1 in Slot %2").arg(fileName(b.path)).arg(k);
    }
    if (a.shift != b.shift) return QString("Shift Catalog in Slot %1").arg(k);
    if (a.fineIntensity != b.fineIntensity || a.coarseExponent != b.coarseExponent)
      return QString("Intensity of Slot %1").arg(k);
    if (a.color != b.color) return QString("Colour of Slot %1").arg(k);
    if (a.lineWidth != b.lineWidth) return QString("Line Width of Slot %1").arg(k);
  }
  const ViewSettings& va = wa.viewSettings;
  const ViewSettings& vb = wb.viewSettings;
  if (va.temperature != vb.temperature) return "Temperature";
  if (va.measuredHarmonic != vb.measuredHarmonic || va.aliasedHarmonic != vb.aliasedHarmonic ||
      va.harmonicPercent != vb.harmonicPercent)
    return "Harmonics";
  if (!(va.conditioning == vb.conditioning)) return "Conditioning";
  if (sticksDiffer(va, vb)) return "Simulation Settings";
  if (va.threshold != vb.threshold && !thresholdFollowsView(wb)) return "Threshold";
  if (va.peakWidth != vb.peakWidth || va.polarity != vb.polarity ||
      va.autoThreshold != vb.autoThreshold)
    return "Peak Finder Settings";
  if (!(wa.fit == wb.fit)) return "Fit Settings";
  if (!(wa.calculator == wb.calculator)) return "Calculator Settings";
  if (!(wa.loomisWood == wb.loomisWood)) return "Loomis-Wood Settings";
  return {};
}

void restoreBenchState(Workbench& wb, const BenchState& now, const BenchState& target,
                       bool withView) {
  RedrawBatch batch(wb);
  Store& st = wb.store();
  const Document& before = *now.document;
  const ViewSettings& va = now.workspace.viewSettings;
  const ViewSettings& vb = target.workspace.viewSettings;
  unsigned marks = 0;

  // The settings on the panels: the appearance entries that differ, everything else as kept.
  Workspace w = target.workspace;
  w.appearance = changedEntries(now.workspace.appearance, target.workspace.appearance);
  if (target.workspace.appearance.find("view/thresholdSet"))
    w.appearance.set("view/thresholdSet",
                     target.workspace.appearance.flag("view/thresholdSet").value_or(true));
  applyWorkspaceSettings(wb, w, withView);
  if (withView) {
    marks |= kRedrawView;
    // The slide spans the restored view's range, then takes the threshold again.
    setCtrlRange(wb.ui.mainPanel->THRESHOLD, target.thresholdLow, target.thresholdHigh);
    if (std::isfinite(vb.threshold)) setCtrlValue(wb.ui.mainPanel->THRESHOLD, vb.threshold);
  }

  // The catalog catalogSlots: their lines as read, their settings and their ring items.
  CatalogStore& cs = wb.catalogs();
  for (int k = 0; k < CatalogStore::kSlots; ++k) {
    const CatalogSlotState& a = now.catalogSlots[k];
    const CatalogSlotState& b = target.catalogSlots[k];
    if (a == b) continue;
    CatalogSlot& s = cs.bySlot[k];
    if (a.lines != b.lines) {
      if (st.view.plots.catalog(k))
        st.view.plots.catalog(k) = wb.graph().deletePlot(st.view.plots.catalog(k));
      if (st.view.plots.harmonic(k))
        st.view.plots.harmonic(k) = wb.graph().deletePlot(st.view.plots.harmonic(k));
      s.view = LinesInView{};
      s.harmonicView = LinesInView{};
    }
    s.sharedLines = b.lines;
    s.path = b.path;
    s.fineIntensity = b.fineIntensity;
    s.coarseExponent = b.coarseExponent;
    s.color = b.color;
    s.lineWidth = b.lineWidth;
    s.shift = b.shift;
    const bool onlyLooks = a.lines == b.lines && a.path == b.path && a.shift == b.shift &&
                           a.fineIntensity == b.fineIntensity &&
                           a.coarseExponent == b.coarseExponent;
    marks |= onlyLooks ? kRedrawSticks : kRedrawCatalogs;
  }
  QComboBox* ring = wb.ui.mainPanel->CATRING;
  if (now.catalogRing != target.catalogRing) {
    for (int i = 0; i < std::min<int>(ringCount(ring), target.catalogRing.size()); ++i)
      setRingLabel(ring, i, target.catalogRing[i]);
    showSlotSwatches(wb);
  }
  // The slot the ring had selected, and its settings on the panels.
  const int selected = static_cast<int>(
      target.workspace.appearance.number("view/selectedCatalogSlot").value_or(selectedSlot(wb)));
  setRingIndex(ring, itemOfSlot(wb, std::clamp(selected, 0, CatalogStore::kSlots - 1)));
  restoreSlotSettings(wb, cs.bySlot[selectedSlot(wb)]);
  if (linesInViewDiffer(va, vb)) marks |= kRedrawCatalogs;
  if (sticksDiffer(va, vb)) marks |= kRedrawSticks;

  // The document, and the data file it shows.
  const bool scanChanged = !(before.scan == target.document->scan);
  st.document = *target.document;
  if (now.dataRing != target.dataRing) setRingLabel(wb.ui.mainPanel->DATARING, 0, target.dataRing);
  if (now.columns != target.columns || scanChanged)
    showColumns(wb, target.columns, st.document.scan.shownColumn);
  if (!(before.texts == st.document.texts)) showComment(wb);
  if (dataFileLoaded(wb)) {
    if (scanChanged || !(va.conditioning == vb.conditioning)) marks |= kRedrawScan;
    followDataFile(wb);
  } else {
    if (st.view.plots.scan()) st.view.plots.scan() = wb.graph().deletePlot(st.view.plots.scan());
    st.view.scanOutOfView = false;
    dataFileClosed(wb);
  }
  if (!(before.lineLists.labels == st.document.lineLists.labels)) drawLineLabels(wb);
  markRedraw(wb, marks);
  flushRedraw(wb);

  // The line lists as they were (a redraw above may have searched the peaks again).
  st.document.lineLists = target.document->lineLists;
  const std::array<CheckList*, 3> lists = measuredLists(wb);
  for (int i = 0; i < 3; ++i)
    if (!(itemsOf(lists[i]) == (*target.lists)[i])) refill(lists[i], (*target.lists)[i]);

  // What the command files draw or list from the document (fit curves, the calculator trace).
  for (const auto& show : wb.registry().redisplays()) show(wb, before);
}

}  // namespace mw
