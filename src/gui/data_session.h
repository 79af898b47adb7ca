// The data session: opening a data file, re-reading it, changing its scan and closing it,
// for the file menu, the data ring, dropped and recent files, the watch and the program's
// command line. Opening another file or another scan of it ends every result derived from the
// scan shown before (fit curves, calculator trace, line labels), so nothing computed from one
// scan is drawn over another.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "core/text/file_bytes.h"

namespace mw {

class Workbench;

// Opens a data file by path, as File > Open Data does after its dialog; false when nothing
// was read (the reason has been shown, and what was loaded stays).
bool openDataPath(Workbench& wb, const QString& path);
// Reads the current data file (the path the store names) and shows it.
bool readCurrentDataFile(Workbench& wb, bool keepView);
// Re-reads the wanted scan of the current data file and redraws; false when nothing was read.
// keepView: keep the displayed range and zoom history (a re-read of a file changed on disk).
bool changeScan(Workbench& wb, bool keepView = false);
// The data file dialog of File > Open Data; false when cancelled or no existing file chosen.
bool askForDataFile(Workbench& wb, QString& path);
// Closes the data file: its plot, its texts and the watch on it.
void closeDataFile(Workbench& wb);
// Every byte of a file; nullopt, with a message under title naming the file and the reason,
// when it cannot be read.
std::optional<FileBytes> readWholeFile(Workbench& wb, const std::string& path,
                                       const QString& title);
// Composes the comment from the describing texts and shows it.
void writeComment(Workbench& wb);
// Shows the comment as the describing texts hold it (after an undo put them back).
void showComment(Workbench& wb);
// The recent files, the last folder and the watch follow a data file opened or closed.
void dataFileOpened(Workbench& wb);
void dataFileClosed(Workbench& wb);
// A data file is loaded (the data ring's item 0 names it).
bool dataFileLoaded(Workbench& wb);
// File > "Watch Data File" is on.
bool watchingDataFile(Workbench& wb);
// Watches the loaded data file while the option is on; otherwise watches nothing.
void followDataFile(Workbench& wb);

}  // namespace mw
