#include "gui/workspace_session.h"

#include <QFileInfo>
#include <QMainWindow>
#include <array>
#include <optional>

#include "core/text/file_bytes.h"
#include "core/workspace/workspace.h"
#include "gui/data_session.h"
#include "gui/messages.h"
#include "gui/platform/dialogs.h"
#include "gui/redraw.h"
#include "gui/status_line.h"
#include "gui/undo_history.h"
#include "gui/workbench.h"
#include "gui/workspace_state.h"

namespace mw {
namespace {

const QString kOpenTitle = "Open Workspace";
const QString kSaveTitle = "Save Workspace";

QString qs(const std::string& s) { return QString::fromStdString(s); }

void showTitle(Workbench& wb) {
  QMainWindow* w = wb.mainWindow();
  const QString title = benchTitle(wb);
  if (w->windowTitle() != title) w->setWindowTitle(title);
}

// What a file of the workspace is, for the notes: "the data file", "catalog slot 3".
std::string roleOf(int slot) {
  return slot < 0 ? "the data file" : "catalog slot " + std::to_string(slot);
}

// A file the workspace names that is not where it was saved: looked for by its path from the
// workspace's folder (the reader did that), then the user is asked to find it; cancelling
// leaves its slot empty. Every outcome that differs from the save is a note. True when the
// file is read from elsewhere or left out: saving the workspace would then record another path.
bool settleFile(Workbench& wb, FileRef& f, int slot, std::vector<std::string>& notes) {
  if (f.found == FileFound::None) return false;
  const std::string name =
      QFileInfo(qs(f.path.empty() ? f.relative : f.path)).fileName().toStdString();
  // Where the workspace says the file is (a hand-written one may give only the relative form).
  const std::string savedAt = f.path.empty() ? f.resolved : f.path;
  if (f.found == FileFound::Missing) {
    FileRequest req;
    req.startPath = QFileInfo(qs(f.resolved)).absolutePath();
    req.pattern = "*." + QFileInfo(qs(name)).suffix();
    req.title = QString("Locate %1 (%2 of the workspace; Cancel leaves it out)")
                    .arg(qs(name), qs(roleOf(slot)));
    QString chosen;
    if (wb.dialogs().selectFile(req, chosen) == Dialogs::kExisting) {
      f.resolved = chosen.toStdString();
      f.found = FileFound::AtPath;
      notes.push_back(name + " (" + roleOf(slot) + ") was not found at " + savedAt +
                      "; it is read from " + f.resolved + ", where you located it");
    } else {
      notes.push_back(
          name + " (" + roleOf(slot) + ") was not found at " + savedAt +
          (f.relative.empty() ? "" : " nor at " + f.relative + " from the workspace's folder") +
          ": its slot is left empty");
      f.resolved.clear();
    }
    return true;
  }
  // Found by the relative form: moved, unless the workspace named it by that form alone.
  const bool moved = f.found == FileFound::Relative && !f.path.empty();
  if (moved)
    notes.push_back(name + " (" + roleOf(slot) + ") was not at " + f.path + "; it was found at " +
                    f.resolved + ", beside the workspace as it was saved");
  if (f.changed)
    notes.push_back(f.resolved + " (" + roleOf(slot) +
                    ") has changed since the workspace was saved; it is read as it is now");
  return moved;
}

// A word on the status line, unless it holds a notice that must not go unseen (a file cut at
// the line limit).
void tellOnStatusLine(Workbench& wb, const QString& text) {
  if (wb.statusLine().noticeText().isEmpty()) wb.statusLine().showNotice(text);
}

void tellOpened(Workbench& wb, const QString& path, const std::vector<std::string>& notes) {
  if (notes.empty()) {
    tellOnStatusLine(wb, "Workspace " + path + " opened");
    return;
  }
  QString text = path + " was opened:";
  for (const std::string& n : notes) text += "\n\u2022 " + qs(n);
  showMessage(wb, kOpenTitle, text);
}

}  // namespace

bool isWorkspacePath(const QString& path) {
  return QFileInfo(path).suffix().compare("mwb", Qt::CaseInsensitive) == 0;
}

void takeBaseline(Workbench& wb) {
  WorkspaceTracking& t = wb.workspace();
  // The form's title has a leading blank; the title starts with what is open, not a blank.
  if (t.programTitle.isNull()) t.programTitle = wb.mainWindow()->windowTitle().trimmed();
  t.baseline = std::make_unique<Workspace>(captureWorkspace(wb));
  t.changed = false;
  showTitle(wb);
}

void followBenchChanges(Workbench& wb) {
  WorkspaceTracking& t = wb.workspace();
  // Inside a command the comparison waits for its end; while a workspace is put on the bench
  // its steps are no changes.
  if (!t.baseline || t.applying || wb.store().view.redraw.batchDepth > 0) return;
  t.changed = !sameSaved(captureWorkspace(wb), *t.baseline);
  // Also when only the data file changed: without a workspace the title names it.
  showTitle(wb);
}

QString benchTitle(Workbench& wb) {
  const WorkspaceTracking& t = wb.workspace();
  const QString tail = " \u2014 " + t.programTitle;
  if (!t.path.isEmpty()) return QFileInfo(t.path).fileName() + (t.changed ? "*" : "") + tail;
  // No workspace: the data file names the window (the asterisk is a workspace's unsaved mark).
  if (dataFileLoaded(wb))
    return QFileInfo(qs(wb.store().document.texts.dataPath)).fileName() + tail;
  return t.changed ? "Untitled*" + tail : t.programTitle;
}

bool mayLeaveBench(Workbench& wb, const QString& title) {
  followBenchChanges(wb);
  WorkspaceTracking& t = wb.workspace();
  if (!t.changed) return true;
  const QString text =
      t.path.isEmpty()
          ? QString("The bench has changes that are not saved in a workspace. Save them?")
          : QString("%1 has changed since it was saved. Save the changes?").arg(t.path);
  switch (wb.dialogs().unsavedChanges(title, text)) {
    case Dialogs::kSaveThem:
      return saveWorkspace(wb);
    case Dialogs::kDiscardThem:
      return true;
    default:
      return false;
  }
}

bool openWorkspaceFile(Workbench& wb, const QString& path, bool askFirst) {
  if (askFirst && !mayLeaveBench(wb, kOpenTitle)) return false;
  const QString absolute = QFileInfo(path).absoluteFilePath();
  const std::string p = absolute.toStdString();
  // Everything is checked before the bench changes: a file that cannot be read, is cut short,
  // is no workspace or is of a newer version is said and leaves the bench as it is.
  Result<FileBytes> bytes = readFileBytes(p);
  if (!bytes) {
    showError(wb, kOpenTitle, bytes.error());
    return false;
  }
  Result<WorkspaceRead> read = parseWorkspace(bytes->view(), p);
  if (!read) {
    showError(wb, kOpenTitle, read.error());
    return false;
  }
  WorkspaceRead& r = *read;
  // The reader's notes of values; the files' notes are this session's, as the user answers.
  std::vector<std::string> notes = r.notes;
  locateFiles(r, p);
  Workspace& w = r.workspace;
  // The files as the workspace names them, for those read from elsewhere.
  const FileRef savedData = w.data.file;
  const bool dataMoved = settleFile(wb, w.data.file, -1, notes);
  std::array<std::optional<FileRef>, kWorkspaceSlots> savedCatalogs;
  for (int slot = 0; slot < kWorkspaceSlots; ++slot) {
    const FileRef saved = w.catalogs[slot].file;
    if (settleFile(wb, w.catalogs[slot].file, slot, notes)) savedCatalogs[slot] = saved;
  }

  WorkspaceTracking& t = wb.workspace();
  nameStep(wb, "Open Workspace " + QFileInfo(absolute).fileName());
  t.applying = true;
  applyWorkspace(wb, w, notes);
  t.applying = false;
  t.path = absolute;
  takeBaseline(wb);
  // A file found elsewhere: the baseline keeps the saved path, so the bench shows as changed
  // until the workspace is saved with the new one.
  bool moved = dataMoved;
  if (dataMoved) t.baseline->data.file = savedData;
  for (int slot = 0; slot < kWorkspaceSlots; ++slot)
    if (savedCatalogs[slot]) {
      t.baseline->catalogs[slot].file = *savedCatalogs[slot];
      moved = true;
    }
  if (moved) {
    t.changed = true;
    showTitle(wb);
  }
  wb.session().noteWorkspace(absolute);
  wb.saveSession();
  tellOpened(wb, absolute, notes);
  return true;
}

void chooseAndOpenWorkspace(Workbench& wb) {
  if (!mayLeaveBench(wb, kOpenTitle)) return;
  FileRequest req;
  const WorkspaceTracking& t = wb.workspace();
  req.startPath = t.path;
  req.pattern = "*.mwb";
  req.typeList = "*.mwb";
  req.title = "Select a Workspace to Open";
  QString path;
  if (chooseFile(wb, FileKind::Workspace, req, path) != Dialogs::kExisting) return;
  openWorkspaceFile(wb, path, false);
}

void openRecentWorkspace(Workbench& wb, const QString& path) {
  if (!QFileInfo(path).isFile()) {
    showMessage(wb, kOpenTitle,
                path + ": the file no longer exists; it is taken off the recent files.");
    wb.session().forget(path);
    wb.saveSession();
    return;
  }
  // Not a command of the registry: the redraw and the title follow at the batch's end.
  RedrawBatch batch(wb);
  openWorkspaceFile(wb, path, true);
}

bool saveWorkspaceTo(Workbench& wb, const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  if (refuseWriteOverOpenFile(wb, kSaveTitle, absolute.toStdString(), true)) return false;
  flushRedraw(wb);
  Workspace w = captureWorkspace(wb);
  if (Result<Written> written = writeWorkspace(w, absolute.toStdString()); !written) {
    showError(wb, kSaveTitle, written.error());
    return false;
  }
  WorkspaceTracking& t = wb.workspace();
  t.path = absolute;
  t.baseline = std::make_unique<Workspace>(std::move(w));
  t.changed = false;
  showTitle(wb);
  wb.session().noteWorkspace(absolute);
  wb.saveSession();
  // Said whatever the status line held: the user asked for this write.
  showWrittenWhole(wb, "Workspace", absolute.toStdString());
  return true;
}

bool saveWorkspace(Workbench& wb) {
  const QString path = wb.workspace().path;
  if (path.isEmpty()) return saveWorkspaceAs(wb);
  return saveWorkspaceTo(wb, path);
}

bool saveWorkspaceAs(Workbench& wb) {
  const WorkspaceTracking& t = wb.workspace();
  FileRequest req;
  req.startPath = t.path;  // else the workspace folder, or a first one beside the data
  req.pattern = "*.mwb";
  req.typeList = "*.mwb";
  req.title = "Save Workspace As";
  req.forSaving = true;
  QString path;
  const int answer = chooseFile(wb, FileKind::Workspace, req, path);
  if (answer == Dialogs::kCancelled || path.isEmpty()) return false;
  if (QFileInfo(path).suffix().isEmpty()) path += ".mwb";
  // Before the question whether to replace it: the answer could only be no.
  if (refuseWriteOverOpenFile(wb, kSaveTitle, path.toStdString(), true)) return false;
  const QFileInfo target(path);
  const bool itsOwnFile =
      !t.path.isEmpty() && target.absoluteFilePath() == QFileInfo(t.path).absoluteFilePath();
  if (target.exists() && !itsOwnFile &&
      wb.dialogs().yesNo(kSaveTitle, target.absoluteFilePath() + " exists. Replace it?") != 1)
    return false;
  return saveWorkspaceTo(wb, path);
}

}  // namespace mw
