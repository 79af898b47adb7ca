/*
 * Applies edits to the document's assignment table and refreshes the dock that shows it.
 */
#include "gui/assignment_session.h"

#include <QAction>

#include "gui/workbench.h"

namespace mw {

void makeAssignmentEdit(Workbench& wb, const AssignmentEdit& edit) {
  if (edit.empty()) return;
  applyEdit(wb.store().document.assignments, edit);
  showAssignmentTable(wb);
}

AssignmentEdit addAssignmentRows(Workbench& wb, std::span<const AssignmentRow> rows) {
  AssignmentEdit edit = addRowsEdit(wb.store().document.assignments, rows);
  makeAssignmentEdit(wb, edit);
  wb.showPanel("ASSIGNTABLE", true);
  if (QAction* toggle = wb.menuItem("TA")) {
    const bool blocked = toggle->blockSignals(true);
    toggle->setChecked(true);
    toggle->blockSignals(blocked);
  }
  // An empty edit returned early from makeAssignmentEdit without a refresh, so the dock is brought
  // up to date here too.
  showAssignmentTable(wb);
  return edit;
}

}  // namespace mw
