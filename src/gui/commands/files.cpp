// File > "Open Other Data…", which asks for a data file whatever is loaded, and the "Watch
// Data File" option.
#include "gui/commands/registration.h"
#include "gui/data_session.h"
#include "gui/file_session.h"
#include "gui/workbench.h"

namespace mw {
namespace {

void openOtherData(Workbench& wb, const Event&) {
  QString path;
  if (!askForDataFile(wb, path)) return;
  showDataFile(wb, path);
}

void toggleWatch(Workbench& wb, const Event&) { followDataFile(wb); }

}  // namespace

void registerFileCommands(Registry& r) {
  r.add("OpenOtherData", openOtherData);
  r.add("WatchDataFile", toggleWatch);
}

}  // namespace mw
