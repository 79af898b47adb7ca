// The File menu's items beside the specified ones: "Open Other Data…" (Ctrl+Shift+O), which
// asks for a file whatever is loaded; "Open Recent" with the data files, catalogs and
// workspaces opened lately; "Open Workspace…", "Save Workspace" (Ctrl+S) and "Save Workspace
// As…" (Ctrl+Shift+S); and the "Watch Data File" option (off at start). The items carry their
// command names, so they are bound, dimmed and found like the rest of the menu.
#pragma once

class QMenu;

namespace mw {

class Workbench;

void addFileMenuItems(Workbench& wb);
// The "Open Recent" submenu; its items are rebuilt from the session each time it opens.
QMenu* recentFilesMenu(Workbench& wb);
// Rebuilds the submenu's items now (as opening it does).
void fillRecentFilesMenu(Workbench& wb);

}  // namespace mw
