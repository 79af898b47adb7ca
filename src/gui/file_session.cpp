#include "gui/file_session.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include "gui/catalog_session.h"
#include "gui/controls.h"
#include "gui/data_session.h"
#include "gui/messages.h"
#include "gui/panels.h"
#include "gui/redraw.h"
#include "gui/workbench.h"
#include "gui/workspace_session.h"

namespace mw {
namespace {

// Catalogs are told apart from data files by their extension, as the catalog dialog lists them.
bool isCatalogFile(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == "cat" || suffix == "mrg" || suffix == "par" || suffix == "out";
}

// False when every slot is in use (the user is told which catalogs were not opened).
bool openCatalogsInFreeSlots(Workbench& wb, const QStringList& paths) {
  if (paths.isEmpty()) return true;
  // The catalog ring is dimmed while a simulation runs on the open catalogs.
  if (!wb.ui.mainPanel->CATRING->isEnabled()) {
    showMessage(wb, "Open Catalog",
                "A simulation is running; open " + paths.join(", ") + " when it has finished.");
    return false;
  }
  for (int i = 0; i < paths.size(); ++i) {
    const int slot = firstFreeCatalogSlot(wb);
    if (slot < 0) {
      showMessage(
          wb, "Open Catalog",
          "All ten catalog slots are in use; close one to open " + paths.mid(i).join(", ") + ".");
      return false;
    }
    openCatalogInSlot(wb, slot, QFileInfo(paths[i]).absoluteFilePath());
  }
  return true;
}

// Runs open once the main window is exposed, looking again every 20 ms for at most a second
// (a window manager may take a moment to map it).
void whenExposed(Workbench& wb, const QString& path, int triesLeft) {
  QWindow* w = wb.mainWindow()->windowHandle();
  if ((w && w->isExposed()) || triesLeft <= 0) {
    openStartFile(wb, path);
    return;
  }
  QTimer::singleShot(20, wb.mainWindow(),
                     [&wb, path, triesLeft] { whenExposed(wb, path, triesLeft - 1); });
}

// A recent file that is gone leaves the list, with a word to the user.
bool stillThere(Workbench& wb, const QString& path, const QString& title) {
  if (QFileInfo(path).isFile()) return true;
  showMessage(wb, title, path + ": the file no longer exists; it is taken off the recent files.");
  wb.session().forget(path);
  wb.saveSession();
  return false;
}

}  // namespace

void showDataFile(Workbench& wb, const QString& path) {
  setRingIndex(wb.ui.mainPanel->DATARING, 0);
  openDataPath(wb, QFileInfo(path).absoluteFilePath());
}

bool openStartFile(Workbench& wb, const QString& path) {
  if (isWorkspacePath(path)) return openWorkspaceFile(wb, path, false);
  const bool opened = openDataPath(wb, path);
  takeBaseline(wb);
  return opened;
}

void showAndOpenStartFile(Workbench& wb, const QString& path) {
  wb.show();
  QTimer::singleShot(0, wb.mainWindow(), [&wb, path] { whenExposed(wb, path, 50); });
}

void openDroppedFiles(Workbench& wb, const QStringList& paths) {
  // A workspace brings its own data file and catalogs: it is opened alone (after the question
  // about unsaved changes), whatever else was dropped with it.
  for (const QString& p : paths)
    if (isWorkspacePath(p)) {
      RedrawBatch batch(wb);
      if (paths.size() > 1)
        showMessage(wb, "Open Workspace",
                    "A workspace is opened alone: " + p + " was opened, the other files not.");
      openWorkspaceFile(wb, QFileInfo(p).absoluteFilePath(), true);
      return;
    }
  QStringList data, catalogs;
  for (const QString& p : paths) (isCatalogFile(p) ? catalogs : data) << p;
  // The data file first, so the catalogs' sticks are found in its view.
  if (!data.isEmpty()) {
    showDataFile(wb, data.front());
    if (data.size() > 1)
      showMessage(wb, "Open Data",
                  "One data file is shown at a time: " + data.front() + " was opened; " +
                      data.mid(1).join(", ") + " not.");
  }
  openCatalogsInFreeSlots(wb, catalogs);
}

void openRecentData(Workbench& wb, const QString& path) {
  if (stillThere(wb, path, "Open Data")) showDataFile(wb, path);
}

void openRecentCatalog(Workbench& wb, const QString& path) {
  if (stillThere(wb, path, "Open Catalog")) openCatalogsInFreeSlots(wb, {path});
}

void rereadWatchedDataFile(Workbench& wb) {
  if (!watchingDataFile(wb) || !dataFileLoaded(wb)) return;
  // A calculator buffer or transform on show stays; the file is read when item 0 is chosen.
  if (ringValue(wb.ui.mainPanel->DATARING) != 0) return;
  if (readCurrentDataFile(wb, true))
    wb.mainWindow()->statusBar()->showMessage(
        QString::fromStdString(wb.store().document.texts.dataPath) +
            " changed on disk and was read again",
        5000);
}

}  // namespace mw
