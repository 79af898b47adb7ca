// The "Assignments" dock: the assignment table edited in place (observed, uncertainty, weight,
// write), sorted by a header, rows deleted and copied, and the rows to write appended to or
// saved as an assignment file (".lin") through the one writer.
#include "core/lines/assignment_table.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>

#include "core/text/encoding.h"
#include "core/text/file_bytes.h"
#include "gui/assignment_session.h"
#include "gui/commands/registration.h"
#include "gui/messages.h"
#include "gui/panels.h"
#include "gui/platform/assignment_table_view.h"
#include "gui/platform/dialogs.h"
#include "gui/status_line.h"
#include "gui/undo_history.h"
#include "gui/workbench.h"

namespace mw {
namespace {

constexpr const char* kTitle = "Assignments";

AssignmentTableView* tableView(Workbench& wb) {
  return wb.ui.assignmentTablePanel->ASSIGNMENT_TABLE;
}

QString rowsText(long n) { return QString("%1 %2").arg(n).arg(n == 1 ? "row" : "rows"); }

void setToggle(Workbench& wb, bool on) {
  if (QAction* toggle = wb.menuItem("TA")) {
    const bool blocked = toggle->blockSignals(true);
    toggle->setChecked(on);
    toggle->blockSignals(blocked);
  }
}

void hideAssignmentTable(Workbench& wb, const Event&) {
  wb.showPanel("ASSIGNTABLE", false);
  setToggle(wb, false);
}

// Tools > "Assignments": the dock shown or hidden as the menu item's check says.
void toggleAssignmentTable(Workbench& wb, const Event& ev) {
  const QAction* toggle = wb.menuItem("TA");
  if (toggle && !toggle->isChecked()) {
    hideAssignmentTable(wb, ev);
    return;
  }
  showAssignmentTable(wb);
  wb.showPanel("ASSIGNTABLE", true);
  setToggle(wb, true);
}

void deleteSelectedRows(Workbench& wb) {
  const std::vector<std::size_t> rows = tableView(wb)->selectedRowIndices();
  if (rows.empty()) {
    wb.statusLine().showNotice("Select the rows to delete first");
    return;
  }
  const AssignmentEdit edit = deleteRowsEdit(wb.store().document.assignments, rows);
  makeAssignmentEdit(wb, edit);
  if (!edit.empty()) nameStep(wb, QString::fromStdString(edit.name));
  tableView(wb)->clearSelection();
  wb.statusLine().showNotice(rowsText(static_cast<long>(edit.removed.size())) + " deleted");
}

void copySelectedRows(Workbench& wb) {
  const AssignmentTable& t = wb.store().document.assignments;
  const std::vector<std::size_t> rows = tableView(wb)->selectedRowIndices();
  QGuiApplication::clipboard()->setText(QString::fromStdString(assignmentTsv(t, rows)));
  const long n = rows.empty() ? static_cast<long>(t.rows.size()) : static_cast<long>(rows.size());
  wb.statusLine().showNotice(rowsText(n) + " copied as tab-separated text");
}

// A cell edited, the write box clicked, a header clicked, Delete or Ctrl+C on the table.
void actOnTable(Workbench& wb, const Event&) {
  const AssignmentTableView::Pending p = tableView(wb)->takeRequest();
  AssignmentTable& t = wb.store().document.assignments;
  switch (p.kind) {
    case AssignmentTableView::Request::None:
      return;
    case AssignmentTableView::Request::SetField: {
      if (!p.valid) {
        showMessage(wb, kTitle, "Type a number (MHz for frequencies and uncertainties).");
        showAssignmentTable(wb);
        return;
      }
      const Result<AssignmentEdit> edit = setFieldEdit(t, p.row, p.field, p.value);
      if (!edit) {
        showMessage(wb, kTitle, QString::fromStdString(edit.error().text()));
        showAssignmentTable(wb);  // the cell shows its old value again
        return;
      }
      makeAssignmentEdit(wb, *edit);
      if (!edit->empty()) nameStep(wb, QString::fromStdString(edit->name));
      return;
    }
    case AssignmentTableView::Request::Sort: {
      const AssignmentEdit sorted =
          sortEdit(t, p.column.column, p.column.quantumIndex, p.ascending);
      makeAssignmentEdit(wb, sorted);
      if (!sorted.empty()) nameStep(wb, QString::fromStdString(sorted.name));
      return;
    }
    case AssignmentTableView::Request::DeleteSelected:
      deleteSelectedRows(wb);
      return;
    case AssignmentTableView::Request::CopySelected:
      copySelectedRows(wb);
      return;
  }
}

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

// The lines about to be written, one a line, those whose quantum numbers the file already
// holds marked with "*" in front.
QString linesToShow(const AssignmentTable& t, const std::vector<std::size_t>& flagged) {
  QString text;
  for (const std::size_t i : rowsInWriteOrder(t)) {
    const bool mark = std::binary_search(flagged.begin(), flagged.end(), i);
    text += (mark ? "* " : "  ") + QString::fromStdString(assignmentLine(t.rows[i]));
  }
  return text;
}

// The rows checked to write; with none, the user is told and 0 comes back.
int rowsToWriteOrSay(Workbench& wb) {
  const int rows = rowsToWrite(wb.store().document.assignments);
  if (rows == 0) showMessage(wb, kTitle, "No row is checked to write.");
  return rows;
}

// "Append to .lin…": the rows to write appended to the file the user names. An existing file
// is shown first with its line count and the rows to be added, the rows whose quantum numbers
// it already holds marked, and appended to only when the user agrees.
void appendToLin(Workbench& wb, const Event&) {
  const AssignmentTable& t = wb.store().document.assignments;
  const int rows = rowsToWriteOrSay(wb);
  if (rows == 0) return;
  std::string& lastPath = wb.store().dialogs.assignmentPath;
  QString path;
  if (!selectAppendFile(wb, FileKind::Lines, lastPath, "*.lin", "*.lin", path)) return;
  lastPath = path.toStdString();
  if (refuseWriteOverOpenFile(wb, "Append to .lin", lastPath)) return;
  long before = 0;
  const QFileInfo info(path);
  const bool existing = info.exists();
  if (existing && info.isFile()) {
    const Result<FileBytes> bytes = readFileBytes(lastPath);
    if (!bytes) {
      showError(wb, kTitle, bytes.error());
      return;
    }
    // A file of two or four bytes a character would be spoilt by rows of one: refused.
    bool mark = false;
    Result<std::vector<std::size_t>> held = rowsAlreadyInFile(t, bytes->view(), &mark);
    if (!held) {
      Error e = held.error();
      e.path = lastPath;
      e.message += "; nothing was appended";
      showError(wb, kTitle, e);
      return;
    }
    const std::vector<std::size_t>& flagged = *held;
    before = countTextLines(bytes->view());
    QString message = QString("Append %1 to %2?\n%3 has %4 %5 now.")
                          .arg(rowsText(rows), path, fileName(path))
                          .arg(before)
                          .arg(before == 1 ? "line" : "lines");
    if (mark)
      message +=
          QString("\n%1 %2.").arg(fileName(path), QString::fromStdString(byteOrderMarkNote(true)));
    // A file that ends in an empty line (some do): the rows go below it, which is said.
    const std::string_view v = bytes->view();
    const auto endsEmpty = [&v] {
      std::size_t i = v.size(), ends = 0;
      while (i > 0 && (v[i - 1] == '\n' || v[i - 1] == '\r') && ends < 2) {
        if (v[i - 1] == '\n' && i > 1 && v[i - 2] == '\r') --i;
        --i;
        ++ends;
      }
      return ends == 2;
    };
    if (endsEmpty()) message += "\nIts last line is empty: the rows go below it.";
    if (!flagged.empty())
      message += QString("\n%1 marked * %2 quantum numbers the file already holds.")
                     .arg(rowsText(static_cast<long>(flagged.size())))
                     .arg(flagged.size() == 1 ? "has" : "have");
    if (!wb.dialogs().confirmText("Append to .lin", message, linesToShow(t, flagged), "Append"))
      return;
  }
  const Result<Written> written = appendAssignmentRows(t, lastPath);
  if (!written) {
    showError(wb, kTitle, written.error());
    return;
  }
  // "Undo Append to NAME" takes the rows back while the file still ends with them.
  recordAppend(wb, *written);
  wb.statusLine().showNotice(
      existing ? QString("%1 appended to %2 (%3 → %4 lines)")
                     .arg(rowsText(rows), fileName(path))
                     .arg(before)
                     .arg(before + rows)
               : QString("%1 written to %2 (a new file)").arg(rowsText(rows), fileName(path)));
}

// "Save .lin As…": the rows to write as the whole of a file; an existing one is replaced only
// when the user agrees.
void saveLinAs(Workbench& wb, const Event&) {
  const AssignmentTable& t = wb.store().document.assignments;
  const int rows = rowsToWriteOrSay(wb);
  if (rows == 0) return;
  std::string& lastPath = wb.store().dialogs.assignmentPath;
  FileRequest req;
  req.startPath = dialogStart(wb, FileKind::Lines, QString::fromStdString(lastPath), true);
  req.pattern = "*.lin";
  req.typeList = "*.lin";
  req.title = "Save the assignments as";
  req.forSaving = true;
  QString path;
  const int chosen = chooseFile(wb, FileKind::Lines, req, path);
  if (chosen == Dialogs::kCancelled) return;
  if (refuseWriteOverOpenFile(wb, "Save .lin As", path.toStdString())) return;
  if (chosen == Dialogs::kExisting &&
      wb.dialogs().yesNo(
          "Save .lin As",
          QString("%1 exists. Replace it with the %2 to write?").arg(path, rowsText(rows))) != 1)
    return;
  lastPath = path.toStdString();
  const Result<Written> written = saveAssignmentRows(t, lastPath);
  if (!written) {
    showError(wb, kTitle, written.error());
    return;
  }
  wb.statusLine().showNotice(QString("%1 saved as %2").arg(rowsText(rows), fileName(path)));
}

}  // namespace

void registerAssignmentTableCommands(Registry& r) {
  r.add("TA", toggleAssignmentTable);
  r.add("Hide_Assignment_Table", hideAssignmentTable);
  r.setHideCommand("ASSIGNTABLE", "Hide_Assignment_Table");
  r.add("Edit_Assignment_Table", actOnTable);
  r.add("Delete_Assignment_Rows", [](Workbench& wb, const Event&) { deleteSelectedRows(wb); });
  r.add("Copy_Assignment_Rows", [](Workbench& wb, const Event&) { copySelectedRows(wb); });
  r.add("Append_Assignment_Table", appendToLin);
  r.add("Save_Assignment_Table", saveLinAs);
  // An undo or redo that changed the table shows it again.
  r.addRedisplay([](Workbench& wb, const DocumentChanged& changed) {
    if (changed.assignments) showAssignmentTable(wb);
  });
}

}  // namespace mw
