// Fuzzes the workspace reader: any bytes give a workspace or an error naming the file, never
// a crash; and a workspace that was read, written and read again is written the same way
// again (whatever the reader clamped or dropped stays clamped or dropped; every number that
// was written reads back exactly).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/workspace/settings_map.h"
#include "core/workspace/workspace.h"

namespace {

// An absolute workspace path, so the relative forms are computed the same way every time.
const std::string kPath = "/fuzz/folder/bench.mwb";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  mw::Result<mw::WorkspaceRead> first = mw::parseWorkspace(text, kPath);
  if (!first) {
    if (first.error().path != kPath || first.error().message.empty()) std::abort();
  } else {
    const std::string once = mw::workspaceJson(first->workspace, kPath);
    mw::Result<mw::WorkspaceRead> second = mw::parseWorkspace(once, kPath);
    if (!second) std::abort();  // what this program wrote, it must read
    const std::string twice = mw::workspaceJson(second->workspace, kPath);
    if (twice != once) std::abort();
    mw::Result<mw::WorkspaceRead> third = mw::parseWorkspace(twice, kPath);
    if (!third || !mw::sameSaved(third->workspace, second->workspace)) std::abort();
  }
  // The settings form on its own, as the program's remembered settings use it.
  mw::Result<mw::SettingsMap> settings = mw::parseSettingsJson(text, kPath);
  if (settings) {
    mw::Result<mw::SettingsMap> again = mw::parseSettingsJson(mw::settingsJson(*settings), kPath);
    if (!again || !(*again == *settings)) std::abort();
  }
  return 0;
}
