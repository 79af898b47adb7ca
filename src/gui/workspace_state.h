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

// The workspace's settings put back on the panels without opening or closing any file (the
// undo history's restore): the view settings, the appearance entries it holds (a map of only
// the entries that differ sets only those), the threshold, the fit, Loomis-Wood, calculator and
// line-list settings; the zoom levels, the range, the cursors and the scaling mode only with
// withView. The catalog slots and the data are the caller's; nothing is redrawn here. With
// `shown` (the workspace the panels show now), the view settings, fit, Loomis-Wood and
// calculator settings equal to its are left as they are.
void applyWorkspaceSettings(Workbench& wb, const Workspace& w, bool withView,
                            const Workspace* shown = nullptr);

}  // namespace mw
