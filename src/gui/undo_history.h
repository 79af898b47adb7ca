// The undo history: every command's change to the document is one step, named for the Edit
// menu ("Open Catalog c064502.cat in Slot 3", "Mark Lines", "Append to ch3oh.lin"); Edit >
// "Undo …" / "Redo …" and "History…" move through it. 200 steps by default.
//
// One way in. The registry runs every command inside an EditScope (Registry::invoke): the
// scope compares the bench after the command with the bench before it (bench_state.h: the
// captured workspace, the store's Document, the catalog slots, the line lists' check marks)
// and records a step when the document changed; a change of the view alone (zoom, scroll,
// cursors, panels) is none. So a new command is undoable without a line of its own, and new
// document state is too once it lives in the Document (with operator==) or the workspace.
//   - Name the step where the default is not good enough: nameStep(wb, "Mark Lines") while the
//     command runs (otherwise the name comes from what changed, or from the command's key).
//   - Work outside a command (a fit that ends on the worker, a dialog's own buttons): open an
//     EditScope around it, with the step's name.
//   - An append to a file (a .lin, a line list, an export): after a successful write call
//     recordAppend(wb, written) with the writer's report (Written, core/text/output_file.h).
//     The step is then named "Append to NAME" (unless named otherwise); undoing it cuts the
//     file back only while the appended bytes are still there (core/text/append_undo.h), and
//     otherwise says why it leaves the file alone.
//   - A command that draws or lists from the document registers a redisplay
//     (Registry::addRedisplay) so an undo shows the restored document.
// Undo puts the earlier state back without reading any file and redraws only what differs.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

#include "gui/undo_steps.h"

namespace mw {

class Workbench;

// Records what the commands inside it change as one step (nested scopes join the outermost).
class EditScope {
 public:
  // fallbackName names the step when the command names none and the change explains none.
  EditScope(Workbench& wb, const QString& fallbackName);
  ~EditScope();
  EditScope(const EditScope&) = delete;
  EditScope& operator=(const EditScope&) = delete;

 private:
  Workbench& wb_;
  bool outer_ = false;
};

// A change outside any command (a gesture, the file watch, a file opened at start): the
// history takes the bench as it is now as the state the next step starts from. The redraw
// calls it.
void followBenchOutsideCommands(Workbench& wb);
// The bench as built is the state the first step starts from.
void startHistory(Workbench& wb);
// The running command names its step.
void nameStep(Workbench& wb, const QString& name);
// The running command appended to a file, as the writer reported (a stream is not recorded):
// the step can take the append back while the bytes are still there.
void recordAppend(Workbench& wb, const Written& written);

// Edit > "Undo …", "Redo …": false when there is nothing to undo or redo.
bool undoStep(Workbench& wb);
bool redoStep(Workbench& wb);
// The state after `position` steps (0: before the first), as a click in "History…" asks.
void goToStep(Workbench& wb, int position);
// The Edit menu's items named for the steps, dimmed when there is none.
void showHistoryInMenu(Workbench& wb);
// The step names for "History…", oldest first, after a first entry for the start.
QStringList historyNames(const UndoHistory& h);
// The step name of a command by its registry key where the change itself does not say it
// ("Mark Lines"); empty for a command whose change names itself.
QString commandStepName(const QString& key);

}  // namespace mw
