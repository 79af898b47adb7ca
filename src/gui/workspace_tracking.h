// Which workspace file the bench belongs to and whether it has changed since it was saved or
// opened (the title bar's asterisk); the workspace session keeps it up to date.
#pragma once

#include <QString>
#include <memory>

namespace mw {

struct Workspace;

// The workspace file of the bench and the bench as it was saved to it or opened from it.
// A fresh bench has no file; its baseline is the bench as it started.
class WorkspaceTracking {
 public:
  WorkspaceTracking();
  ~WorkspaceTracking();
  WorkspaceTracking(const WorkspaceTracking&) = delete;
  WorkspaceTracking& operator=(const WorkspaceTracking&) = delete;

  QString path;          // the workspace file; empty until one is saved or opened
  QString programTitle;  // the main window's own title, after the workspace's name
  bool changed = false;  // the bench differs from the baseline
  std::unique_ptr<Workspace> baseline;
  // Set while a workspace is being applied: the steps of the restore are not changes.
  bool applying = false;
};

}  // namespace mw
