// The assignment table in a workspace: the key `assignments`, one object per row. Used by the
// workspace's writer and reader (this folder's .cpp files only).
#pragma once

#include <string>
#include <vector>

#include "core/lines/assignment_table.h"
#include "core/workspace/json_fields.h"

namespace mw::workspace_assignments {

json_fields::Json toJson(const AssignmentTable& table);

// The table under doc's `assignments` (an absent key leaves an empty table). A value of the
// wrong type throws BadValue naming its key; more than six quantum numbers a state are cut to
// six, and states of unequal length padded with blanks, with a note each.
void read(const json_fields::Json& doc, AssignmentTable& table, std::vector<std::string>& notes);

}  // namespace mw::workspace_assignments
