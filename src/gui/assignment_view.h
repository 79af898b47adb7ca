// The "Assignments" dock shows the document's assignment table: what the table holds now,
// its row counts, and its buttons dimmed while they have nothing to act on.
#pragma once

namespace mw {

class Workbench;

// Shows the document's table in the dock again (after the document changed under it).
void showAssignmentTable(Workbench& wb);

}  // namespace mw
