#include "gui/messages.h"

#include <QFileInfo>
#include <filesystem>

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
  if (parts.isEmpty())
    wb.statusLine().clearNotice();
  else
    wb.statusLine().showNotice(parts.join(". "));
}

QString writtenName(const std::string& path) {
  if (path.empty() || path == "-") return QStringLiteral("standard output");
  return QFileInfo(QString::fromStdString(path)).fileName();
}

bool holdsSomething(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0;
}

void showWritten(Workbench& wb, const std::string& path, const WriteReport& r) {
  QString text = QStringLiteral("%1 %2 %3 %4")
                     .arg(r.count)
                     .arg(r.count == 1 ? r.one : r.many)
                     .arg(r.appended ? QStringLiteral("appended to") : QStringLiteral("written to"))
                     .arg(writtenName(path));
  text += r.more;
  wb.statusLine().showNotice(text);
}

void showWrittenWhole(Workbench& wb, const QString& what, const std::string& path) {
  wb.statusLine().showNotice(QStringLiteral("%1 written to %2").arg(what, writtenName(path)));
}

}  // namespace mw
