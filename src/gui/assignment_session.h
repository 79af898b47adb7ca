// The document's assignment table as the commands change it, and the "Assignments" dock that
// shows it. Every change is one edit (core/lines/assignment_table.h) made here, so each is one
// step of the bench's history; the assignment panel's "OK", the series view and the fit add
// their rows through addAssignmentRows.
#pragma once

#include <span>

#include "core/lines/assignment_table.h"
#include "gui/assignment_view.h"  // showAssignmentTable

namespace mw {

class Workbench;

// Makes the edit on the document's table and shows the table; an empty edit does nothing.
void makeAssignmentEdit(Workbench& wb, const AssignmentEdit& edit);

// Adds the rows (those the table already holds as the same pair are left out, see
// addRowsEdit) as one edit, and shows the dock. Returns the edit made: its inserted rows and
// alreadyThere say what happened.
AssignmentEdit addAssignmentRows(Workbench& wb, std::span<const AssignmentRow> rows);

}  // namespace mw
