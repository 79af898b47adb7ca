/*
 * Takes snapshots of the bench, compares and names them, and puts one back. captureBenchState
 * reads the controls, the store and the catalog slots, and reuses the previous state's pointers
 * for equal parts, so comparing neighbouring states often ends at a pointer test. The large arrays
 * are reached by index through documentArray and held apart from the Document copy.
 * restoreBenchState works in a fixed order: settings, catalog slots, document, redraw, and last
 * the measured lines and lists, because a redraw may search the peaks again.
 */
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

// The index is the array's place in BenchState::arrays: 0 to 9 belong to the calculator and 10 to
// 12 to the overlays, a split restoreBenchState relies on when it marks what changed. An index
// outside 0 to 11 yields fit2Y, so a new array needs its own case and a larger kDocumentArrays.
std::vector<double>& documentArray(Document& d, int k) {
  CalculatorState& c = d.calc.state;
  switch (k) {
    case 0:
      return c.buffer1;
    case 1:
      return c.buffer2;
    case 2:
      return c.unary1;
    case 3:
      return c.unary2;
    case 4:
      return c.result;
    case 5:
      return c.stored;
    case 6:
      return d.calc.forward.re;
    case 7:
      return d.calc.forward.im;
    case 8:
      return d.calc.filtered.re;
    case 9:
      return d.calc.filtered.im;
    case 10:
      return d.overlays.fitX;
    case 11:
      return d.overlays.fitY;
    default:
      return d.overlays.fit2Y;
  }
}

// Casting const away is sound here because the other overload only selects a member and writes
// nothing; the result is const again for the caller.
const std::vector<double>& documentArray(const Document& d, int k) {
  return documentArray(const_cast<Document&>(d), k);
}

Document BenchState::wholeDocument() const {
  Document d = *document;
  // The kept document has these arrays empty, so each is copied back in. The document pointer and
  // all array pointers must be set, as captureBenchState leaves them.
  for (int k = 0; k < kDocumentArrays; ++k) documentArray(d, k) = *arrays[k];
  return d;
}

namespace {

// The three vectors run in parallel and the labels set the count, so all must have the same
// length, as itemsOf makes them.
void refill(CheckList* list, const CheckListItems& items) {
  list->beginRefill();
  for (std::size_t i = 0; i < items.labels.size(); ++i)
    list->append(items.labels[i], items.values[i], items.checked[i] != 0);
  list->endRefill();
}

// The order is that of BenchState::lists: 0 plain, 1 harmonic, 2 assignment rows. Capture,
// comparison and restore all address the lists by these positions.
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

// True when the user has not set the threshold or when it is automatic. A workspace without the
// flag counts as set, so its threshold then belongs to the document unless autoThreshold is on.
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
  // Zeroing takes a following threshold out of the comparison: two automatic states with 0.5 and
  // 0.8 both become 0.0 and compare equal, so zooming alone makes no difference here.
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

// "/data/scan.dat" gives "scan.dat"; a path without a slash is returned whole.
QString fileName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

// The catalog settings whose change needs the lines in view found again (not only redrawn).
bool linesInViewDiffer(const ViewSettings& a, const ViewSettings& b) {
  return a.temperature != b.temperature || a.measuredHarmonic != b.measuredHarmonic ||
         a.aliasedHarmonic != b.aliasedHarmonic;
}

// A difference here calls for redrawing the sticks only. describeChange tests harmonicPercent
// before it calls this, so there a changed percentage is named "Harmonics" and not "Simulation
// Settings".
bool sticksDiffer(const ViewSettings& a, const ViewSettings& b) {
  return a.harmonicPercent != b.harmonicPercent || a.scaleSticksToView != b.scaleSticksToView ||
         a.scaleSimulationToView != b.scaleSimulationToView || a.simulation != b.simulation ||
         a.shape != b.shape || a.spacing != b.spacing;
}

// Grows or shrinks the column ring from its end, so the items that stay keep their labels. Going
// from 1 to 3 columns appends "2" and "3"; 0 columns still leaves an existing first item, and the
// ring is hidden below two columns.
void showColumns(Workbench& wb, int columns, int shown) {
  QComboBox* ring = wb.ui.mainPanel->YCHOICE_2;
  while (ringCount(ring) > std::max(columns, 1)) removeRingItem(ring, ringCount(ring) - 1);
  while (ringCount(ring) < columns)
    appendRingItem(ring, QString::number(ringCount(ring) + 1), ringCount(ring));
  setRingIndex(ring, shown);
  ring->setVisible(columns >= 2);
}

}  // namespace

