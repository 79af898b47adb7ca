/*
 * Fills the assignment dock from the store's table and enables each button by the rows it needs.
 */
#include "gui/assignment_view.h"

#include "gui/panels.h"
#include "gui/platform/assignment_table_view.h"
#include "gui/workbench.h"

namespace mw {

void showAssignmentTable(Workbench& wb) {
  const AssignmentTable& t = wb.store().document.assignments;
  Ui::ASSIGNTABLE& p = *wb.ui.assignmentTablePanel;
  p.ASSIGNMENT_TABLE->setTable(&t);
  const int rows = static_cast<int>(t.rows.size());
  const int toWrite = rowsToWrite(t);
  // Five rows with two to write read "5 rows, 2 to write"; a single row reads "1 row, ...".
  p.SUMMARY->setText(
      rows == 0
          ? QString("No assignments")
          : QString("%1 %2, %3 to write").arg(rows).arg(rows == 1 ? "row" : "rows").arg(toWrite));
  p.APPEND_LIN->setEnabled(toWrite > 0);
  p.SAVE_LIN->setEnabled(toWrite > 0);
  p.DELETE_ROWS->setEnabled(rows > 0);
  p.COPY_ROWS->setEnabled(rows > 0);
}

}  // namespace mw
