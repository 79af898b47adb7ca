// What the workbench keeps between runs: the recently opened data files, catalogs and workspaces,
// the folders the file dialogs last started from, the main window's geometry and where its panels
// were docked or floating. Nothing here is a control's value: every control starts from its
// stored default at every run.
#pragma once

#include <QString>
#include <QStringList>

class QMainWindow;
class QSettings;

namespace mw {

struct Session {
  static constexpr int kMaxRecent = 10;

  QStringList recentData;        // most recent first
  QStringList recentCatalogs;    // most recent first
  QStringList recentWorkspaces;  // most recent first: opened or saved
  QString dataFolder;            // folder of the last data file opened
  QString catalogFolder;         // folder of the last catalog opened
  QString workspaceFolder;       // folder of the last workspace opened or saved
  QString linesFolder;           // folder of the last line list or assignment file chosen
  QString exportFolder;          // folder of the last spectrum export chosen
  QString figureFolder;          // folder of the last figure chosen (graph, Loomis-Wood image)

  // A file was opened: it moves to the top of its list and its folder becomes the last one.
  void noteData(const QString& path);
  void noteCatalog(const QString& path);
  void noteWorkspace(const QString& path);
  // The folder of path, as the folder fields hold it.
  static QString folderOf(const QString& path);
  // A recent file that can no longer be read leaves the lists.
  void forget(const QString& path);
};

// Session fields from settings; missing keys leave the defaults (empty lists and folders).
void loadSession(const QSettings& settings, Session& session);
void saveSession(QSettings& settings, const Session& session);

// Window geometry and the dock layout. Restoring places the panels where they were but shows
// none of them: each panel appears only through its own toggle, as at every start. False
// when the settings hold no layout (or one of an older shape).
bool restoreWindowLayout(const QSettings& settings, QMainWindow& window);
void saveWindowLayout(QSettings& settings, const QMainWindow& window);

}  // namespace mw
