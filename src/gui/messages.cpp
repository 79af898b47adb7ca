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
  return wb.dialogs().selectFile(req, chosen) != Dialogs::kCancelled;
}

void showLineLimitNotice(Workbench& wb, const std::string& path, int maxLines) {
  wb.statusLine().showNotice(
      QStringLiteral("Only the first %1 lines of %2 were read: Settings > Max File Size sets the "
                     "line limit")
          .arg(maxLines)
          .arg(QString::fromStdString(path)));
}

}  // namespace mw
