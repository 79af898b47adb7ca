/*
 * Carries the recent-file lists, the dialog folders and the window layout between a running
 * program and QSettings. Opening a file puts its normalised path at the head of one list and its
 * parent folder in the matching field; nothing reaches the settings until saveSession runs. The
 * window layout bypasses Session: it passes directly between the settings and the QMainWindow.
 */
#include "gui/session.h"

#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMainWindow>
#include <QSettings>

namespace mw {
namespace {

// Bumped when the docks change in a way an older saved layout would misplace.
constexpr int kLayoutVersion = 1;

// Loading and saving share these keys, so a renamed key leaves the stored value behind and the
// field reads back empty.
const char* const kRecentData = "files/recentData";
const char* const kRecentCatalogs = "files/recentCatalogs";
const char* const kRecentWorkspaces = "files/recentWorkspaces";
const char* const kWorkspaceFolder = "folders/workspace";
const char* const kDataFolder = "folders/data";
const char* const kCatalogFolder = "folders/catalog";
const char* const kLinesFolder = "folders/lines";
const char* const kExportFolder = "folders/export";
const char* const kFigureFolder = "folders/figure";
const char* const kGeometry = "window/geometry";
const char* const kState = "window/state";

// Gives different spellings of a path one form, so the lists can compare plain strings:
// "/data/a/../b.dat" becomes "/data/b.dat". Relative paths resolve against the current directory;
// symbolic links are not followed.
QString normalised(const QString& path) {
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void pushFront(QStringList& list, const QString& path) {
  const QString p = normalised(path);
  // Removing first makes a reopened file move up instead of appearing twice. An eleventh path
  // pushes out the oldest.
  list.removeAll(p);
  list.prepend(p);
  while (list.size() > Session::kMaxRecent) list.removeLast();
}

// Stored lists are filtered again because settings can be edited outside the program; the first of
// two equal entries keeps its place.
QStringList readList(const QSettings& settings, const char* key) {
  QStringList out;
  for (const QString& p : settings.value(key).toStringList())
    if (!p.isEmpty() && !out.contains(p) && out.size() < Session::kMaxRecent) out << p;
  return out;
}

}  // namespace

QString Session::folderOf(const QString& path) {
  return QFileInfo(normalised(path)).absolutePath();
}

void Session::noteData(const QString& path) {
  pushFront(recentData, path);
  dataFolder = folderOf(path);
}

void Session::noteCatalog(const QString& path) {
  pushFront(recentCatalogs, path);
  catalogFolder = folderOf(path);
}

void Session::noteWorkspace(const QString& path) {
  pushFront(recentWorkspaces, path);
  workspaceFolder = folderOf(path);
}

// The folder fields stay, so dialogs still start where the lost file was.
void Session::forget(const QString& path) {
  const QString p = normalised(path);
  recentData.removeAll(p);
  recentCatalogs.removeAll(p);
  recentWorkspaces.removeAll(p);
}

// Overwrites every field: a missing key empties it, whatever the session held before.
void loadSession(const QSettings& settings, Session& session) {
  session.recentData = readList(settings, kRecentData);
  session.recentCatalogs = readList(settings, kRecentCatalogs);
  session.recentWorkspaces = readList(settings, kRecentWorkspaces);
  session.workspaceFolder = settings.value(kWorkspaceFolder).toString();
  session.dataFolder = settings.value(kDataFolder).toString();
  session.catalogFolder = settings.value(kCatalogFolder).toString();
  session.linesFolder = settings.value(kLinesFolder).toString();
  session.exportFolder = settings.value(kExportFolder).toString();
  session.figureFolder = settings.value(kFigureFolder).toString();
}

void saveSession(QSettings& settings, const Session& session) {
  settings.setValue(kRecentData, session.recentData);
  settings.setValue(kRecentCatalogs, session.recentCatalogs);
  settings.setValue(kRecentWorkspaces, session.recentWorkspaces);
  settings.setValue(kWorkspaceFolder, session.workspaceFolder);
  settings.setValue(kDataFolder, session.dataFolder);
  settings.setValue(kCatalogFolder, session.catalogFolder);
  settings.setValue(kLinesFolder, session.linesFolder);
  settings.setValue(kExportFolder, session.exportFolder);
  settings.setValue(kFigureFolder, session.figureFolder);
  settings.sync();
}

bool restoreWindowLayout(const QSettings& settings, QMainWindow& window) {
  const QByteArray geometry = settings.value(kGeometry).toByteArray();
  if (!geometry.isEmpty()) window.restoreGeometry(geometry);
  const QByteArray state = settings.value(kState).toByteArray();
  // restoreState matches docks by objectName and refuses a state saved under another version
  // number, so the docks must exist and be named before this call. Restored geometry alone still
  // returns false.
  const bool restored = !state.isEmpty() && window.restoreState(state, kLayoutVersion);
  // The layout brings back where each panel was, not whether it was open.
  for (QDockWidget* d : window.findChildren<QDockWidget*>()) d->hide();
  return restored;
}

void saveWindowLayout(QSettings& settings, const QMainWindow& window) {
  settings.setValue(kGeometry, window.saveGeometry());
  settings.setValue(kState, window.saveState(kLayoutVersion));
  settings.sync();
}

}  // namespace mw