namespace {

// The live document with its large arrays (and the peak finder's measured lines) taken out
// while it is compared and copied, and put back when this ends.
class LargePartsTaken {
 public:
  LargePartsTaken(Document& d, bool peaks) : d_(d), peaks_(peaks) {
    // Swapping moves the contents without copying values and leaves the document's arrays empty,
    // which is the form BenchState::document is kept in.
    for (int k = 0; k < kDocumentArrays; ++k) arrays_[k].swap(documentArray(d_, k));
    if (peaks_) std::swap(found_, d_.lineLists.peaks);
  }
  // The same swaps undo the constructor's. Being in the destructor, they also run when a copy made
  // meanwhile throws, so the live document gets its data back. The document must outlive this
  // object and its arrays must not be filled in between.
  ~LargePartsTaken() {
    for (int k = 0; k < kDocumentArrays; ++k) arrays_[k].swap(documentArray(d_, k));
    if (peaks_) std::swap(found_, d_.lineLists.peaks);
  }
  LargePartsTaken(const LargePartsTaken&) = delete;
  LargePartsTaken& operator=(const LargePartsTaken&) = delete;

 private:
  Document& d_;
  bool peaks_;
  std::array<std::vector<double>, kDocumentArrays> arrays_;
  PeakStore found_;
};

// One empty vector shared by all states, so two empty arrays compare equal by pointer and cost no
// allocation per step.
const std::shared_ptr<const std::vector<double>>& noValues() {
  static const auto empty = std::make_shared<const std::vector<double>>();
  return empty;
}

// The pointer test comes first because shared parts are the common case; contents are compared
// only between two different objects. A null part equals only another null part.
template <class T>
bool samePart(const std::shared_ptr<const T>& a, const std::shared_ptr<const T>& b) {
  return a == b || (a && b && *a == *b);
}

bool sameArrays(const BenchState& a, const BenchState& b) {
  for (int k = 0; k < kDocumentArrays; ++k)
    if (!samePart(a.arrays[k], b.arrays[k])) return false;
  return true;
}

// The same measured lines and lists: both left to the same kind of search, or both kept and
// equal. (Lines a search finds follow the view, which is no part of the document.)
bool sameFoundLists(const BenchState& a, const BenchState& b) {
  // A list left to the search is null, so it never equals a kept one, not even an empty one. The
  // assignment rows, list 2, are compared by the callers.
  if (a.peaksKept != b.peaksKept) return false;
  for (int i = 0; i < 2; ++i)
    if (!samePart(a.lists[i], b.lists[i])) return false;
  return true;
}

// The selected slot's settings on the panels where they differ from those shown (`was`).
void showChangedSlotSettings(Workbench& wb, const CatalogSlotState& was, const CatalogSlot& s) {
  // Setting only what differs leaves the other controls untouched. `was` is the slot before the
  // restore and `s` the slot after its new values were stored.
  const Ui::CONVO& c = *wb.ui.catalogPanel;
  if (was.fineIntensity != s.fineIntensity) setCtrlValue(c.FINEINT, s.fineIntensity);
  if (was.coarseExponent != s.coarseExponent) setCtrlValue(c.COARSEINT, s.coarseExponent);
  if (was.lineWidth != s.lineWidth) setCtrlValue(c.LINEWIDTH, s.lineWidth);
  if (was.shift != s.shift) setCtrlValue(wb.ui.mainPanel->SHIFTER, s.shift);
  if (was.color != s.color) showSlotColor(wb, s.color);
}

}  // namespace

