// The workspace session: the bench saved to and opened from a workspace file (.mwb), the
// file the bench belongs to, and whether the bench has changed since it was saved or opened
// (the title bar's asterisk; closing or opening another workspace asks before such changes
// are lost).
#pragma once

#include <QString>

#include "gui/workspace_tracking.h"

namespace mw {

class Workbench;

// Compares the bench with its baseline and shows the result in the title bar. The workbench
// calls it after every command and every redraw outside a command.
void followBenchChanges(Workbench& wb);
// The bench as it is now becomes the baseline (after a save, an open, at start).
void takeBaseline(Workbench& wb);
// The title bar: the workspace's name ("Untitled" before one is saved), an asterisk when the
// bench has changed, then the program's title.
QString benchTitle(Workbench& wb);

// A workspace file by its name (.mwb, any case).
bool isWorkspacePath(const QString& path);

// File > "Open Workspace…": asks for the file (after asking about unsaved changes).
void chooseAndOpenWorkspace(Workbench& wb);
// Opens a workspace file without asking for it (the command line, "Open Recent"); unsaved
// changes are asked about first unless askFirst is false. False when nothing was opened: the
// reason was said and the bench is as it was.
bool openWorkspaceFile(Workbench& wb, const QString& path, bool askFirst = true);
void openRecentWorkspace(Workbench& wb, const QString& path);
// File > "Save Workspace": to the bench's workspace file, or asks for one. False when nothing
// was saved (cancelled, or the write failed: said, and an old file left whole).
bool saveWorkspace(Workbench& wb);
// File > "Save Workspace As…".
bool saveWorkspaceAs(Workbench& wb);
// Writes the bench to path; the path becomes the bench's workspace file. False with the
// reason said when the write failed.
bool saveWorkspaceTo(Workbench& wb, const QString& path);

// Before the bench is closed or replaced: true when it may go (no unsaved change, or the
// user saved them or chose to drop them), false when the user wants to stay with them.
bool mayLeaveBench(Workbench& wb, const QString& title);

}  // namespace mw
