/*
 * Adds entries to the File menu and keeps the recent-files submenu in step with the session. The
 * command entries are created once and only carry a command name, while the recent ones are
 * connected here to the functions that open a path. The submenu is refilled from the session's
 * lists whenever it is about to show, so a change to those lists needs no call to the menu.
 */
#include "gui/file_menu.h"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>

#include "gui/file_session.h"
#include "gui/panels.h"
#include "gui/workbench.h"
#include "gui/workspace_session.h"

namespace mw {
namespace {

// Connects nothing: the command name goes into the object name and the "callback" property, and
// the action is looked up by name elsewhere, as watchingDataFile() does with "WatchDataFile".
QAction* commandAction(QWidget* parent, const QString& text, const char* callback) {
  auto* a = new QAction(text, parent);
  a->setObjectName(callback);
  a->setProperty("callback", QString(callback));
  return a;
}

// "name  —  folder": the name is what one looks for, the folder tells two runs apart.
QString recentText(const QString& path) {
  const QFileInfo f(path);
  QString text = f.fileName() + "  \u2014  " + f.absolutePath();
  // Qt reads a single & in an action's text as a shortcut mark, so "R&D.hp" has to be passed as
  // "R&&D.hp".
  return text.replace('&', "&&");
}

// An empty list adds no heading either, so the menu stays empty when all three lists are, which
// fillRecentFilesMenu() tests.
void addRecentSection(Workbench& wb, QMenu* menu, const QString& title, const QStringList& paths,
                      void (*open)(Workbench&, const QString&)) {
  if (paths.isEmpty()) return;
  menu->addSection(title);
  for (const QString& p : paths) {
    QAction* a = menu->addAction(recentText(p));
    a->setToolTip(p);
    a->setData(p);
    // The path is captured by value, since opening a file that is gone takes it off the session's
    // list.
    QObject::connect(a, &QAction::triggered, menu, [&wb, p, open] { open(wb, p); });
  }
}

}  // namespace

void addFileMenuItems(Workbench& wb) {
  Ui::Analy& ui = *wb.ui.mainPanel;
  QMenu* file = ui.menu_1;
  QMainWindow* window = wb.mainWindow();
  QAction* before = ui.menu_2->menuAction();  // Export

  QAction* other = commandAction(window, "Open Other Data\u2026", "OpenOtherData");
  other->setShortcut(QKeySequence("Ctrl+Shift+O"));
  other->setToolTip("Choose another data file, whatever is loaded now");
  // Each insertion lands directly above Export, so the entries appear in the order of these calls.
  file->insertAction(before, other);

  auto* recent = new QMenu("Open Recent", file);
  recent->setObjectName("menuOpenRecent");
  file->insertMenu(before, recent);
  QObject::connect(recent, &QMenu::aboutToShow, recent, [&wb] { fillRecentFilesMenu(wb); });
  fillRecentFilesMenu(wb);

  // The workspace: the whole bench in one file, between the files and the exports.
  file->insertSeparator(before);
  QAction* openWs = commandAction(window, "Open Workspace\u2026", "OpenWorkspace");
  openWs->setToolTip("Open a saved workspace: its data file, catalogs, settings and view");
  file->insertAction(before, openWs);
  QAction* saveWs = commandAction(window, "Save Workspace", "SaveWorkspace");
  saveWs->setShortcut(QKeySequence("Ctrl+S"));
  saveWs->setToolTip("Save the bench (files, catalogs, settings, view) to its workspace file");
  file->insertAction(before, saveWs);
  QAction* saveAs = commandAction(window, "Save Workspace As\u2026", "SaveWorkspaceAs");
  saveAs->setShortcut(QKeySequence("Ctrl+Shift+S"));
  saveAs->setToolTip("Save the bench to a new workspace file");
  file->insertAction(before, saveAs);
  file->insertSeparator(before);

  QAction* watch = commandAction(window, "Watch Data File", "WatchDataFile");
  watch->setCheckable(true);
  watch->setChecked(false);
  watch->setToolTip("Read the data file again, keeping the view, whenever it changes on disk");
  file->insertAction(ui.PG, watch);
}

QMenu* recentFilesMenu(Workbench& wb) {
  return wb.mainWindow()->findChild<QMenu*>("menuOpenRecent");
}

void fillRecentFilesMenu(Workbench& wb) {
  QMenu* menu = recentFilesMenu(wb);
  if (!menu) return;
  menu->clear();
  const Session& s = wb.session();
  addRecentSection(wb, menu, "Data Files", s.recentData, openRecentData);
  addRecentSection(wb, menu, "Catalogs", s.recentCatalogs, openRecentCatalog);
  addRecentSection(wb, menu, "Workspaces", s.recentWorkspaces, openRecentWorkspace);
  if (menu->isEmpty()) {
    menu->addAction("No Recent Files")->setEnabled(false);
    return;
  }
  menu->addSeparator();
  // Only the session is emptied and saved here; the items themselves go at the next refill.
  QObject::connect(menu->addAction("Clear Recent Files"), &QAction::triggered, menu, [&wb] {
    wb.session().recentData.clear();
    wb.session().recentCatalogs.clear();
    wb.session().recentWorkspaces.clear();
    wb.saveSession();
  });
}

}  // namespace mw
