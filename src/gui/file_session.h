// Files that arrive by other ways than File > Open Data: dropped on the window, chosen from
// File > "Open Recent", or changed on disk while watched.
#pragma once

#include <QString>
#include <QStringList>

namespace mw {

class Workbench;

// Shows the data file, not a calculator array, and opens path there.
void showDataFile(Workbench& wb, const QString& path);
// Catalogs by extension into the free slots, a data file shown; a workspace (.mwb) is opened
// instead of all of them.
void openDroppedFiles(Workbench& wb, const QStringList& paths);
// A recent file chosen from File > Open Recent (one that is gone leaves the list).
void openRecentData(Workbench& wb, const QString& path);
void openRecentCatalog(Workbench& wb, const QString& path);
// The file named on the command line (a data file or a workspace, absolute path) opened; the
// bench it gives is nothing to lose: changes count from there. False when it could not be
// opened (its message was shown).
bool openStartFile(Workbench& wb, const QString& path);
// The main window shown, then openStartFile once the window is on the screen: a message about
// the file comes up over the window, not over an empty screen before it.
void showAndOpenStartFile(Workbench& wb, const QString& path);
// The watched data file changed on disk: re-read it, keeping the view.
void rereadWatchedDataFile(Workbench& wb);

}  // namespace mw