std::shared_ptr<const BenchState> captureBenchState(Workbench& wb, const BenchState* previous) {
  auto s = std::make_shared<BenchState>();
  s->workspace = captureWorkspace(wb);
  Document& d = wb.store().document;
  const std::array<CheckList*, 3> lists = measuredLists(wb);
  // What the last search found and nobody changed since is not kept: the search is. (An empty
  // list is kept: it costs nothing, and an empty list is then always the same state.)
  const FoundPeaks& found = wb.store().view.foundPeaks;
  // The lines count as found only while their content id is still the one noted by the search; an
  // edit since then makes them part of the state. The two lists are judged likewise, each by its
  // own revision.
  const bool peaksFound =
      found.valid && !d.lineLists.peaks.empty() && d.lineLists.peaks.contentId() == found.peaks;
  const bool plainFound =
      found.valid && lists[0]->count() > 0 && lists[0]->revision() == found.plainList;
  const bool harmonicFound =
      found.valid && lists[1]->count() > 0 && lists[1]->revision() == found.harmonicList;
  s->peaksKept = !peaksFound;
  if (peaksFound || plainFound || harmonicFound) s->found = found;
  {
    // The enclosing block matters: the arrays must be back in the document before the loop below
    // reads them. While they are out, both the comparison and the copy skip the large data.
    const LargePartsTaken taken(d, peaksFound);
    if (previous && previous->document && previous->peaksKept == s->peaksKept &&
        *previous->document == d)
      s->document = previous->document;
    else
      s->document = std::make_shared<const Document>(d);
  }
  for (int k = 0; k < kDocumentArrays; ++k) {
    // Three cases: equal to the previous state's array shares its pointer, empty takes the common
    // empty vector, and anything else is copied. Changing one buffer thus copies one array and not
    // thirteen.
    const std::vector<double>& live = documentArray(d, k);
    if (previous && previous->arrays[k] && *previous->arrays[k] == live)
      s->arrays[k] = previous->arrays[k];
    else if (live.empty())
      s->arrays[k] = noValues();
    else
      s->arrays[k] = std::make_shared<const std::vector<double>>(live);
  }
  const CatalogStore& cs = wb.catalogs();
  for (int k = 0; k < CatalogStore::kSlots; ++k) {
    const CatalogSlot& c = cs.bySlot[k];
    // Copying the lines' pointer shares the catalog as read; only the path and the settings are
    // copied by value.
    s->catalogSlots[k] = {c.sharedLines, c.path,      c.fineIntensity, c.coarseExponent,
                          c.color,       c.lineWidth, c.shift};
  }
  const QComboBox* ring = wb.ui.mainPanel->CATRING;
  for (int i = 0; i < ringCount(ring); ++i) s->catalogRing.push_back(ringLabel(ring, i));
  s->dataRing = ringLabel(wb.ui.mainPanel->DATARING, 0);
  s->columns = ringCount(wb.ui.mainPanel->YCHOICE_2);
  s->thresholdLow = wb.ui.mainPanel->THRESHOLD->minimum();
  s->thresholdHigh = wb.ui.mainPanel->THRESHOLD->maximum();
  // The assignment rows are never the result of a search, so their list is kept in every state.
  const std::array<bool, 3> listFound{plainFound, harmonicFound, false};
  for (int i = 0; i < 3; ++i) {
    if (listFound[i]) continue;
    CheckListItems items = itemsOf(lists[i]);
    if (previous && previous->lists[i] && *previous->lists[i] == items)
      s->lists[i] = previous->lists[i];
    else
      s->lists[i] = std::make_shared<const CheckListItems>(std::move(items));
  }
  return s;
}

bool sameDocument(const BenchState& a, const BenchState& b) {
  if (!samePart(a.document, b.document) || !sameArrays(a, b)) return false;
  if (!sameFoundLists(a, b) || !samePart(a.lists[2], b.lists[2])) return false;
  return a.catalogSlots == b.catalogSlots && a.catalogRing == b.catalogRing &&
         a.dataRing == b.dataRing && a.columns == b.columns &&
         sameSaved(documentPart(a.workspace), documentPart(b.workspace));
}

bool sameBesidesFoundPeaks(const BenchState& a, const BenchState& b) {
  const Document& x = *a.document;
  const Document& y = *b.document;
  // Compared member by member to leave lineLists.peaks out. A member added to Document has to be
  // added here as well, or a change in it would pass for a mere change of the found peaks.
  const bool sameDoc =
      a.document == b.document ||
      (x.scan == y.scan && x.maxLines == y.maxLines && x.texts == y.texts &&
       x.overlays == y.overlays && x.fit == y.fit && x.calc == y.calc &&
       x.assignments == y.assignments && x.lineLists.labelFlag == y.lineLists.labelFlag &&
       x.lineLists.assignmentRows == y.lineLists.assignmentRows &&
       x.lineLists.offeredAssignments == y.lineLists.offeredAssignments &&
       x.lineLists.labels == y.lineLists.labels);
  return sameDoc && sameArrays(a, b) && samePart(a.lists[2], b.lists[2]) &&
         a.catalogSlots == b.catalogSlots && a.catalogRing == b.catalogRing &&
         a.dataRing == b.dataRing && a.columns == b.columns &&
         sameSaved(documentPart(a.workspace), documentPart(b.workspace));
}

