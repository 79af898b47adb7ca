// The bench as a workspace value and back: what the panels, the store and the graph hold
// (files by path, settings, view, appearance) into a Workspace, and a Workspace onto the
// panels and the store through the same session functions the commands use, so each file is
// read once and the redraw runs once at the end.
#pragma once

#include <string>
#include <vector>

namespace mw {

class Workbench;
struct Workspace;

// The bench now. Files are named by absolute path, their stamps left for the writer.
Workspace captureWorkspace(Workbench& wb);

// Puts the workspace on the bench. The files it names are opened from FileRef::resolved (an
// empty one leaves its slot empty); what the bench had that the workspace does not hold (an
// open catalog in a slot it leaves empty) goes. A value a control cannot hold is clamped to
// the control's range with a note; a file that cannot be read is said by its reader and
// leaves its slot empty (noted too).
void applyWorkspace(Workbench& wb, const Workspace& w, std::vector<std::string>& notes);

}  // namespace mw
