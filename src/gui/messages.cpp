/*
 * Carries what commands tell and ask the user: messages and file choices go through the
 * workbench's Dialogs, reports of reads and writes to its status line. File dialogs meet in
 * chooseFile, which gets its start from dialogStart and afterwards stores the chosen folder in the
 * session, where the next dialog of that kind finds it. refuseWriteOverOpenFile only checks a path
 * and shows a message, so a command has to ask it before it writes.
 */
#include "gui/messages.h"

#include <QFileInfo>
#include <filesystem>
#include <span>

#include "core/result.h"
#include "core/text/output_file.h"
#include "gui/catalog_store.h"
#include "gui/platform/dialogs.h"
#include "gui/session.h"
#include "gui/status_line.h"
#include "gui/workbench.h"
#include "gui/workspace_tracking.h"

namespace mw {

void showMessage(Workbench& wb, const QString& title, const QString& text) {
  wb.dialogs().message(title, text);
}

void showError(Workbench& wb, const QString& title, const Error& error) {
  showMessage(wb, title, QString::fromStdString(error.text()));
}

namespace {

// Returns a reference into the session, so chooseFile can assign the new folder through it as well
// as read it.
QString& kindFolder(Session& s, FileKind kind) {
  switch (kind) {
    case FileKind::Data:
      return s.dataFolder;
    case FileKind::Catalog:
      return s.catalogFolder;
    case FileKind::Lines:
      return s.linesFolder;
    case FileKind::Export:
      return s.exportFolder;
    case FileKind::Workspace:
      return s.workspaceFolder;
    case FileKind::Figure:
      return s.figureFolder;
  }
  return s.dataFolder;
}

}  // namespace

bool refuseWriteOverOpenFile(Workbench& wb, const QString& title, const std::string& path,
                             bool workspaceSave) {
  std::vector<InputFile> open{{wb.store().document.scan.sourcePath, "the data file"}};
  // A slot without lines does not count as an open catalog.
  for (const CatalogSlot& s : wb.catalogs().bySlot)
    if (s.lineCount() > 0) open.push_back({s.path, "a catalog"});
  // The workspace's own save may replace its own file, so that file is left off the list.
  if (!workspaceSave) open.push_back({wb.workspace().path.toStdString(), "the workspace"});
  for (const InputFile& f : open) {
    // Each file is checked alone, in a span of one, so that the message can name the one that
    // clashes. A true result means the write may go on; an empty path means nothing is open there.
    if (f.path.empty() || refuseOutputOverInput(path, std::span<const InputFile>(&f, 1))) continue;
    // The three texts go into one arg call, so a "%2" inside a file name is not taken for a
    // placeholder.
    showMessage(wb, title,
                QStringLiteral("%1 is %2 the bench has open (%3): writing it would destroy what "
                               "is open. Nothing was written.")
                    .arg(QString::fromStdString(path), QString::fromStdString(f.role),
                         QString::fromStdString(f.path)));
    return true;
  }
  return false;
}

QString dataFileFolder(Workbench& wb) {
  const std::string& loaded = wb.store().document.texts.dataPath;
  // The loaded file's folder wins over the session's, which may come from a later choice or an
  // earlier run.
  if (!loaded.empty()) return Session::folderOf(QString::fromStdString(loaded));
  return wb.session().dataFolder;
}

QString dialogStart(Workbench& wb, FileKind kind, const QString& last, bool forSaving) {
  // The order is the dialog's own last file, then the kind's folder, then for a save the data
  // file's folder. An open dialog with none of these gets an empty start.
  if (!last.isEmpty()) return last;
  const QString& folder = kindFolder(wb.session(), kind);
  if (!folder.isEmpty()) return folder;
  // A first save goes beside the data it is about; an empty start would leave the toolkit at
  // whatever folder its last dialog showed (often the catalog's).
  return forSaving ? dataFileFolder(wb) : QString();
}

int chooseFile(Workbench& wb, FileKind kind, FileRequest req, QString& path) {
  if (req.startPath.isEmpty()) req.startPath = dialogStart(wb, kind, {}, req.forSaving);
  const int answer = wb.dialogs().selectFile(req, path);
  // The folder is stored only for a real choice; a cancelled dialog leaves the session as it was.
  if (answer != Dialogs::kCancelled && !path.isEmpty()) {
    kindFolder(wb.session(), kind) = Session::folderOf(path);
    wb.saveSession();
  }
  return answer;
}

bool selectAppendFile(Workbench& wb, FileKind kind, const std::string& last, const QString& pattern,
                      const QString& typeList, QString& chosen) {
  FileRequest req;
  // The start is settled here because chooseFile knows no last file; if it is still empty,
  // chooseFile asks dialogStart again with the same outcome.
  req.startPath = dialogStart(wb, kind, QString::fromStdString(last), true);
  req.pattern = pattern;
  req.typeList = typeList;
  req.title = "Select a filename to open for output or to append";
  req.forSaving = true;
  return chooseFile(wb, kind, req, chosen) != Dialogs::kCancelled;
}

static QString lineLimitText(const std::string& path, int maxLines) {
  // The path is put in last, so a percent sign in it is not read as a place for another argument.
  return QStringLiteral(
             "Only the first %1 lines of %2 were read: Settings > Max File Size sets the line "
             "limit")
      .arg(maxLines)
      .arg(QString::fromStdString(path));
}

void showLineLimitNotice(Workbench& wb, const std::string& path, int maxLines) {
  wb.statusLine().showNotice(lineLimitText(path, maxLines));
}

void showReadNotice(Workbench& wb, const std::string& path, const std::vector<std::string>& notes,
                    bool truncated, int maxLines) {
  // With the limit reached and notes "a", "" and "b", the notice is the limit text, then ". ",
  // then the path with ": a; b".
  QStringList parts;
  if (truncated) parts << lineLimitText(path, maxLines);
  QStringList said;
  for (const std::string& n : notes)
    if (!n.empty()) said << QString::fromStdString(n);
  if (!said.isEmpty()) parts << QString::fromStdString(path) + ": " + said.join("; ");
  if (parts.isEmpty())
    wb.statusLine().clearNotice();
  else
    wb.statusLine().showNotice(parts.join(". "));
}

QString writtenName(const std::string& path) {
  // An empty path and "-" both mean standard output, which has no file name to show.
  if (path.empty() || path == "-") return QStringLiteral("standard output");
  return QFileInfo(QString::fromStdString(path)).fileName();
}

bool holdsSomething(const std::string& path) {
  std::error_code ec;
  // The size is asked only of a regular file, so a missing path or a folder gives false, as does
  // an empty file. Ask before writing, since afterwards the new text itself would count.
  return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0;
}

void showWritten(Workbench& wb, const std::string& path, const WriteReport& r) {
  // One line added to a file reads "1 line appended to lines.txt", three in a new file "3 lines
  // written to lines.txt".
  QString text = QStringLiteral("%1 %2 %3 %4")
                     .arg(r.count)
                     .arg(r.count == 1 ? r.one : r.many)
                     .arg(r.appended ? QStringLiteral("appended to") : QStringLiteral("written to"))
                     .arg(writtenName(path));
  // Joined after the placeholders are filled, so a percent sign in it stays as it is.
  text += r.more;
  wb.statusLine().showNotice(text);
}

void showWrittenWhole(Workbench& wb, const QString& what, const std::string& path) {
  wb.statusLine().showNotice(QStringLiteral("%1 written to %2").arg(what, writtenName(path)));
}

}  // namespace mw
