/*
 * Constructor and destructor sit here, where Workspace is complete for unique_ptr's deletion.
 */
#include "gui/workspace_tracking.h"

#include "core/workspace/workspace.h"

namespace mw {

WorkspaceTracking::WorkspaceTracking() = default;
WorkspaceTracking::~WorkspaceTracking() = default;

}  // namespace mw
