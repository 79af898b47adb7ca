// Assignments: every measured line of a line-list panel paired with every catalog line in
// view within the error window, listed as assignment-file rows on the ASSIGN panel (all
// checked); "OK" adds the checked rows to the assignment table, from where they are written to
// ".lin" files (assignment_table.cpp).
#include "core/lines/assignments.h"

#include "core/formats/format_from_path.h"
#include "core/lines/assignment_table.h"
#include "core/lines/catalog_candidates.h"
#include "gui/assignment_session.h"
#include "gui/commands/registration.h"
#include "gui/messages.h"
#include "gui/panels.h"
#include "gui/platform/check_list.h"
#include "gui/status_line.h"
#include "gui/undo_history.h"
#include "gui/workbench.h"

namespace mw {
namespace {

// Where the measured lines of a list came from, told by the column code of its labels: the
// peak finder places the amplitude right-aligned at 185 pixels, "Peaklist to Picks" left at
// 75, a line fit left at 175 (core/lines/line_list.h).
AssignmentOrigin originOfList(const CheckList* list) {
  if (list->count() == 0) return AssignmentOrigin::PeakFinder;
  const std::string_view label = list->label(0);
  const std::size_t code = label.find("\033p");
  if (code == std::string_view::npos) return AssignmentOrigin::PeakFinder;
  const std::string_view rest = label.substr(code + 2);
  if (rest.starts_with("175l")) return AssignmentOrigin::Fit;
  if (rest.starts_with("75l")) return AssignmentOrigin::Picks;
  return AssignmentOrigin::PeakFinder;
}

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

  // The same pairs as table rows, for "OK".
  const AssignmentOrigin origin = originOfList(measuredList);
  std::vector<AssignmentRow>& offered = wb.store().document.lineLists.offeredAssignments;
  offered.clear();
  offered.reserve(matches->size());
  for (const AssignmentMatch& m : *matches)
    offered.push_back(assignmentRowOf(candidates.candidates[m.candidate], measured[m.measured],
                                      error, scale, harmonics, origin));

  CheckList* list = wb.ui.assignmentPanel->ASSIGNMENTS;
  // The heading over the rows' fields, in their fixed-width layout.
  const int q =
      matches->empty() ? 0 : candidates.candidates[matches->front().candidate].quantumCount;
  list->setHeaders(QString::fromStdString(
      assignmentHeading(q, scale, rows.empty() ? std::string_view() : rows.front())));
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

// "OK": the checked rows added to the assignment table (a pair the table already holds is not
// added again, and keeps what the user made of it there), then the panel closes and the table
// shows. Nothing is written to a file here: the table's "Append to .lin…" does that.
void addCheckedAssignments(Workbench& wb, const Event&) {
  const LineListState& ll = wb.store().document.lineLists;
  const CheckList* list = wb.ui.assignmentPanel->ASSIGNMENTS;
  std::vector<AssignmentRow> rows;
  const int n = std::min<int>(ll.assignmentRows, static_cast<int>(ll.offeredAssignments.size()));
  for (int i = 0; i < n; ++i)
    if (list->isChecked(i)) rows.push_back(ll.offeredAssignments[static_cast<std::size_t>(i)]);
  wb.showPanel("ASSIGN", false);
  const AssignmentEdit added = addAssignmentRows(wb, rows);
  if (!added.empty()) nameStep(wb, QString::fromStdString(added.name));
  const auto count = [](std::size_t k) {
    return QString("%1 %2").arg(k).arg(k == 1 ? "row" : "rows");
  };
  QString text = count(added.inserted.size()) + " added to the assignment table";
  if (added.alreadyThere > 0)
    text += QString(" (%1 already there)").arg(count(static_cast<std::size_t>(added.alreadyThere)));
  wb.statusLine().showNotice(text);
}

void invertAssignmentChecks(Workbench& wb, const Event&) {
  CheckList* list = wb.ui.assignmentPanel->ASSIGNMENTS;
  for (int i = 0; i < list->count(); ++i) list->toggleChecked(i);
}

}  // namespace

void registerAssignmentCommands(Registry& r) {
  r.add("Make_Table_Assignments", buildPlainAssignments);
  r.add("Make_Harmonic_Assignments", buildHarmonicAssignments);
  r.add("Close_Assignments", addCheckedAssignments);
  r.add("Close_Assignments_2", [](Workbench& wb, const Event&) { wb.showPanel("ASSIGN", false); });
  r.setHideCommand("ASSIGN", "Close_Assignments_2");  // closing its dock is "Cancel"
  r.add("Toggle_Checks2", invertAssignmentChecks);
}

}  // namespace mw
