// Assignments: every measured line of a line-list panel paired with every catalog line in
// view within the error window, listed as assignment-file rows on the ASSIGN panel (all
// checked); "OK" appends the checked rows to a ".lin" file.
#include "core/lines/assignments.h"

#include "core/formats/format_from_path.h"
#include "core/lines/append_text.h"
#include "core/lines/catalog_candidates.h"
#include "gui/commands/registration.h"
#include "gui/messages.h"
#include "gui/panels.h"
#include "gui/platform/check_list.h"
#include "gui/undo_history.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// Matched against every catalog line in view, not only the lines the panel's table shows (it
// keeps 100 per slot): an assignment must not depend on how many lines a slot has in view.
void buildAssignments(Workbench& wb, CheckList* measuredList, double error, double minLogIntensity,
                      LineScale scale) {
  const CatalogStore& cs = wb.catalogs();
  std::array<CatalogSlotRef, CatalogStore::kSlots> slotRefs;
  for (int k = 0; k < CatalogStore::kSlots; ++k) {
    const CatalogSlot& s = cs.bySlot[static_cast<std::size_t>(k)];
    slotRefs[static_cast<std::size_t>(k)] = {
        s.lineCount() > 0 ? &s.lines() : nullptr, s.derivedShift,
        s.lineCount() > 0 && catalogFormatFromPath(s.path) == CatalogFormat::Tolvane, k};
  }
  const HarmonicPair harmonics{cs.measuredHarmonic, cs.aliasedHarmonic};
  const Store& st = wb.store();
  const CandidateList candidates =
      catalogCandidatesInView(slotRefs, st.xlo(), st.xhi(), scale, harmonics);
  std::vector<double> measured(static_cast<std::size_t>(measuredList->count()));
  for (std::size_t j = 0; j < measured.size(); ++j)
    measured[j] = measuredList->value(static_cast<int>(j));
  const AssignmentSettings settings{error, minLogIntensity};
  // A list too long to show is refused, naming the bound and both counts, before it is built.
  const Result<std::vector<AssignmentMatch>> matches =
      matchAssignmentsWithin(measured, candidates.candidates, settings, scale, harmonics);
  if (!matches) {
    showError(wb, "Assignments", matches.error());
    return;
  }
  const std::vector<std::string> rows =
      assignmentRows(measured, candidates.candidates, *matches, error, scale);

  CheckList* list = wb.ui.assignmentPanel->ASSIGNMENTS;
  list->beginRefill();
  for (std::size_t i = 0; i < rows.size(); ++i) list->append(rows[i], static_cast<double>(i), true);
  list->endRefill();
  wb.store().document.lineLists.assignmentRows = static_cast<int>(rows.size());
  wb.showPanel("ASSIGN", true);
}

void buildPlainAssignments(Workbench& wb, const Event&) {
  const Ui::Lines& p = *wb.ui.linesPanel;
  buildAssignments(wb, p.PEAKLIST, p.ERROR->value(), p.Threshass->value(), LineScale::Plain);
}

void buildHarmonicAssignments(Workbench& wb, const Event&) {
  const Ui::HLines& p = *wb.ui.harmonicLinesPanel;
  buildAssignments(wb, p.PEAKLIST, p.ERROR->value(), p.Threshass->value(), LineScale::Harmonic);
}

// "OK": the checked rows appended to the file the user names (a new name creates it), then
// the panel closes. A cancelled dialog, or a file that cannot be written (message, nothing
// written), leaves the panel open with its rows.
void saveAssignments(Workbench& wb, const Event&) {
  LineListState& ll = wb.store().document.lineLists;
  std::string& lastPath = wb.store().dialogs.assignmentPath;
  QString path;
  if (!selectAppendFile(wb, lastPath, "*.lin", "*.lin", path)) return;
  lastPath = path.toStdString();
  const CheckList* list = wb.ui.assignmentPanel->ASSIGNMENTS;
  std::string text;
  for (int i = 0; i < ll.assignmentRows; ++i)
    if (list->isChecked(i)) text += list->label(i);
  const Result<Written> written = appendTextToFile(lastPath, text);
  if (!written) {
    showMessage(wb, "Assignments", QString::fromStdString(written.error().text()));
    return;
  }
  recordAppend(wb, *written);
  wb.showPanel("ASSIGN", false);
}

void invertAssignmentChecks(Workbench& wb, const Event&) {
  CheckList* list = wb.ui.assignmentPanel->ASSIGNMENTS;
  for (int i = 0; i < list->count(); ++i) list->toggleChecked(i);
}

}  // namespace

void registerAssignmentCommands(Registry& r) {
  r.add("Make_Table_Assignments", buildPlainAssignments);
  r.add("Make_Harmonic_Assignments", buildHarmonicAssignments);
  r.add("Close_Assignments", saveAssignments);
  r.add("Close_Assignments_2", [](Workbench& wb, const Event&) { wb.showPanel("ASSIGN", false); });
  r.setHideCommand("ASSIGN", "Close_Assignments_2");  // closing its dock is "Cancel"
  r.add("Toggle_Checks2", invertAssignmentChecks);
}

}  // namespace mw
