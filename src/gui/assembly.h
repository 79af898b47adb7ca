// The assembly: a Workbench wired into the program. The program's main and the tests build
// their bench here; nothing else of the program includes this file.
#pragma once

#include <memory>

namespace mw {

class Dialogs;
class Workbench;

// A Workbench with every panel loaded (hidden) and docked, every control and menu item bound
// to its command, its hooks bound and the start-up defaults set. The main window is shown
// only by Workbench::show().
std::unique_ptr<Workbench> assembleWorkbench(std::unique_ptr<Dialogs> dialogs);

}  // namespace mw