bool sameView(const BenchState& a, const BenchState& b) {
  return a.workspace.view == b.workspace.view;
}

// The first difference that matches gives the name, so the broad causes are tested first: opening
// a data file also changes the scan values, and must be named before them.
QString describeChange(const BenchState& before, const BenchState& after) {
  const Workspace& wa = before.workspace;
  const Workspace& wb = after.workspace;
  if (wa.data.file.path != wb.data.file.path)
    return wb.data.file.path.empty() ? QString("Close Data File")
                                     : "Open " + fileName(wb.data.file.path);
  // The path is the same here but the values are not: another scan number gives "Scan 2 of a.dat",
  // the same number means the file was read again.
  if (before.document->scan.values != after.document->scan.values && !wb.data.file.path.empty()) {
    if (wa.data.scan != wb.data.scan)
      return QString("Scan %1 of %2").arg(wb.data.scan).arg(fileName(wb.data.file.path));
    return "Read " + fileName(wb.data.file.path);
  }
  if (wa.data.column != wb.data.column) return QString("Column %1").arg(wb.data.column);
  for (int k = 0; k < kWorkspaceSlots; ++k) {
    const CatalogSlotState& a = before.catalogSlots[k];
    const CatalogSlotState& b = after.catalogSlots[k];
    // The lines compare by pointer, not by content, so a catalog read again into a new object
    // counts as opened even when its file is unchanged.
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
  // A threshold that follows the view moves without the user, so its change gives the step no
  // name.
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
  // The parts of the document on the bench that the redraw below compares with the target's.
  const Document& live = st.document;
  // These are copies because `live` refers to the store's document, which is replaced further
  // down, while the comparisons with them come after that.
  const LoadedScan beforeScan = live.scan;
  const DescribingTexts beforeTexts = live.texts;
  const std::vector<LineLabel> beforeLabels = live.lineLists.labels;
  const ViewSettings& va = now.workspace.viewSettings;
  const ViewSettings& vb = target.workspace.viewSettings;
  unsigned marks = 0;

  // The settings on the panels: the appearance entries that differ, everything else as kept.
  Workspace w = target.workspace;
  w.appearance = changedEntries(now.workspace.appearance, target.workspace.appearance);
  // changedEntries drops an entry that is equal in both states; this flag is passed on whenever
  // the target has it.
  if (target.workspace.appearance.find("view/thresholdSet"))
    w.appearance.set("view/thresholdSet",
                     target.workspace.appearance.flag("view/thresholdSet").value_or(true));
  applyWorkspaceSettings(wb, w, withView, &now.workspace);
  if (withView) {
    marks |= kRedrawView;
    // The slide spans the restored view's range, then takes the threshold again.
    RealSlide* threshold = wb.ui.mainPanel->THRESHOLD;
    // The order is decimals, range, value, so the threshold is set on a slide that already has the
    // restored range. A threshold that is not finite is not put on the slide.
    threshold->setDecimals(
        decimalsForRange(target.thresholdLow, target.thresholdHigh, threshold->decimals()));
    setCtrlRange(threshold, target.thresholdLow, target.thresholdHigh);
    if (std::isfinite(vb.threshold)) setCtrlValue(threshold, vb.threshold);
  }

  // The catalog catalogSlots: their lines as read, their settings and their ring items.
  CatalogStore& cs = wb.catalogs();
  for (int k = 0; k < CatalogStore::kSlots; ++k) {
    const CatalogSlotState& a = now.catalogSlots[k];
    const CatalogSlotState& b = target.catalogSlots[k];
    if (a == b) continue;
    CatalogSlot& s = cs.bySlot[k];
    // New lines make the old plots and the lines in view stale, so both are dropped here. With the
    // lines unchanged, as after a shift, the plots stay until the redraw.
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
    // A new colour or line width alone needs only the sticks redrawn. A shift or intensity change
    // marks the catalogs, as new lines do.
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
  // The number comes from saved settings, so it is clamped before it indexes bySlot; without one
  // the present selection stays.
  const int slot = std::clamp(selected, 0, CatalogStore::kSlots - 1);
  if (ringIndex(ring) != itemOfSlot(wb, slot)) {
    setRingIndex(ring, itemOfSlot(wb, slot));
    restoreSlotSettings(wb, cs.bySlot[slot]);
  } else {
    showChangedSlotSettings(wb, now.catalogSlots[slot], cs.bySlot[slot]);
  }
  if (linesInViewDiffer(va, vb)) marks |= kRedrawCatalogs;
  if (sticksDiffer(va, vb)) marks |= kRedrawSticks;

  // The document, and the data file it shows. A large array equal to the target's stays as it
  // is on the bench; only those that differ are copied.
  const bool scanChanged = !(beforeScan == target.document->scan);
  DocumentChanged changed;
  {
    Document next = *target.document;
    // Equality must be found while the arrays are still in the live document; the block below
    // takes them out, and `next` starts with empty ones.
    std::array<bool, kDocumentArrays> same{};
    for (int k = 0; k < kDocumentArrays; ++k)
      same[k] = documentArray(st.document, k) == *target.arrays[k];
    {
      const LargePartsTaken taken(st.document, false);
      changed = documentChanged(st.document, next);  // the parts besides their large arrays
    }
    for (int k = 0; k < kDocumentArrays; ++k) {
      if (same[k]) {
        // An equal array is swapped from the old document into the new one, so it survives the
        // move below without a copy. Arrays that differ are copied from the target and marked:
        // index 4 marks the calculator, index 11 the overlays.
        documentArray(next, k).swap(documentArray(st.document, k));
        continue;
      }
      documentArray(next, k) = *target.arrays[k];
      (k < 10 ? changed.calc : changed.overlays) = true;
    }
    st.document = std::move(next);
  }
  if (now.dataRing != target.dataRing) setRingLabel(wb.ui.mainPanel->DATARING, 0, target.dataRing);
  // A new scan may show another column even when the number of columns is the same, so either
  // change refreshes the ring.
  if (now.columns != target.columns || scanChanged)
    showColumns(wb, target.columns, st.document.scan.shownColumn);
  if (!(beforeTexts == st.document.texts)) showComment(wb);
  if (dataFileLoaded(wb)) {
    if (scanChanged || !(va.conditioning == vb.conditioning)) marks |= kRedrawScan;
    followDataFile(wb);
  } else {
    // Without a data file no scan redraw is marked, so the trace of the former one is deleted
    // here.
    if (st.view.plots.scan()) st.view.plots.scan() = wb.graph().deletePlot(st.view.plots.scan());
    st.view.scanOutOfView = false;
    dataFileClosed(wb);
  }
  if (!(beforeLabels == st.document.lineLists.labels)) drawLineLabels(wb);
  // The marks gathered above are drawn now, before the peaks are handled, because the search below
  // works on the drawn spectrum.
  markRedraw(wb, marks);
  flushRedraw(wb);

  // The measured lines and both lists as they were (a redraw above may have searched the
  // peaks again): what the state left to its search is searched again on the spectrum now
  // drawn, what it kept is put back.
  if (target.found.valid && !findPeaksAgain(wb, target.found)) {
    markRedraw(wb, kRedrawScan);
    flushRedraw(wb);
    findPeaksAgain(wb, target.found);
  }
  // Put back after the redraws and the search, either of which may have replaced the lines.
  if (target.peaksKept) st.document.lineLists.peaks = target.document->lineLists.peaks;
  const std::array<CheckList*, 3> lists = measuredLists(wb);
  // A null list was left to the search and stays as that filled it; a list already equal is not
  // refilled.
  for (int i = 0; i < 3; ++i)
    if (target.lists[i] && !(itemsOf(lists[i]) == *target.lists[i]))
      refill(lists[i], *target.lists[i]);

  // What the command files draw or list from the document (fit curves, the calculator trace).
  for (const auto& show : wb.registry().redisplays()) show(wb, changed);
}

}  // namespace mw
