// Edit > "Undo …", "Redo …" and "History…": moving through the undo history.
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QVBoxLayout>

#include "gui/commands/registration.h"
#include "gui/redraw.h"
#include "gui/undo_history.h"
#include "gui/workbench.h"

namespace mw {
namespace {

void undo(Workbench& wb, const Event&) { undoStep(wb); }
void redo(Workbench& wb, const Event&) { redoStep(wb); }

// The steps, oldest first after "Start"; the current state is selected, and a click on a step
// goes back (or forward) to the state after it. Stays open beside the bench.
void showHistory(Workbench& wb, const Event&) {
  UndoHistory& h = wb.history();
  if (h.shownList) {
    QWidget* dialog = h.shownList->window();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return;
  }
  auto* dialog = new QDialog(wb.mainWindow());
  dialog->setObjectName("HistoryDialog");
  dialog->setWindowTitle("History");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(new QLabel("Click a step to go back to the document as it left it.", dialog));
  auto* list = new QListWidget(dialog);
  list->setObjectName("HistoryList");
  layout->addWidget(list);
  dialog->resize(360, 420);
  h.shownList = list;
  showHistoryInMenu(wb);
  QObject::connect(list, &QListWidget::itemClicked, dialog, [&wb, list](QListWidgetItem* item) {
    // As a command runs: the move is redrawn once and the title bar follows it.
    EditScope edit(wb, {});
    RedrawBatch batch(wb);
    goToStep(wb, list->row(item));
  });
  dialog->show();
}

}  // namespace

void registerEditCommands(Registry& r) {
  r.add("EUNDO", undo);
  r.add("EREDO", redo);
  r.add("EHISTORY", showHistory);
}

}  // namespace mw
