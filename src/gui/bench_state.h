// The undoable state of the bench, as the undo history keeps it before and after each step:
// the settings that live in the controls (the captured workspace), the document (the store's
// Document: line lists, fit results, calculator buffers, labels, describing texts) and the
// catalog slots, with the check marks of both measured-line lists. Values read from files (the
// scan's, each catalog's) are shared, never copied; so are the document's large arrays (the
// calculator's buffers and transforms, the fit curves), each on its own, and every other part
// equal to the previous state's, so a step costs what it changed. What the peak finder found
// and nobody changed since is not kept at all: the state records the search, and restoring it
// runs the same search again.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/formats/catalog_lines.h"
#include "core/workspace/workspace.h"
#include "gui/store.h"

namespace mw {

class Workbench;
class CheckList;

// A measured-line list as shown: its items and their check marks.
struct CheckListItems {
  std::vector<std::string> labels;
  std::vector<double> values;
  std::vector<char> checked;
  bool operator==(const CheckListItems&) const = default;
};
CheckListItems itemsOf(const CheckList* list);

struct CatalogSlotState {
  std::shared_ptr<const CatalogLines> lines;
  std::string path;
  double fineIntensity = 0.0;
  int coarseExponent = 0;
  int color = 0;
  double lineWidth = 0.0;
  double shift = 0.0;  // MHz
  bool operator==(const CatalogSlotState&) const = default;
};

// The document's large arrays, kept apart from the rest of it: the calculator's buffers,
// result, stored result and both transforms, and the fit curves.
inline constexpr int kDocumentArrays = 13;
std::vector<double>& documentArray(Document& d, int k);
const std::vector<double>& documentArray(const Document& d, int k);

struct BenchState {
  Workspace workspace;
  // The document without its large arrays (they are `arrays`), and without its measured lines
  // when the peak finder's are not kept (peaksKept false).
  std::shared_ptr<const Document> document;
  std::array<std::shared_ptr<const std::vector<double>>, kDocumentArrays> arrays;
  std::array<CatalogSlotState, kWorkspaceSlots> catalogSlots;
  QStringList catalogRing;  // the catalog ring's item labels (an open slot names its file)
  QString dataRing;         // the data ring's item 0: the data file, or "Open Data File"
  int columns = 1;          // items of the column ring
  double thresholdLow = 0.0, thresholdHigh = 0.0;  // the threshold slide's range (the view's)
  // The plain and the harmonic measured-line list, and the assignment panel's rows; a list
  // left null is as the search `found` left it.
  std::array<std::shared_ptr<const CheckListItems>, 3> lists;
  bool peaksKept = true;  // false: the measured lines are those the search `found` finds
  FoundPeaks found;       // the search that finds what is not kept (valid when needed)

  // The document as a whole (the measured lines empty when they are not kept).
  Document wholeDocument() const;
};

// The bench now; parts equal to those of `previous` (may be null) are shared with it.
std::shared_ptr<const BenchState> captureBenchState(Workbench& wb, const BenchState* previous);

// The same document: everything but the view (range, zoom levels, cursors, scaling, panels
// shown, the catalog ring's selection), and the threshold only where the user set it.
bool sameDocument(const BenchState& a, const BenchState& b);
// The same document but for what the peak finder found and both measured-line lists: after
// a change of the view these follow it, and such a change is no step.
bool sameBesidesFoundPeaks(const BenchState& a, const BenchState& b);
// The same view (range, zoom levels, cursors, scaling).
bool sameView(const BenchState& a, const BenchState& b);

// A name for the change from `before` to `after` when one part explains it ("Open Catalog
// c064502.cat in Slot 3", "Shift Catalog in Slot 3", "Temperature"); empty otherwise.
QString describeChange(const BenchState& before, const BenchState& after);

// Puts `target` on the bench without reading any file: the settings on the panels, the
// document into the store, the catalog slots, the lists, and redraws only what differs from
// `now` (the bench as it is). withView: the range, zoom levels and cursors too.
void restoreBenchState(Workbench& wb, const BenchState& now, const BenchState& target,
                       bool withView);

}  // namespace mw
