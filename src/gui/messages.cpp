/*
 * Turns errors, read results and file prompts into the dialogs and status-line notices that
 * commands show. Messages and the save prompt go to the workbench's Dialogs, while notes about a
 * partial read go to its status line.
 */
#include "gui/messages.h"

#include "core/result.h"
#include "gui/platform/dialogs.h"
#include "gui/status_line.h"
#include "gui/workbench.h"

namespace mw {

void showMessage(Workbench& wb, const QString& title, const QString& text) {
  wb.dialogs().message(title, text);
}

void showError(Workbench& wb, const QString& title, const Error& error) {
  showMessage(wb, title, QString::fromStdString(error.text()));
}

bool selectAppendFile(Workbench& wb, const std::string& startPath, const QString& pattern,
                      const QString& typeList, QString& chosen) {
  FileRequest req;
  req.startPath = QString::fromStdString(startPath);
  req.pattern = pattern;
  req.typeList = typeList;
  req.title = "Select a filename to open for output or to append";
  req.forSaving = true;
  // Any answer but cancel counts, so both an existing file and a new name are accepted.
  return wb.dialogs().selectFile(req, chosen) != Dialogs::kCancelled;
}

// The path is filled in last, so a "%1" within a file name is not taken for a placeholder.
static QString lineLimitText(const std::string& path, int maxLines) {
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
  QStringList parts;
  if (truncated) parts << lineLimitText(path, maxLines);
  QStringList said;
  for (const std::string& n : notes)
    if (!n.empty()) said << QString::fromStdString(n);
  if (!said.isEmpty()) parts << QString::fromStdString(path) + ": " + said.join("; ");
  // With no cut and no notes, the notice of an earlier read is removed rather than left standing.
  if (parts.isEmpty())
    wb.statusLine().clearNotice();
  else
    wb.statusLine().showNotice(parts.join(". "));
}

}  // namespace mw
